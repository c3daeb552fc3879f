#pragma once

// The warnings for lists that callers number differently, where they are written once for
// every caller: the BBS numbers only the entries each caller may use, so the numbers a menu
// shows are not all the ones he types.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "menus/area_menus.h"

namespace zantor {

/// An entry some callers may not use, as a warning names it.
struct RestrictedEntry {
  std::string_view name;
  std::string requirement;  ///< as stored, or why a group counts as restricted
};

/// The entries of `entries` as a warning lists them: `"A" (SYSOP)`, `"A" (SYSOP) and "B"
/// (ANSI)`, `"A" (SYSOP), "B" (ANSI) and "C" (LEVEL 90)`; past five, the first five and "and 3
/// more".
std::string namedEntries(const std::vector<RestrictedEntry>& entries);

/// The menus of `numbers` (1-based) as a warning lists them, up to five and "and N more":
/// `TEXT1`, `TEXT1 and TEXT3`.
std::string namedMenus(std::string_view fileBase, const std::vector<std::size_t>& numbers);

/// Warns once for each list of the area that some two kinds of caller number differently and
/// that is written once for all of them: the top menu, the group menus, and the text-section
/// menus TEXT<n>, which the BBS opens by the section's place in each caller's own list. A list
/// written in per-caller blocks needs none. A reason of the list's own why it has no blocks is
/// part of its warning; the reason that holds for the whole run (a .cnf configuration,
/// --no-per-caller) is advice given once after the run's warnings (adviseOnce).
void warnMisnumberedLists(const AreaMenus& menus);

}  // namespace zantor
