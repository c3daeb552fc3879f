#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zantor::testing {

/// What the check knows of one RIP menu besides its bytes.
struct RipMenuFacts {
  /// A group menu's title ends with the group's name, text from the BBS's data.
  bool groupMenu = false;
  /// The names of the menu's entries in order, when known: two entries may show the same
  /// text only when their names are alike. Without them every two alike texts are a fault.
  std::vector<std::string> entryNames;
};

/// Checks a RIP menu written over the default heads, as the caller's terminal draws it:
/// every button that sends a host command, with its bevel and recess lines, and every list
/// text inside the list area, each text clear of every button and ending at least 3 pixels
/// of background before the next one, the titles inside the title bar, no carriage return
/// that ends a command or a text early, at most 128 buttons with host commands, the quit
/// button present, last, on hotkey Q; no key that fires on any key; a return sent only after
/// numbers shorter than the list's largest; no two entries drawn alike unless their names are
/// alike; no text variable in text from the BBS's data.
/// Gives one line per fault found ("line 12: ..."), none for a sound menu.
std::vector<std::string> checkRipMenu(std::string_view file, const RipMenuFacts& facts = {});

/// The entry names of a menu's ASC form: the text after each entry line's bracketed number,
/// with its colour codes removed.
std::vector<std::string> ascEntryNames(std::string_view ascFile);

}  // namespace zantor::testing
