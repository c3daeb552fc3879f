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
  EXPECT_FALSE(list.append({0, "past"}));
  EXPECT_EQ(list.count(), INT16_MAX);
  EXPECT_EQ(list.back().name, "I");
}

}  // namespace
}  // namespace zantor
