#include "support/rip_check.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>

#include "menus/caller_patterns.h"
#include "menus/rip_fonts.h"
#include "menus/rip_layout.h"
#include "menus/rip_text.h"

namespace zantor::testing {

namespace {

// Reads the first two characters as a base-36 number: "1A" gives 1 * 36 + 10 = 46. Lower-case
// letters, other characters and fewer than two digits give -1; anything after the second digit is
// ignored, so callers can pass the rest of a parameter string.
int megaNum(std::string_view digits) {
  int value = 0;
  for (char c : digits.substr(0, 2)) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'Z' ? c - 'A' + 10 : -1;
    if (d < 0) return -1;
    value = value * 36 + d;
  }
  return digits.size() >= 2 ? value : -1;
}

// One command of a RIP line: its letters ("@", "1U") and its parameters with escapes undone.
struct Command {
  std::string name;
  std::string params;
  int line;
};

// The commands of the RIP lines of a file; a line that ends with an escape-free '\' goes on
// on the next line. A carriage return inside a line ends the command it is in, and a line
// that is not RIP goes to the caller's text window: both are kept in `strays`.
std::vector<Command> parseCommands(std::string_view file, std::vector<int>& strays) {
  std::vector<std::string> lines;
  std::vector<int> lineNumbers;
  std::string joined;
  int number = 0;
  int startNumber = 0;
  std::size_t at = 0;
  while (at < file.size()) {
    std::size_t end = file.find('\n', at);
    std::string_view line =
        file.substr(at, end == std::string_view::npos ? file.size() - at : end - at);
    at = end == std::string_view::npos ? file.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    if (joined.empty()) startNumber = number;
    joined += line;
    std::size_t slashes = 0;
    while (slashes < joined.size() && joined[joined.size() - 1 - slashes] == '\\') ++slashes;
    if (slashes % 2 == 1) {
      joined.pop_back();
      continue;
    }
    lines.push_back(joined);
    lineNumbers.push_back(startNumber);
    joined.clear();
  }
  std::vector<Command> commands;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    const std::string& line = lines[l];
    std::size_t i = 0;
    if (line.starts_with("!")) {
      i = 1;
    } else if (!line.starts_with("|")) {
      if (!line.empty()) strays.push_back(lineNumbers[l]);
      continue;
    }
    if (line.find('\r') != std::string::npos) strays.push_back(lineNumbers[l]);
    // The terminal decides where a command starts by looking back two characters: a bar is
    // text only when a backslash comes before it and no backslash before that one.
    std::vector<std::size_t> starts;
    for (std::size_t at = i; at < line.size(); ++at) {
      if (line[at] != '|') continue;
      bool escaped = at >= 1 && line[at - 1] == '\\' && !(at >= 2 && line[at - 2] == '\\');
      if (!escaped) starts.push_back(at);
    }
    for (std::size_t s = 0; s < starts.size(); ++s) {
      const std::size_t end = s + 1 < starts.size() ? starts[s + 1] : line.size();
      Command command{"", "", lineNumbers[l]};
      std::size_t n = starts[s] + 1;
      while (n < end && line[n] >= '1' && line[n] <= '9') command.name += line[n++];
      if (n < end) command.name += line[n++];
      // Inside the command a backslash keeps the character after it; one left at the end
      // draws nothing.
      for (; n < end; ++n) {
        if (line[n] == '\\') {
          if (n + 1 < end) command.params += line[++n];
          continue;
        }
        command.params += line[n];
      }
      commands.push_back(std::move(command));
    }
  }
  return commands;
}

// Characters 0-1 of the parameters choose the font and 4-5 its size; 2-3 are not looked at. For
// font "00" the size does not matter either. Any other combination gives no style, which is a
// fault only for a text in the list.
std::optional<RipFontStyle> styleOf(std::string_view params) {
  if (params.starts_with("07") && params.substr(4, 2) == "01") return RipFontStyle::title;
  if (params.starts_with("02") && params.substr(4, 2) == "04") return RipFontStyle::entry;
  if (params.starts_with("02") && params.substr(4, 2) == "03") return RipFontStyle::label;
  if (params.starts_with("00")) return RipFontStyle::bitmap;
  return std::nullopt;
}

