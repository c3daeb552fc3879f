/*
 * Empties an area's lists for reuse and indexes items by group with a counting sort.
 */
#include "bbsdata/area_lists.h"

namespace zantor {

void releaseAreaLists(AreaLists& lists) {
  lists.groups.release();
  lists.items.release();
  lists.fromIni = false;
}

ItemsByGroup::ItemsByGroup(const AreaLists& lists) {
  const std::size_t groups = lists.groups.size();
  auto owned = [&](const ItemNode& item) {
    return item.groupIndex >= 0 && static_cast<std::size_t>(item.groupIndex) < groups;
  };
  first_.assign(groups + 1, 0);
  for (const ItemNode& item : lists.items) {
    if (owned(item)) ++first_[static_cast<std::size_t>(item.groupIndex) + 1];
  }
  // Group indices 2, 0, 2, 0 over three groups give starts 0, 2, 2, 4.
  for (std::size_t g = 1; g <= groups; ++g) first_[g] += first_[g - 1];
  items_.resize(first_.back());
  std::vector<std::size_t> next(first_.begin(), first_.end() - 1);
  for (const ItemNode& item : lists.items) {
    // Keeps pointers into lists.items, so that list must outlive the index unchanged.
    if (owned(item)) items_[next[static_cast<std::size_t>(item.groupIndex)]++] = &item;
  }
}

}  // namespace zantor
