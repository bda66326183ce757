// Many requests of one kind, a few at a time: the detail pages of selected
// rows, the searches of a song list. Each worker thread takes the next item
// not yet asked for; each answer has its own place, in the items' order.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "app/catalogue/catalogue.h"
#include "text/text.h"
#include "web/request_cancel.h"

namespace ktv {

// Requests whose work has not ended, abandoned ones included. Shared, so a
// request that outlives its owner still counts itself out.
using AliveCount = std::shared_ptr<std::atomic<int>>;

template <class Answer, class Item = Text>
class RequestBatch {
 public:
  using Ask = std::function<Answer(const Catalogue&, const Item&, RequestCancel&)>;

  // Asks `ask` for every item, at most `inFlight` at once, each worker on a
  // detached thread of its own: a worker whose request the transport holds
  // after a cancel runs on to its end by itself, owning what it touches.
  // The batch lives as long as its owner or its last worker.
  static std::shared_ptr<RequestBatch> Start(const Catalogue& catalogue, std::vector<Item> items,
                                             int inFlight, AliveCount alive, Ask ask) {
    auto batch = std::make_shared<RequestBatch>(catalogue, std::move(items), std::move(ask));
    const std::size_t workers =
        std::min(batch->items_.size(), static_cast<std::size_t>(inFlight < 1 ? 1 : inFlight));
    for (std::size_t w = 0; w < workers; ++w) {
      ++*alive;
      std::thread([batch, alive] {
        batch->Work();
        --*alive;
      }).detach();
    }
    return batch;
  }

  // From any thread: items not yet started never are, running requests are
  // cancelled, and waiting ends.
  void Cancel() {
    const std::lock_guard<std::mutex> lock(mutex_);
    CancelLocked();
  }
  bool Cancelled() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return cancelled_;
  }
  std::size_t Size() const { return items_.size(); }
  std::size_t Ended() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
  }
  // Blocks until more than `ended` requests have ended, all have, or the
  // batch was cancelled; returns how many have ended.
  std::size_t WaitPast(std::size_t ended) const {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return Past(ended); });
    return ended_;
  }
  // The same, blocking no longer than `most`.
  std::size_t WaitPast(std::size_t ended, std::chrono::steady_clock::duration most) const {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, most, [&] { return Past(ended); });
    return ended_;
  }
  // Each item's answer, in the order of the items, handed over (a search's
  // page is not copied); once all have ended, or after a cancel, when a
  // worker still running writes into a fresh place of its own.
  std::vector<Answer> TakeAnswers() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Answer> taken(answers_.size());
    taken.swap(answers_);
    return taken;
  }
  // Tells `enough` of every request that ended and every one that ends from
  // now, in the order they ended, each once, as it ends: on the worker's
  // thread, before that worker takes the next item. Once it returns true,
  // the batch stops as Cancel() stops it. Called under the batch's lock: it
  // must be quick and must not call the batch. Before TakeAnswers only.
  using Enough = std::function<bool(const Answer& answer, bool answered)>;
  void StopWhen(Enough enough) {
    const std::lock_guard<std::mutex> lock(mutex_);
    enough_ = std::move(enough);
    for (const std::size_t item : endOrder_) {
      if (!cancelled_ && enough_(answers_[item], answered_[item])) CancelLocked();
    }
  }
  // Whether item i's request ended with an answer (false for an item never
  // asked, or one cancelled on the way).
  std::vector<bool> Answered() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return answered_;
  }

  RequestBatch(const Catalogue& catalogue, std::vector<Item> items, Ask ask)  // use Start
      : catalogue_(std::make_unique<Catalogue>(catalogue)),
        items_(std::move(items)),
        ask_(std::move(ask)),
        answers_(items_.size()),
        answered_(items_.size(), false) {
    endOrder_.reserve(items_.size());
  }
  RequestBatch(const RequestBatch&) = delete;
  RequestBatch& operator=(const RequestBatch&) = delete;

 private:
  void CancelLocked() {
    cancelled_ = true;
    for (const auto& cancel : running_) cancel->Cancel();
    changed_.notify_all();
  }
  bool Past(std::size_t ended) const {
    return ended_ > ended || ended_ >= items_.size() || cancelled_;
  }
  void Work() {
    while (true) {
      std::size_t index = 0;
      auto cancel = std::make_shared<RequestCancel>();
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (cancelled_ || next_ >= items_.size()) return;
        index = next_++;
        running_.push_back(cancel);
      }
      Answer answer = ask_(*catalogue_, items_[index], *cancel);
      const std::lock_guard<std::mutex> lock(mutex_);
      std::erase(running_, cancel);
      answers_[index] = std::move(answer);
      answered_[index] = !cancel->Cancelled();
      endOrder_.push_back(index);
      ++ended_;
      if (enough_ && !cancelled_ && enough_(answers_[index], answered_[index])) CancelLocked();
      changed_.notify_all();
    }
  }

  const std::unique_ptr<Catalogue> catalogue_;
  const std::vector<Item> items_;
  const Ask ask_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::size_t next_ = 0;
  std::size_t ended_ = 0;
  bool cancelled_ = false;
  std::vector<Answer> answers_;
  std::vector<bool> answered_;
  std::vector<std::size_t> endOrder_;  // the items, in the order their requests ended
  Enough enough_;
  std::vector<std::shared_ptr<RequestCancel>> running_;
};

}  // namespace ktv