// The edges are inclusive pixels: boxes that share a single column or row overlap, and a box that
// lies on the bounds is still inside.
struct Box {
  int left, top, right, bottom;
  bool overlaps(const Box& o) const {
    return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
  }
  bool inside(const ScreenBox& b) const {
    return left >= b.left && top >= b.top && right <= b.right && bottom <= b.bottom;
  }
};

// Ink rows of a text relative to its y, by style.
std::pair<int, int> inkRows(RipFontStyle style) {
  switch (style) {
    case RipFontStyle::title:
      return {3, 22};
    case RipFontStyle::entry:
      return {2, 11};
    case RipFontStyle::label:
      return {1, 7};
    default:
      return {0, 7};
  }
}

struct Button {
  int x0, y0, x1, y1;
  std::string hotkey, label, host;
  int line;
  bool head = false;  // drawn before the title: the head's own
  Box ink{};          // the outermost lines drawn: bevel and, when recessed, the recess
};

// The |1B style in force: its bevel, and whether the recessed effect (flag 16) draws outside
// it a black frame one pixel away, then a light line right and below and a shaded one left and
// above (with bevel 1: 3 pixels out left and above, 2 right and below).
struct ButtonStyle {
  int bevel = 0;
  bool recessed = false;
};

ButtonStyle buttonStyleOf(std::string_view params) {
  ButtonStyle style;
  if (params.size() < 12) return style;
  int flags = megaNum(params.substr(6, 2)) * 36 * 36 + megaNum(params.substr(8, 2));
  style.recessed = flags >= 0 && (flags & 16) != 0;
  style.bevel = std::max(megaNum(params.substr(10, 2)), 0);
  return style;
}

Box inkOf(const ButtonStyle& style, int x0, int y0, int x1, int y1) {
  int out = style.bevel + (style.recessed ? 2 : 0);
  int in = style.bevel + (style.recessed ? 1 : 0);
  return {x0 - out, y0 - out, x1 + in, y1 + in};
}

// One text as drawn: from a |@ through the |T runs that follow it.
struct Text {
  int x, y;
  std::optional<RipFontStyle> style;
  std::string shown;  // the runs joined
  std::vector<std::string> runs;
  int lastPixel = 0;
  int line;
  int afterButton = -1;  // the host-command button just before it, if any
  bool head = false;     // drawn before the title: the head's own
};

bool hasVariable(std::string_view run) {
  for (std::size_t i = 0; i < run.size(); ++i) {
    if (opensVariable(run, i)) return true;
  }
  return false;
}

// A text as the terminal shows it: the stroke fonts draw nothing below 32, the bitmap font
// drops a line feed, 255 draws as a blank, and blanks at the end show nothing.
std::string asDrawn(RipFontStyle style, std::string_view text) {
  std::string drawn;
  for (char c : text) {
    auto code = static_cast<unsigned char>(c);
    if (code == 255) {
      drawn += ' ';
    } else if (code >= 32 || (style == RipFontStyle::bitmap && code != 0 && c != '\n')) {
      drawn += c;
    }
  }
  drawn.erase(drawn.find_last_not_of(' ') + 1);
  return drawn;
}

// The number of decimal digits: 9 gives 1, 10 gives 2, and 0 gives 1.
int digits(int n) {
  int d = 1;
  for (; n >= 10; n /= 10) ++d;
  return d;
}

}  // namespace

