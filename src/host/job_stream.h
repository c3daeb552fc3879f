#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/threads.h"

namespace zantor::host {

/// Runs a job for each input as the inputs come, on worker threads that live as long as the
/// stream, and hands the results back in the order of the inputs. At most `held` inputs are in
/// the stream at once (waiting, in a job, or done and not yet taken): where it is full(), the
/// caller takes a result before it adds an input, so that what the stream holds does not grow
/// with the number of inputs. A job that throws has
/// its exception thrown again by next() at its turn. Dropped, it starts no further job and
/// waits for the running ones. Where the system starts no thread, add() does each job itself.
template <typename Input, typename Result>
class JobStream {
 public:
  using Job = std::function<void(Input& input, Result& result)>;

  JobStream(unsigned threads, std::size_t held, Job job)
      : held_(held == 0 ? 1 : held), job_(std::move(job)), slots_(held_) {
    threads_ = startWorkers(threads, [this] { work(); });
  }
  JobStream(const JobStream&) = delete;
  JobStream& operator=(const JobStream&) = delete;

  ~JobStream() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
    }
    work_.notify_all();
    threads_.clear();  // each joined as it goes
  }

  /// Hands over the next input; throws std::logic_error where the stream is full().
  void add(Input input) {
    std::unique_lock<std::mutex> hold(lock_);
    if (added_ - taken_ >= held_) throw std::logic_error("JobStream::add on a full stream");
    Slot& slot = slots_[added_ % held_];
    slot = Slot{};
    if (threads_.empty()) {
      hold.unlock();
      run(input, slot);
      hold.lock();
    } else {
      slot.input.emplace(std::move(input));
    }
    ++added_;
    hold.unlock();
    work_.notify_one();
  }

  /// The result of the oldest input not yet taken: std::nullopt when no input is held, or,
  /// unless `wait`, when its job is not done yet.
  std::optional<Result> next(bool wait) {
    std::unique_lock<std::mutex> hold(lock_);
    if (taken_ == added_) return std::nullopt;
    Slot& slot = slots_[taken_ % held_];
    if (!slot.done) {
      if (!wait) return std::nullopt;
      done_.wait(hold, [&] { return slot.done; });
    }
    std::optional<Result> result = std::move(slot.result);
    std::exception_ptr failure = std::exchange(slot.failure, nullptr);
    slot = Slot{};
    ++taken_;
    hold.unlock();
    if (failure) std::rethrow_exception(failure);
    return result;
  }

  /// Whether it holds as many inputs as it may: take a result before the next add().
  bool full() {
    std::lock_guard<std::mutex> hold(lock_);
    return added_ - taken_ >= held_;
  }

 private:
  struct Slot {
    std::optional<Input> input;
    std::optional<Result> result;
    std::exception_ptr failure;
    bool done = false;
  };

  void run(Input& input, Slot& slot) {
    std::optional<Result> result;
    std::exception_ptr failure;
    try {
      job_(input, result.emplace());
    } catch (...) {
      failure = std::current_exception();
      result.reset();
    }
    slot.result = std::move(result);
    slot.failure = failure;
    slot.done = true;
  }

  void work() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      work_.wait(hold, [&] { return stopping_ || started_ < added_; });
      if (stopping_) return;
      Slot& slot = slots_[started_++ % held_];
      Slot done;
      {
        // The input is the job's while it runs, and goes with it: a slot done holds only the
        // result.
        Input input = std::move(*slot.input);
        slot.input.reset();
        hold.unlock();
        run(input, done);
      }
      hold.lock();
      slot.result = std::move(done.result);
      slot.failure = done.failure;
      slot.done = true;
      done_.notify_all();
    }
  }

  const std::size_t held_;
  const Job job_;
  std::mutex lock_;
  std::condition_variable work_;  // an input was added, or the jobs stop
  std::condition_variable done_;  // a job is done
  std::vector<Slot> slots_;       // input i's in slot i % held_
  std::size_t added_ = 0;
  std::size_t started_ = 0;
  std::size_t taken_ = 0;
  bool stopping_ = false;
  std::vector<WorkerThread> threads_;
};

}  // namespace zantor::host
