/*
 * Runs work on separate threads and joins each one when its owner is dropped. In the pthread
 * branch the thread reads its function from the heap-allocated Native, so moving a WorkerThread
 * passes on the pointer while the address the thread uses stays valid. startWorkers gives each
 * thread its own copy of the work.
 */
#include "host/threads.h"

#include <cerrno>
#include <system_error>
#include <utility>

#if defined(_WIN32)
#include <thread>
#else
#include <pthread.h>
#endif

namespace zantor::host {

#if defined(_WIN32)

// Windows reserves a thread's stack as the program's header says (1 MiB), and has no limit
// of address space to keep within.
struct WorkerThread::Native {
  std::thread thread;
};

WorkerThread::WorkerThread(std::function<void()> work)
    : native_(std::make_unique<Native>(Native{std::thread(std::move(work))})) {}

WorkerThread::~WorkerThread() {
  // A moved-from object holds null here and has nothing to join.
  if (native_) native_->thread.join();
}

#else

struct WorkerThread::Native {
  pthread_t thread{};
  std::function<void()> work;
};

namespace {

void* runWork(void* native) {
  static_cast<std::function<void()>*>(native)->operator()();
  return nullptr;
}

}  // namespace

WorkerThread::WorkerThread(std::function<void()> work) : native_(std::make_unique<Native>()) {
  native_->work = std::move(work);
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error == 0) {
    error = pthread_attr_setstacksize(&attributes, workerStackBytes);
    // The pthread calls return their error code rather than set errno, so `error` carries the
    // first failure to the throw below.
    if (error == 0) error = pthread_create(&native_->thread, &attributes, runWork, &native_->work);
    pthread_attr_destroy(&attributes);
  }
  if (error != 0) {
    native_.reset();
    throw std::system_error(error, std::generic_category(), "pthread_create");
  }
}

WorkerThread::~WorkerThread() {
  if (native_) pthread_join(native_->thread, nullptr);
}

#endif

WorkerThread::WorkerThread(WorkerThread&& other) noexcept : native_(std::move(other.native_)) {}

std::vector<WorkerThread> startWorkers(unsigned count, const std::function<void()>& work) {
  std::vector<WorkerThread> threads;
  threads.reserve(count);
  for (unsigned t = 0; t < count; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      // With `count` 4 and a third start that fails, the two threads already running are returned.
      break;  // fewer do the work
    }
  }
  return threads;
}

}  // namespace zantor::host
