// Threads kept for the window's work; see spare_threads.h.
#include "app/window/spare_threads.h"

#include <thread>
#include <utility>

namespace ktv {

SpareThreads::SpareThreads() : shared_(std::make_shared<Shared>()) {}

SpareThreads::~SpareThreads() {
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->closing = true;
  }
  shared_->wake.notify_all();
}

void SpareThreads::Run(std::function<void()> work) {
  bool idleOne = false;
  {
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    // Each idle thread takes one piece of work; more work than idle threads
    // gets new threads, so nothing waits behind work that blocks.
    idleOne = shared_->idle > static_cast<int>(shared_->work.size());
    shared_->work.push_back(std::move(work));
    if (!idleOne) ++shared_->alive;  // counted before it starts, so Alive() never lags
  }
  if (idleOne) {
    shared_->wake.notify_one();
  } else {
    std::thread([shared = shared_] { Serve(shared); }).detach();
  }
}

int SpareThreads::Alive() const {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->alive;
}

void SpareThreads::Serve(const std::shared_ptr<Shared>& shared) {
  std::unique_lock<std::mutex> lock(shared->mutex);
  while (true) {
    if (!shared->work.empty()) {
      std::function<void()> work = std::move(shared->work.front());
      shared->work.pop_front();
      lock.unlock();
      work();
      work = nullptr;  // what it holds goes before the thread waits again
      lock.lock();
      continue;
    }
    if (shared->closing || shared->idle >= kMostIdle) {
      --shared->alive;
      return;
    }
    ++shared->idle;
    shared->wake.wait(lock, [&] { return !shared->work.empty() || shared->closing; });
    --shared->idle;
  }
}

}  // namespace ktv
