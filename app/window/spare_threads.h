// Threads kept for the window's requests and waits: work handed over starts
// on a thread that waits idle when there is one, else on a new one, so that
// a request does not pay for a thread's start. Work the window abandons runs
// on to its end by itself and holds only its own thread meanwhile. A few
// threads stay idle (a search's wait and its request); more than that end
// when their work does, so a burst of abandoned work leaves no threads behind.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace ktv {

class SpareThreads {
 public:
  SpareThreads();
  // Idle threads end; busy ones end after their work.
  ~SpareThreads();
  SpareThreads(const SpareThreads&) = delete;
  SpareThreads& operator=(const SpareThreads&) = delete;

  // Starts `work` at once on a thread of its own.
  void Run(std::function<void()> work);

  // Threads alive now, busy or idle.
  int Alive() const;

  static constexpr int kMostIdle = 2;

 private:
  struct Shared {
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> work;
    int idle = 0;
    int alive = 0;
    bool closing = false;
  };
  static void Serve(const std::shared_ptr<Shared>& shared);
  std::shared_ptr<Shared> shared_;
};

}  // namespace ktv
