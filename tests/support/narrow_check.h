#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zantor::testing {

/// The widest line of an ASC menu as a caller's screen shows it: Synchronet's Ctrl-A codes,
/// the @SHOW codes of per-caller blocks and ANSI sequences take no column.
std::size_t shownWidth(std::string_view ascFile);

/// Checks a menu's narrow form against its ASC menu: every line at most 40 columns as shown,
/// the same entry numbers in the same per-caller blocks in the same order, each entry's text
/// the name itself, a start of it, or a start of it with ".." and more, no two entries of
/// different names in one block shown alike, and the same last line (the credit, or the
/// program prompt as far as it fits). Gives one line per fault found, none for a sound form.
std::vector<std::string> checkNarrowForm(std::string_view ascFile, std::string_view narrowFile);

}  // namespace zantor::testing
