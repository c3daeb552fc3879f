#pragma once

// Area lists for tests, written as a list of groups and their items.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bbsdata/area_lists.h"

namespace zantor::testing {

struct Entry {
  int group;  // -1: a group, otherwise an item of that group
  const char* name;
  const char* requirement = "";
  bool eventOnly = false;
};

inline AreaLists listsOf(const std::vector<Entry>& entries) {
  AreaLists lists;
  for (const Entry& entry : entries) {
    if (entry.group < 0) {
      GroupNode group{entry.name, entry.requirement};
      EXPECT_TRUE(lists.groups.append(group));
    } else {
      ItemNode item{static_cast<std::int16_t>(entry.group), entry.name, entry.requirement,
                    entry.eventOnly};
      EXPECT_TRUE(lists.items.append(item));
    }
  }
  return lists;
}

}  // namespace zantor::testing
