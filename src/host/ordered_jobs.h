#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "host/threads.h"

namespace zantor::host {

/// Runs the jobs 0, 1, 2, ... `count` - 1 on worker threads, each into a result of its own,
/// and hands the results over in that order: take(0), then take(1), and so on. The workers
/// keep at most `ahead` jobs running or done past the last one taken, so that only a few
/// results are held at a time. A job that throws has its exception thrown again by take().
/// Dropped before every result was taken, it starts no further job and waits for the running
/// ones; the results not taken are dropped with it. Where the system starts fewer threads than
/// asked for, those that started do the jobs; where it starts none, take() does each job itself.
template <typename Result>
class OrderedJobs {
 public:
  using Job = std::function<void(std::size_t index, Result& result)>;

  OrderedJobs(std::size_t count, unsigned threads, std::size_t ahead, Job job)
      : count_(count), ahead_(ahead == 0 ? 1 : ahead), job_(std::move(job)), slots_(ahead_) {
    threads_ = startWorkers(threads, [this] { work(); });
  }
  OrderedJobs(const OrderedJobs&) = delete;
  OrderedJobs& operator=(const OrderedJobs&) = delete;

  ~OrderedJobs() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
    }
    room_.notify_all();
    threads_.clear();  // each joined as it goes
  }

  /// Waits for the job `index`, the next one in order, and hands over its result.
  Result take(std::size_t index) {
    if (threads_.empty()) {
      Result result;
      job_(index, result);
      return result;
    }
    std::unique_lock<std::mutex> hold(lock_);
    Slot& slot = slots_[index % ahead_];
    done_.wait(hold, [&] { return slot.done; });
    std::optional<Result> result = std::move(slot.result);
    std::exception_ptr failure = std::exchange(slot.failure, nullptr);
    slot = Slot{};
    taken_ = index + 1;
    hold.unlock();
    room_.notify_one();  // one slot is free again
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
  }

 private:
  struct Slot {
    std::optional<Result> result;
    std::exception_ptr failure;
    bool done = false;
  };

  void work() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      room_.wait(hold, [&] { return stopping_ || next_ == count_ || next_ < taken_ + ahead_; });
      if (stopping_ || next_ == count_) return;
      const std::size_t index = next_++;
      hold.unlock();
      std::optional<Result> result;
      std::exception_ptr failure;
      try {
        job_(index, result.emplace());
      } catch (...) {
        failure = std::current_exception();
        result.reset();
      }
      hold.lock();
      Slot& slot = slots_[index % ahead_];
      slot.result = std::move(result);
      slot.failure = failure;
      slot.done = true;
      done_.notify_one();  // only the taker waits for a result
    }
  }

  const std::size_t count_;
  const std::size_t ahead_;
  const Job job_;
  std::mutex lock_;
  std::condition_variable room_;  // a slot was freed, or the jobs stop
  std::condition_variable done_;  // a job is done
  std::vector<Slot> slots_;       // job i's result in slot i % ahead_
  std::size_t next_ = 0;          // the next job to start
  std::size_t taken_ = 0;         // the results taken so far
  bool stopping_ = false;
  std::vector<WorkerThread> threads_;
};

}  // namespace zantor::host
