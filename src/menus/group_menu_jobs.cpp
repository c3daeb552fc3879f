#include "menus/group_menu_jobs.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace zantor {

// None where the file system is for one thread, or where a group menu's heads or colours still
// read or write a file (a head too long to keep, a colour file that could not be created);
// otherwise one per core, up to eight, for the comparisons with the menus there and the text of
// the menus (more gained nothing on the benchmark's large BBS, and each holds its own write
// blocks). Each menu still replaces its files on the run's own thread, in the order of the
// groups, as one written there would.
unsigned groupMenuWorkers(const AreaMenus& menus) {
  if (!menus.host.files.sharesAcrossThreads() || !menus.groupHeads.readsNoFile() ||
      !menus.colorLoads.isKept(menus.area.groupMenuHeadBase)) {
    return 0;
  }
  return std::min(8u, std::thread::hardware_concurrency());
}

// Eight menus to a job, and one job ahead of each thread.
GroupMenuJobs::GroupMenuJobs(std::size_t groups, unsigned threads, WriteFiles writeFiles)
    : jobs_((groups - 1 + menusPerJob - 1) / menusPerJob, threads, threads + 1,
            [groups, writeFiles = std::move(writeFiles)](std::size_t job,
                                                         std::vector<WrittenMenu>& menus) {
              const std::size_t from = 1 + job * menusPerJob;
              menus.resize(std::min(groups - from, menusPerJob));
              for (std::size_t k = 0; k < menus.size(); ++k) writeFiles(menus[k], from + k);
              // The disk has been writing the job's files back meanwhile: the waits come
              // after all of them were started, here rather than one by one at the commits.
              for (WrittenMenu& menu : menus) {
                menu.files.asc.syncAhead();
                menu.files.rip.syncAhead();
              }
            }) {}

WrittenMenu& GroupMenuJobs::take(std::size_t position) {
  if ((position - 1) % menusPerJob == 0) written_ = jobs_.take((position - 1) / menusPerJob);
  return written_[(position - 1) % menusPerJob];
}

}  // namespace zantor
