#pragma once

// Threads of the program's own, with stacks of the size their work needs rather than the
// system's default (8 MiB of address space each on Linux, where a run may be limited to far
// less with ulimit -v).

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace zantor::host {

/// The stack of a worker thread: the workers wrote the largest boards' group menus and drew a
/// preview's pages on stacks of 16 KiB; the rest is margin, and the sanitizers' room.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZANTOR_WORKERS_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(ZANTOR_WORKERS_UNDER_ASAN)
inline constexpr std::size_t workerStackBytes = 2 * 1024 * 1024;
#else
inline constexpr std::size_t workerStackBytes = 256 * 1024;
#endif

/// A thread that runs `work` once, joined when dropped.
class WorkerThread {
 public:
  /// Throws std::system_error where the system starts no thread.
  explicit WorkerThread(std::function<void()> work);
  WorkerThread(WorkerThread&& other) noexcept;
  WorkerThread& operator=(WorkerThread&&) = delete;
  WorkerThread(const WorkerThread&) = delete;
  ~WorkerThread();

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

/// Up to `count` threads that each run `work`: where the system starts fewer (out of threads
/// for this process or user), those that started; none at all where it starts none.
std::vector<WorkerThread> startWorkers(unsigned count, const std::function<void()>& work);

}  // namespace zantor::host
