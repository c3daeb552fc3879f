/*
 * Exercises JobStream from the caller's side: results come back in input order, a full stream
 * refuses more, a job's exception surfaces at its turn, and a dropped stream ends early. Runs with
 * 0 threads take the path where add() does the job itself; the others go through the workers. Jobs
 * capture the tests' atomics by reference, so those are declared before the stream, whose
 * destructor joins the workers.
 */
#include "host/job_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace zantor::host {
namespace {

// Work of uneven length, so that later jobs often end before earlier ones.
void unevenWork(int value) {
  // 7919 leaves 2 when divided by 13, so input 6 yields 12 times and input 7 only once.
  for (int i = 0; i < (value * 7919) % 13; ++i) std::this_thread::yield();
}

using Stream = JobStream<int, std::string>;

// Adds `count` inputs as a caller does: taking results as they are done, and the oldest when
// the stream is full; returns the results in the order taken.
std::vector<std::string> feed(Stream& stream, int count) {
  std::vector<std::string> taken;
  for (int i = 0; i < count; ++i) {
    while (stream.full()) taken.push_back(*stream.next(true));
    // The loop above left a free slot, so this add() does not throw.
    stream.add(i);
    while (std::optional<std::string> done = stream.next(false)) taken.push_back(*done);
  }
  while (std::optional<std::string> rest = stream.next(true)) taken.push_back(*rest);
  return taken;
}

TEST(JobStream, HandsBackEveryResultInTheOrderOfItsInputAndHoldsOnlyAFew) {
  constexpr std::size_t held = 3;
  std::atomic<int> running = 0, mostRunning = 0;
  for (unsigned threads : {0u, 1u, 4u}) {
    SCOPED_TRACE(threads);
    Stream stream(threads, held, [&](int& input, std::string& result) {
      const int now = ++running;
      // Raises the peak to now; a failed exchange reloads seen, so the loop ends once another job
      // has recorded as much.
      for (int seen = mostRunning; now > seen && !mostRunning.compare_exchange_weak(seen, now);) {
      }
      unevenWork(input);
      result = std::to_string(input * input);
      --running;
    });
    const std::vector<std::string> taken = feed(stream, 200);
    ASSERT_EQ(taken.size(), 200u);
    for (int i = 0; i < 200; ++i)
      EXPECT_EQ(taken[static_cast<std::size_t>(i)], std::to_string(i * i));
    EXPECT_FALSE(stream.next(true));
    // With 4 threads it is the 3 slots that set the limit.
    EXPECT_LE(mostRunning.load(), static_cast<int>(held));
  }
}

TEST(JobStream, AFullStreamRefusesAnInputAndTheInputGoesWithItsJob) {
  Stream stream(2, 2, [](int& input, std::string& result) { result = std::to_string(input); });
  stream.add(1);
  stream.add(2);
  EXPECT_TRUE(stream.full());
  EXPECT_THROW(stream.add(3), std::logic_error);
  EXPECT_EQ(stream.next(true), "1");
  EXPECT_FALSE(stream.full());

  // What an input holds is released when its job ends, before its result is taken.
  std::weak_ptr<int> watched;
  {
    JobStream<std::shared_ptr<int>, int> owning(
        1, 2, [](std::shared_ptr<int>& in, int& out) { out = *in; });
    auto input = std::make_shared<int>(7);
    watched = input;
    // Moved, so that the stream has the only reference: a copy kept here would make the wait below
    // endless.
    owning.add(std::move(input));
    while (!watched.expired()) std::this_thread::yield();
    EXPECT_EQ(owning.next(true), 7);
  }
}

TEST(JobStream, AFailedJobFailsAtItsTurn) {
  for (unsigned threads : {0u, 3u}) {
    SCOPED_TRACE(threads);
    Stream stream(threads, 8, [](int& input, std::string& result) {
      unevenWork(input);
      if (input == 2) throw std::runtime_error("job 2");
      result = std::to_string(input);
    });
    // Five inputs fit in 8 slots, so none has to be taken in between.
    for (int i = 0; i < 5; ++i) stream.add(i);
    EXPECT_EQ(stream.next(true), "0");
    EXPECT_EQ(stream.next(true), "1");
    try {
      // next() gives up the slot before it throws, so 3 and 4 can still be taken.
      stream.next(true);
      ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "job 2");
    }
    EXPECT_EQ(stream.next(true), "3");
    EXPECT_EQ(stream.next(true), "4");
  }
}

TEST(JobStream, DroppedWithInputsLeftItWaitsForTheRunningJobsAndStartsNoMore) {
  std::atomic<int> started = 0, ended = 0;
  {
    Stream stream(2, 16, [&](int&, std::string& result) {
      ++started;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      result = "done";
      ++ended;
    });
    for (int i = 0; i < 16; ++i) stream.add(i);
    EXPECT_EQ(stream.next(true), "done");
  }
  // The destructor has joined the workers, so both counts are final here.
  EXPECT_EQ(started.load(), ended.load());
  EXPECT_LT(started.load(), 16);
}

}  // namespace
}  // namespace zantor::host
