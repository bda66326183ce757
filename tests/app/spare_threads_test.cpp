// The window's spare threads: an idle thread is used again, work that
// blocks never holds up the work handed over after it, and a burst of work
// leaves only a few idle threads behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "app/window/spare_threads.h"

namespace ktv {
namespace {

TEST(SpareThreads, AnIdleThreadRunsTheNextWork) {
  SpareThreads threads;
  // Shared with the work: it may still be in set_value when get() returns.
  auto first = std::make_shared<std::promise<std::thread::id>>();
  threads.Run([first] { first->set_value(std::this_thread::get_id()); });
  const std::thread::id id = first->get_future().get();
  // Give the thread the moment it needs to wait idle again.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  auto second = std::make_shared<std::promise<std::thread::id>>();
  threads.Run([second] { second->set_value(std::this_thread::get_id()); });
  EXPECT_EQ(second->get_future().get(), id);
}

TEST(SpareThreads, BlockedWorkHoldsNothingElseUp) {
  SpareThreads threads;
  auto release = std::make_shared<std::atomic<bool>>(false);
  for (int i = 0; i < 3; ++i) {
    threads.Run([release] {
      while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  }
  auto ran = std::make_shared<std::promise<void>>();
  threads.Run([ran] { ran->set_value(); });
  EXPECT_EQ(ran->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  release->store(true);
}

// Whether the threads come down to `most` within a few seconds.
bool SettlesAtMost(const SpareThreads& threads, int most) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (threads.Alive() > most && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return threads.Alive() <= most;
}

TEST(SpareThreads, ABurstLeavesOnlyAFewIdleThreads) {
  SpareThreads threads;
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto finished = std::make_shared<std::atomic<int>>(0);
  constexpr int kBurst = 12;
  for (int i = 0; i < kBurst; ++i) {
    threads.Run([release, finished] {
      while (!release->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++*finished;
    });
  }
  EXPECT_EQ(threads.Alive(), kBurst);
  release->store(true);
  EXPECT_TRUE(SettlesAtMost(threads, SpareThreads::kMostIdle));
  EXPECT_EQ(finished->load(), kBurst);

  // Work one piece at a time after that starts no thread.
  for (int i = 0; i < 20; ++i) {
    auto ran = std::make_shared<std::promise<void>>();
    threads.Run([ran] { ran->set_value(); });
    ASSERT_EQ(ran->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(SettlesAtMost(threads, SpareThreads::kMostIdle));
}

}  // namespace
}  // namespace ktv
