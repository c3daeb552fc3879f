#pragma once

// The group menus of an area after the first, written on worker threads and handed back to
// the run's own thread in the order of the groups. The top menu and the first group menu are
// written on the run's own thread; the others by up to eight workers, eight menus to a job,
// when the file system allows it (the machine's disk, no fault hook) and a group menu's heads
// and colours read and write no file any more. A worker writes a menu's files aside, compares
// them with those there and prints nothing; the run's own thread takes the menus back in
// group order, shows their progress, commits them and reports the first failure, so that the
// console, the counts and what a failure leaves are those of a run on one thread.
// FileSystem keeps its listings and ways to directories under a lock for that, shared where
// they are only read.

#include <cstddef>
#include <functional>
#include <vector>

#include "host/ordered_jobs.h"
#include "menus/area_menus.h"

namespace zantor {

/// How many threads write the group menus after the first: 0 where they are to be written on
/// the run's own thread.
unsigned groupMenuWorkers(const AreaMenus& menus);

/// The group menus at positions 1 to `groups` - 1 of the top menu, written a few to a job by
/// worker threads and taken back one by one, in order.
class GroupMenuJobs {
 public:
  /// Writes the group menu at a position into `menu`, showing and replacing nothing.
  using WriteFiles = std::function<void(WrittenMenu& menu, std::size_t position)>;

  GroupMenuJobs(std::size_t groups, unsigned threads, WriteFiles writeFiles);

  /// The menu at `position`, once written; positions are taken from 1 up, each once.
  WrittenMenu& take(std::size_t position);

 private:
  static constexpr std::size_t menusPerJob = 8;

  host::OrderedJobs<std::vector<WrittenMenu>> jobs_;
  std::vector<WrittenMenu> written_;  ///< the job being taken
};

}  // namespace zantor
