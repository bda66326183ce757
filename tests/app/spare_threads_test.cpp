// The window's spare threads: an idle thread is used again, and work that
// blocks never holds up the work handed over after it.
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

}  // namespace
}  // namespace ktv
