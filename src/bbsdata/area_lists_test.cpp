/*
 * Pins how a list's count follows its size or announced value, where a list stops growing, and how
 * items are grouped by index.
 */
#include "bbsdata/area_lists.h"

#include <gtest/gtest.h>

namespace zantor {
namespace {

TEST(NodeList, CountIsTheSizeOrWhatAnEmptyTableAnnounced) {
  struct Case {
    int announced;
    int appended;
    int count;
  };
  // An announced 3 with nothing appended counts 0, since positive announcements are not kept; -2
  // with one node counts 1, since the size then wins.
  const Case cases[] = {
      {0, 0, 0}, {-5, 0, -5}, {-32768, 0, -32768}, {3, 0, 0}, {3, 3, 3}, {-2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.announced) + " announced, " + std::to_string(c.appended));
    NodeList<GroupNode> list;
    list.announce(c.announced);
    for (int i = 0; i < c.appended; ++i) ASSERT_TRUE(list.append({"G"}));
    EXPECT_EQ(list.count(), c.count);
    list.release();
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(list.empty());
  }
}

TEST(NodeList, AFullListTakesNoMoreNodes) {
  NodeList<ItemNode> list;
  for (std::size_t i = 0; i < maxListSize; ++i) ASSERT_TRUE(list.append({0, "I"}));
  // At 32767 nodes the count is at its signed 16-bit limit, so this append must fail and leave the
  // last node in place.
  EXPECT_FALSE(list.append({0, "past"}));
  EXPECT_EQ(list.count(), INT16_MAX);
  EXPECT_EQ(list.back().name, "I");
}

// Each group's items in list order; an item whose index names no group is in none.
TEST(ItemsByGroup, GroupsTheirItemsInListOrder) {
  AreaLists lists;
  for (const char* name : {"A", "B", "C"}) ASSERT_TRUE(lists.groups.append({name}));
  // Indices -1 and 3 fall just outside groups 0 to 2; both items stay ungrouped yet still add to
  // itemCount.
  const ItemNode items[] = {{2, "c1"}, {0, "a1"}, {-1, "none"}, {2, "c2"}, {3, "past"}, {0, "a2"}};
  for (const ItemNode& item : items) ASSERT_TRUE(lists.items.append(item));
  ItemsByGroup byGroup(lists);
  auto names = [&](std::size_t g) {
    std::string text;
    for (const ItemNode* item : byGroup.of(g)) text += item->name.str() + " ";
    return text;
  };
  EXPECT_EQ(names(0), "a1 a2 ");
  EXPECT_EQ(names(1), "");
  EXPECT_EQ(names(2), "c1 c2 ");
  EXPECT_EQ(lists.itemCount(), 6);
}

}  // namespace
}  // namespace zantor
