#include "bbsdata/area_lists.h"

namespace zantor {

void releaseAreaLists(AreaLists& lists) {
  lists.groups.clear();
  lists.groups.shrink_to_fit();
  lists.items.clear();
  lists.items.shrink_to_fit();
  lists.groupCount = 0;
  lists.itemCount = 0;
}

}  // namespace zantor
