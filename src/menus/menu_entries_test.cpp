/*
 * Checks which entries menuEntries offers and which names warnOldAtCodesInNames reports. Both
 * tests build their lists with listsOf, where a first value of -1 makes a group and another number
 * gives the position of an item's group. The first test compares the whole warnings stream, so a
 * missing, extra or reordered warning fails it; the second looks at `listed` and `shown` directly.
 */
#include "menus/menu_entries.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/area_entries.h"

namespace zantor {
namespace {

using testing::Entry;
using testing::listsOf;

// The names of an ASC menu that Synchronet 3.20 and older read an @-code from, each once.
TEST(MenuEntries, NamesHoldingOldAtCodesAreWarnedOfOnce) {
  // "Mail@2day@home" is a group name, shown in two menus but warned of in one message. "user@home"
  // and "mail@2day" have a single '@', and the blanks in "at @ the @ end" keep it from being a
  // code.
  AreaLists lists = listsOf({{-1, "Mail@2day@home"},
                             {-1, "user@home"},
                             {0, "Hi @USER@"},
                             {0, "at @ the @ end"},
                             {0, "mail@2day"},
                             {1, "@@"},
                             {1, (std::string(66, 'x') + "@abc@").c_str()}});
  Config config;
  MenuArea area;
  selectMenuArea(area, AreaKind::messages, config);
  host::FileSystem files({}, {});
  std::ostringstream console;
  std::ostringstream warnings;
  Host host{files, console, {}, &warnings};
  warnOldAtCodesInNames(lists, menuEntries(lists, false), area, host);
  auto warning = [](std::string_view menus, std::string_view name, std::string_view code) {
    // Only a group name's warning names two menus, so " and " decides between "list" and "lists".
    return "zantor: warning: " + std::string(menus) +
           (menus.find(" and ") == std::string_view::npos ? " lists \"" : " list \"") +
           std::string(name) + "\", in which Synchronet 3.20 and older read \"" +
           std::string(code) +
           "\" as an @-code in the ASC menu and show what it stands for in its place (for "
           "digits, a string of their own text table); put a blank between the two '@' in SCFG "
           "to have the name shown as it stands.\n";
  };
  // An item's name is shown cut to 70 characters: "@abc@" past them is no code there.
  EXPECT_EQ(warnings.str(), warning("GRPS and SUBS1", "Mail@2day@home", "@2day@") +
                                warning("SUBS1", "Hi @USER@", "@USER@") +
                                warning("SUBS2", "@@", "@@"));
}

TEST(MenuEntries, EmptyGroupsAndEventOnlyProgramsAreNotOffered) {
  // No group stands at position 7, so the last item must not add a list to `shown`.
  AreaLists lists = listsOf({{-1, "A"},
                             {-1, "Empty"},
                             {-1, "C"},
                             {0, "a1"},
                             {2, "c1", "", true},
                             {2, "c2"},
                             {7, "of no group"}});
  MenuEntries messages = menuEntries(lists, false);
  EXPECT_EQ(messages.listed, (std::vector<std::size_t>{0, 2}));
  // Three lists for two listed groups: the empty one keeps its place, so the items of "C" are at
  // 2, not 1.
  ASSERT_EQ(messages.shown.size(), 3u);
  ASSERT_EQ(messages.shown[2].size(), 1u);
  EXPECT_EQ(messages.shown[2][0]->name, "c2");
  MenuEntries programs = menuEntries(lists, true);
  EXPECT_EQ(programs.listed, (std::vector<std::size_t>{0, 1, 2}));
  // A group of nothing but event-only programs is empty to callers.
  AreaLists events = listsOf({{-1, "Events"}, {0, "nightly", "", true}});
  EXPECT_TRUE(menuEntries(events, false).listed.empty());
}

}  // namespace
}  // namespace zantor
