#pragma once

// Threads of the program's own, with stacks of the size their work needs rather than the
// system's default (8 MiB of address space each on Linux, where a run may be limited to far
// less with ulimit -v).

#include <cstddef>
#include <functional>
#include <memory>

namespace zantor::host {

/// The stack of a worker thread: the deepest work of a worker (a group menu written, a preview
/// page drawn) takes under 64 KiB; the rest is margin, and room for the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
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

}  // namespace zantor::host
