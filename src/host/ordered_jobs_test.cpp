#include "host/ordered_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace zantor::host {
namespace {

// Work of uneven length, so that later jobs often end before earlier ones.
void unevenWork(std::size_t index) {
  for (std::size_t i = 0; i < (index * 7919) % 13; ++i) std::this_thread::yield();
}

TEST(OrderedJobs, HandsOverEveryResultInOrderAndRunsOnlyAFewAhead) {
  constexpr std::size_t ahead = 3;
  std::atomic<std::size_t> taken = 0;
  std::atomic<bool> tooFarAhead = false;
  OrderedJobs<std::string> jobs(200, 4, ahead, [&](std::size_t index, std::string& result) {
    // `taken` may trail the jobs' own count by the one result being handed over.
    if (index > taken + ahead) tooFarAhead = true;
    unevenWork(index);
    result = std::to_string(index * index);
  });
  for (std::size_t i = 0; i < 200; ++i) {
    taken = i;
    ASSERT_EQ(jobs.take(i), std::to_string(i * i));
  }
  EXPECT_FALSE(tooFarAhead);
}

TEST(OrderedJobs, AFailedJobFailsAtItsTurn) {
  OrderedJobs<int> jobs(50, 3, 4, [](std::size_t index, int& result) {
    unevenWork(index);
    if (index == 5) throw std::runtime_error("job 5");
    result = static_cast<int>(index);
  });
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(jobs.take(i), static_cast<int>(i));
  try {
    jobs.take(5);
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "job 5");
  }
  EXPECT_EQ(jobs.take(6), 6);
}

TEST(OrderedJobs, DroppedEarlyStartsNoMoreJobs) {
  std::atomic<std::size_t> started = 0;
  {
    OrderedJobs<int> jobs(1000, 4, 2, [&](std::size_t index, int& result) {
      ++started;
      unevenWork(index);
      result = 1;
    });
    EXPECT_EQ(jobs.take(0), 1);
    EXPECT_EQ(jobs.take(1), 1);
  }
  // Two taken, and no more than two ahead of them were ever started.
  EXPECT_LE(started.load(), 4u);
}

// Where no thread could be started, each job is done by the one that takes it, in turn.
TEST(OrderedJobs, WithoutThreadsTakeDoesEachJob) {
  std::size_t done = 0;
  OrderedJobs<int> jobs(4, 0, 2, [&](std::size_t index, int& result) {
    ++done;
    if (index == 2) throw std::runtime_error("job 2");
    result = static_cast<int>(index) * 10;
  });
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(jobs.take(0), 0);
  EXPECT_EQ(jobs.take(1), 10);
  EXPECT_EQ(done, 2u);
  EXPECT_THROW(jobs.take(2), std::runtime_error);
  EXPECT_EQ(jobs.take(3), 30);
}

TEST(OrderedJobs, NoJobsAtAll) {
  bool ran = false;
  {
    OrderedJobs<int> jobs(0, 4, 8, [&](std::size_t, int&) { ran = true; });
  }
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace zantor::host
