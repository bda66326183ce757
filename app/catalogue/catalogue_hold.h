// The pause a catalogue asked for (429 or 503 with Retry-After): shared by
// every copy of a Catalogue, so every request of the run to it waits until
// the pause has passed, not only the one that was answered.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace ktv {

class RequestCancel;

// A request asks again at most this often after a 429 or 503, and never
// waits longer than this for its turn: past it, it fails at once.
inline constexpr int kMostRetries = 3;
inline constexpr std::chrono::seconds kMostRetryWait{60};

class CatalogueHold {
 public:
  using Clock = std::chrono::steady_clock;
  // Told, once for each pause, when the first request starts to wait it out:
  // the whole seconds it has yet to wait. Called on that request's thread.
  using WaitBegun = std::function<void(int seconds)>;

  explicit CatalogueHold(WaitBegun onWait = {});
  CatalogueHold(const CatalogueHold&) = delete;
  CatalogueHold& operator=(const CatalogueHold&) = delete;

  // From any thread: no request goes out before `wait` from now has passed
  // (a pause that ends later already stays as it is). `httpStatus` is the
  // answer that asked, named by a request that will not wait that long.
  void HoldFor(std::chrono::seconds wait, int httpStatus);
  // The time left, zero when nothing is held; in whole seconds rounded up,
  // as a countdown shows it.
  Clock::duration Left() const;
  int SecondsLeft() const;

  struct Waited {
    enum class End { Passed, Cancelled, TooLong } end = End::Passed;
    int httpStatus = 0;  // TooLong: the answer that asked for the pause
    int seconds = 0;     // TooLong: what is left of it
  };
  // Blocks until the pause has passed or `cancel` is cancelled. A pause with
  // more than kMostRetryWait left is not waited for: TooLong, at once.
  Waited WaitOut(const RequestCancel& cancel);

 private:
  const WaitBegun onWait_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  Clock::time_point until_{};
  int httpStatus_ = 0;
  bool told_ = true;  // the pause until_ has been told of
};

}  // namespace ktv
