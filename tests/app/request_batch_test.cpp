// A batch of requests hands its answers over without copying them, and a
// worker still running after a cancel and the hand-over writes only into a
// place of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "app/catalogue/request_batch.h"

namespace ktv {
namespace {

// An answer that counts how often it is copied: a search's answer holds its
// whole page.
struct CountedAnswer {
  static inline std::atomic<int> copies{0};
  int value = -1;
  CountedAnswer() = default;
  explicit CountedAnswer(int v) : value(v) {}
  CountedAnswer(const CountedAnswer& other) : value(other.value) { ++copies; }
  CountedAnswer& operator=(const CountedAnswer& other) {
    value = other.value;
    ++copies;
    return *this;
  }
  CountedAnswer(CountedAnswer&&) = default;
  CountedAnswer& operator=(CountedAnswer&&) = default;
};

using CountedBatch = RequestBatch<CountedAnswer>;

void WaitUntilNoneAlive(const AliveCount& alive) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (alive->load() > 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(alive->load(), 0);
}

TEST(RequestBatch, AnswersComeInTheItemsOrderWithoutACopy) {
  CountedAnswer::copies = 0;
  const AliveCount alive = std::make_shared<std::atomic<int>>(0);
  const auto batch = CountedBatch::Start(
      Catalogue{}, {Text("3"), Text("1"), Text("4"), Text("1"), Text("5")}, 3, alive,
      [](const Catalogue&, const Text& item, RequestCancel&) { return CountedAnswer(std::stoi(item.str())); });
  for (std::size_t ended = 0; ended < batch->Size();) ended = batch->WaitPast(ended);
  WaitUntilNoneAlive(alive);

  const std::vector<CountedAnswer> answers = batch->TakeAnswers();
  ASSERT_EQ(answers.size(), 5u);
  const int expected[] = {3, 1, 4, 1, 5};
  for (std::size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(answers[i].value, expected[i]) << i;
  EXPECT_EQ(CountedAnswer::copies.load(), 0);
}

TEST(RequestBatch, AWorkerThatEndsAfterTheHandOverWritesIntoItsOwnPlace) {
  // Item "slow" ignores the cancel, as a request the transport holds does.
  auto release = std::make_shared<std::promise<void>>();
  const std::shared_future<void> released = release->get_future().share();
  auto started = std::make_shared<std::promise<void>>();
  const AliveCount alive = std::make_shared<std::atomic<int>>(0);
  const auto batch = CountedBatch::Start(
      Catalogue{}, {Text("7"), Text("slow")}, 1, alive,
      [released, started](const Catalogue&, const Text& item, RequestCancel&) {
        if (item.str() != "slow") return CountedAnswer(7);
        started->set_value();
        released.wait();
        return CountedAnswer(8);
      });
  started->get_future().wait();
  batch->Cancel();
  const std::vector<CountedAnswer> answers = batch->TakeAnswers();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].value, 7);
  EXPECT_EQ(answers[1].value, -1);
  EXPECT_EQ(batch->Answered(), (std::vector<bool>{true, false}));

  release->set_value();
  WaitUntilNoneAlive(alive);
  EXPECT_EQ(batch->Ended(), 2u);
  EXPECT_EQ(batch->Answered(), (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace ktv
