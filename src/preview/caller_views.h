#pragma once

// A menu written in per-caller blocks (@SHOW:<condition>@ … @SHOW@), one view per kind of
// caller: what the BBS sends each, the file's blocks filtered as the BBS filters them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::preview {

/// The conditions of the show codes in `bytes`, each once, in the order they first appear.
std::vector<std::string> showConditions(std::string_view bytes);

/// A blank-free condition as a sysop writes a requirement: `LEVEL90&OR&RESTQ` is
/// "LEVEL 90 OR REST Q", `!SYSOP` "NOT SYSOP".
std::string requirementInWords(std::string_view condition);

/// The title of the view of the callers who meet `condition`: "callers who meet LEVEL 90 OR
/// REST Q and REST Q", "callers who meet LEVEL 90 OR REST Q but not REST Q".
std::string viewTitle(std::string_view condition);

struct CallerView {
  std::string condition;  ///< the show code's condition; empty for "every other caller"
  std::string title;
  /// What such a caller receives of each file; nothing when no caller can meet the condition
  /// or it cannot be evaluated.
  std::optional<std::string> asc;
  std::optional<std::string> rip;
  std::optional<std::string> narrow;  ///< of the .ASC's narrow form, where there is one
};

/// One view per condition of the files' show codes, then one for the callers who meet none of
/// them, where there are any. Empty when no file holds a show code. `narrow` is the .ASC's
/// narrow form; none where the menu has none.
std::vector<CallerView> callerViews(std::string_view asc, std::string_view rip,
                                    std::optional<std::string_view> narrow = std::nullopt);

}  // namespace zantor::preview