std::vector<std::string> checkRipMenu(std::string_view file, const RipMenuFacts& facts) {
  std::vector<std::string> faults;
  auto fault = [&](int line, const std::string& what) {
    faults.push_back("line " + std::to_string(line) + ": " + what);
  };
  std::vector<Button> buttons;
  std::vector<Text> texts;
  std::optional<RipFontStyle> style;
  ButtonStyle buttonStyle;
  int lastHostButton = -1;
  int titleLine = -1;
  std::size_t titleDataRun = 0;  // in a group menu, the runs from this one on are the name's
  Text* current = nullptr;
  int currentLine = -1;
  // Where a move left the pen for a |T to start a text at, on the move's line.
  std::optional<std::pair<int, int>> movedTo;
  int movedOnLine = -1;
  std::vector<int> strays;
  const std::vector<Command> commands = parseCommands(file, strays);
  for (int line : strays) fault(line, "a carriage return ends a RIP command or text early");
  // The BBS reads the file for @-codes before the terminal sees it: of 3.20 and older, any
  // span from an '@' to the next with no blank between, but the blocks' own codes.
  for (std::size_t at = file.find('@'); at != std::string_view::npos; at = file.find('@', at)) {
    const std::string_view span = file.substr(at, oldAtCodeLength(file, at));
    if (span.starts_with("@SHOW:") || span == showEnd) {
      at += span.size();
      continue;
    }
    if (!span.empty()) {
      fault(1 + static_cast<int>(std::count(file.begin(), file.begin() + at, '\n')),
            "the BBS of 3.20 and older takes \"" + std::string(span) + "\" for an @-code");
    }
    ++at;
  }
  for (const Command& command : commands) {
    if (current && command.line != currentLine) current = nullptr;
    if (movedTo && command.line != movedOnLine) movedTo.reset();
    if (command.name == "m") {
      const int x = megaNum(command.params), y = megaNum(command.params.substr(2));
      // A run of blanks draws nothing: a move back to where it started goes on with the text.
      if (current && current->style && current->y == y && current->runs.size() > 1 &&
          !current->runs.back().empty() &&
          current->runs.back().find_first_not_of(' ') == std::string::npos) {
        int at = current->x;
        for (std::size_t r = 0; r + 1 < current->runs.size(); ++r) {
          at = continuedX(*current->style, at, current->runs[r]);
        }
        if (at == x) {
          current->runs.pop_back();
          continue;
        }
      }
      current = nullptr;
      movedTo.emplace(x, y);
      movedOnLine = command.line;
      continue;
    }
    // After the title the writer draws buttons and texts only: anything else is a name's
    // text taken for a command (|E erases the screen).
    static constexpr std::string_view listCommands[] = {"Y", "1B", "1U", "c", "m", "T", "@", "#"};
    if (titleLine >= 0 && std::find(std::begin(listCommands), std::end(listCommands),
                                    command.name) == std::end(listCommands)) {
      fault(command.line, "command |" + command.name + " in the list");
    }
    if (command.name == "Y") {
      style = styleOf(command.params);
    } else if (command.name == "1B") {
      buttonStyle = buttonStyleOf(command.params);
    } else if (command.name == "1U") {
      Button b{megaNum(command.params),
               megaNum(command.params.substr(2)),
               megaNum(command.params.substr(4)),
               megaNum(command.params.substr(6)),
               command.params.substr(8, 2),
               "",
               "",
               command.line};
      std::string_view rest =
          std::string_view(command.params).substr(std::min<std::size_t>(12, command.params.size()));
      std::size_t first = rest.find("<>");
      std::size_t second = first == std::string_view::npos ? first : rest.find("<>", first + 2);
      if (second != std::string_view::npos) {
        b.label = rest.substr(first + 2, second - first - 2);
        b.host = rest.substr(second + 2);
      }
      b.head = titleLine < 0;
      b.ink = inkOf(buttonStyle, b.x0, b.y0, b.x1, b.y1);
      buttons.push_back(b);
      if (!b.host.empty()) lastHostButton = static_cast<int>(buttons.size()) - 1;
      current = nullptr;
    } else if (command.name == "@" || (command.name == "T" && (current || movedTo))) {
      // A text at a position: |@, or |T at the pen a move left.
      const bool positioned = command.name == "@" || movedTo;
      if (positioned) {
        Text t;
        t.x = command.name == "@" ? megaNum(command.params) : movedTo->first;
        t.y = command.name == "@" ? megaNum(command.params.substr(2)) : movedTo->second;
        t.style = style;
        t.line = command.line;
        t.head = titleLine < 0 && !(t.x == titleX && t.y == 15);
        t.lastPixel = t.x - 1;
        t.afterButton = lastHostButton >= 0 && buttons[lastHostButton].line == command.line - 1
                            ? lastHostButton
                            : -1;
        texts.push_back(t);
        current = &texts.back();
        currentLine = command.line;
        current->runs.push_back(command.name == "@" ? command.params.substr(4) : command.params);
        movedTo.reset();
      } else {
        current->runs.push_back(command.params);
      }
      if (current->x == titleX && current->y == 15) {
        titleLine = current->line;
        if (positioned) titleDataRun = 1;  // until a colour change says otherwise
      }
    } else if (command.name == "c" && current && current->x == titleX && current->y == 15) {
      titleDataRun = current->runs.size();
    }
  }

  int hostButtons = 0;
  for (const Button& b : buttons) {
    if (b.host.empty()) continue;
    ++hostButtons;
    if (b.head) continue;
    if (!b.ink.inside(listArea)) {
      fault(b.line, "button " + b.label + " outside the list area (y " + std::to_string(b.ink.top) +
                        " to " + std::to_string(b.ink.bottom) + ")");
    }
    if (textWidth(RipFontStyle::label, b.label) + 1 > b.x1 - b.x0 + 1) {
      fault(b.line, "button too narrow for its label " + b.label);
    }
    if (b.hotkey == "73") fault(b.line, "button " + b.label + " fires on any key");
  }
  if (hostButtons > maxHostCommandButtons) {
    fault(0, std::to_string(hostButtons) + " buttons with host commands");
  }
  if (lastHostButton < 0 || buttons[lastHostButton].host != "Q") {
    fault(0, "the quit button is not the last button");
  } else if (buttons[lastHostButton].hotkey != "29") {
    fault(buttons[lastHostButton].line, "the quit button's hotkey is not Q");
  }

  // Where the list's numbers end: the largest entry, or the last one the "more" line names.
  int largest = 0;
  for (const Button& b : buttons) {
    if (!b.head && !b.host.empty() && b.host != "Q")
      largest = std::max(largest, std::atoi(b.label.c_str()));
  }
  std::vector<const Text*> entries;
  for (Text& t : texts) {
    // Lay out the runs: each |T goes on where the run before it leaves the pen.
    int x = t.x;
    for (std::size_t r = 0; r < t.runs.size(); ++r) {
      t.shown += t.runs[r];
      if (t.style) {
        t.lastPixel = std::max(t.lastPixel, lastPixel(*t.style, x, t.runs[r], false));
        x = continuedX(*t.style, x, t.runs[r]);
      }
    }
    if (t.line == titleLine && t.x == titleX) {
      if (t.style != RipFontStyle::title) fault(t.line, "title not in the title font");
      if (t.lastPixel > titleLastX) fault(t.line, "title ends at x " + std::to_string(t.lastPixel));
      if (facts.groupMenu) {
        for (std::size_t r = titleDataRun; r < t.runs.size(); ++r) {
          if (hasVariable(t.runs[r])) fault(t.line, "text variable in the group's name");
        }
      }
      continue;
    }
    if (t.head || t.y >= 320) continue;  // the head's texts; the credit line below the panel
    if (!t.style) {
      fault(t.line, "text in an unknown font");
      continue;
    }
    auto [top, bottom] = inkRows(*t.style);
    Box ink{t.x, t.y + top, t.lastPixel, t.y + bottom};
    if (!ink.inside(listArea)) {
      fault(t.line, "text \"" + t.shown + "\" outside the list area (to x " +
                        std::to_string(t.lastPixel) + ")");
    }
    for (const Button& b : buttons) {
      if (b.host.empty() || b.head) continue;
      if (ink.overlaps(b.ink)) {
        fault(t.line, "text \"" + t.shown + "\" runs into button " + b.label);
      } else if (ink.top <= b.ink.bottom && b.ink.top <= ink.bottom && b.ink.left > t.x &&
                 ink.right > b.ink.left - 4) {
        // A text that ends closer to the next button than that reads as one with its label.
        fault(t.line, "text \"" + t.shown + "\" ends " +
                          std::to_string(b.ink.left - ink.right - 1) + " px before button " +
                          b.label);
      }
    }
    bool entry = t.afterButton >= 0 && buttons[t.afterButton].host != "Q";
    if (entry || t.shown.starts_with("More:")) {
      for (const std::string& run : t.runs) {
        if (hasVariable(run)) fault(t.line, "text variable in \"" + t.shown + "\"");
      }
    }
    if (entry) entries.push_back(&t);
    if (t.shown.starts_with("More:")) {
      std::size_t dash = t.shown.find('-');
      if (dash != std::string::npos)
        largest = std::max(largest, std::atoi(t.shown.c_str() + dash + 1));
    }
  }

  for (const Button& b : buttons) {
    if (b.host.empty() || b.head || b.host == "Q") continue;
    bool wantsReturn = digits(std::atoi(b.label.c_str())) < digits(largest);
    if (b.host != b.label + (wantsReturn ? "^M" : "")) {
      fault(b.line, "button " + b.label + " sends \"" + b.host + "\" in a list up to " +
                        std::to_string(largest));
    }
  }

  // Entries without a button are named by a "more" line.
  bool moreLine = std::any_of(texts.begin(), texts.end(),
                              [](const Text& t) { return t.shown.starts_with("More:"); });
  if (facts.entryNames.size() > entries.size() && !moreLine) {
    fault(0, std::to_string(facts.entryNames.size() - entries.size()) +
                 " entries without a button and no line that tells of them");
  }

  // Each entry shows its name or, cut to its place, a start of it (or one told apart by the
  // mark); line ends and blanks aside, which the two forms write differently.
  auto bare = [](std::string text) {
    // The ASC form's names come without their Ctrl-A codes.
    std::string kept;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\1') {
        ++i;
      } else if (static_cast<unsigned char>(text[i]) > ' ') {
        kept += text[i];
      }
    }
    return kept;
  };
  for (std::size_t i = 0; i < entries.size() && i < facts.entryNames.size(); ++i) {
    const std::string shown = bare(entries[i]->shown);
    const std::string name = bare(facts.entryNames[i]);
    if (!name.starts_with(shown) && shown.find(keptEndMark) == std::string::npos) {
      fault(entries[i]->line,
            "entry shows \"" + entries[i]->shown + "\" for \"" + facts.entryNames[i] + "\"");
    }
  }

  std::map<std::string, std::size_t> seen;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    auto [it, fresh] = seen.emplace(asDrawn(*entries[i]->style, entries[i]->shown), i);
    if (fresh) continue;
    std::size_t j = it->second;
    bool namesAlike = i < facts.entryNames.size() && j < facts.entryNames.size() &&
                      facts.entryNames[i] == facts.entryNames[j];
    if (!namesAlike)
      fault(entries[i]->line, "entry shows \"" + entries[i]->shown + "\" as another does");
  }
  return faults;
}

std::vector<std::string> ascEntryNames(std::string_view ascFile) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < ascFile.size()) {
    std::size_t end = ascFile.find("\r\n", at);
    if (end == std::string_view::npos) end = ascFile.size();
    std::string_view line = ascFile.substr(at, end - at);
    at = end + 2;
    // Entry lines are told from headings and prompts by three blanks followed by the \1n code.
    if (!line.starts_with("   \1n")) continue;
    std::string plain;
    for (std::size_t i = 0; i < line.size(); ++i) {
      // A code is \1 and the one character after it; both are dropped.
      if (line[i] == '\1' && i + 1 < line.size()) {
        ++i;
      } else {
        plain += line[i];
      }
    }
    // "   [ 1] Name": the name follows the first blank after the number.
    std::size_t digit = plain.find_first_of("0123456789");
    // Searching from the digit passes over the padding blank in "[ 1]". In "   [ 1] Name" the
    // digit is at 5, the blank at 7, and the name starts at 8. A line without a digit or a later
    // blank adds no name.
    std::size_t blank = digit == std::string::npos ? digit : plain.find(' ', digit);
    if (blank != std::string::npos) names.push_back(plain.substr(blank + 1));
  }
  return names;
}

}  // namespace zantor::testing
