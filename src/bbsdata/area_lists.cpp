#include "bbsdata/area_lists.h"

namespace zantor {

void releaseAreaLists(AreaLists& lists) {
  lists.groups.release();
  lists.items.release();
}

}  // namespace zantor
