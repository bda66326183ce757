// The window's requests in flight: the gate, the busy scope, one request or
// a batch run aside, the wait for room, cancelling and closing.
//
// A request runs on a thread of its own while the window keeps answering
// (MainWindow::RunAside, a nested message loop in the front-ends), so each
// command stays one straight piece of code. Events that arrive meanwhile
// pass the gate, which only cancels the request or notes what to do next; no
// second command starts while one runs. While the catalogue's pause holds
// the request, the wait aside comes back each second, so the status line
// can count it down.
#include "app/window/request_runner.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/words/status_texts.h"
#include "web/request_cancel.h"

namespace ktv {
namespace {

using Clock = std::chrono::steady_clock;
// How long a wait aside blocks before it looks at the catalogue's pause again.
constexpr std::chrono::milliseconds kHoldLook{100};

// A request's end, as a wait aside sees it.
class Ending {
 public:
  void Set() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    changed_.notify_all();
  }
  bool WaitFor(Clock::duration most) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, most, [this] { return ended_; });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool ended_ = false;
};

// On the aside thread: blocks until `over` (given how long it may block)
// says the work has ended, true, or the pause shows another number of
// seconds than `shown`, false.
bool WaitForEndOrTick(const CatalogueHold& hold, int shown,
                      const std::function<bool(Clock::duration)>& over) {
  while (hold.SecondsLeft() == shown) {
    if (over(kHoldLook)) return true;
  }
  return false;
}

}  // namespace

RequestRunner::RequestRunner() : alive_(std::make_shared<std::atomic<int>>(0)) {}

RequestRunner::~RequestRunner() = default;

RequestRunner::Verdict RequestRunner::Admit(MainWindow& window, Event event) {
  switch (event) {
    case Event::Command:
      return activity_.command ? Verdict::Refused : Verdict::Run;
    case Event::Button:
      if (activity_.cancel) break;
      return activity_.command ? Verdict::Refused : Verdict::Run;
    case Event::Enter:
      if (activity_.cancel && activity_.kind == Kind::Search) {
        searchAgain_ = true;
        break;
      }
      return activity_.command ? Verdict::Refused : Verdict::Run;
    case Event::Escape:
      if (!activity_.cancel) return Verdict::Refused;
      searchAgain_ = false;
      break;
    case Event::Close:
      if (!activity_.command) return Verdict::Run;
      activity_.closing = true;
      closePending_ = true;
      break;
  }
  CancelRequest(window);
  return Verdict::Cancelled;
}

RequestRunner::Scope::Scope(RequestRunner& runner, MainWindow& window, Kind kind)
    : runner_(runner), window_(window) {
  runner_.activity_.command = true;
  runner_.activity_.kind = kind;
  runner_.searchAgain_ = false;
  window_.SetBusy(true);
}

RequestRunner::Scope::~Scope() {
  // A window that is closing is left as it is; it goes next.
  if (!runner_.activity_.closing) window_.SetBusy(false);
  runner_.activity_ = Activity();
}

RequestRunner::End RequestRunner::EndOf(bool cancelled) const {
  if (activity_.closing) return End::Closing;
  return cancelled ? End::Cancelled : End::Done;
}

// One wait aside, `first` run first on its thread: back when `over` says the
// work has ended (true), when the window stops waiting, or when the
// catalogue's pause shows another number of seconds than `shown`. The status
// line then counts the pause down, or says `saying` again once it has passed.
bool RequestRunner::AwaitAside(MainWindow& window, const Text& saying, int& shown,
                               std::function<bool(Clock::duration)> over,
                               std::function<void()> first) {
  auto ended = std::make_shared<std::atomic<bool>>(false);
  window.RunAside([hold = hold_, shown, over = std::move(over), first = std::move(first), ended] {
    if (first) first();
    ended->store(WaitForEndOrTick(*hold, shown, over));
  });
  if (ended->load()) return true;
  const int left = hold_->SecondsLeft();
  if (left != shown && !activity_.closing) {
    window.SetStatusText(left > 0 ? status::BusyRetrying(left) : saying);
    shown = left;
  }
  return false;
}

RequestRunner::End RequestRunner::RunRequest(MainWindow& window, const Text& saying,
                                             std::function<void(RequestCancel&)> work) {
  auto cancel = std::make_shared<RequestCancel>();
  auto ending = std::make_shared<Ending>();
  activity_.cancel = [cancel] { cancel->Cancel(); };
  ++*alive_;
  // The request gets a thread of its own (a spare one), started by the first
  // wait aside: the waits come back each second of a pause, the request goes
  // on. Work the window hands aside but has not begun (a transport that holds
  // it) starts no request until it begins.
  std::function<void()> start = [cancel, ending, alive = alive_, threads = threads_,
                                 work = std::move(work)] {
    threads->Run([cancel, ending, alive, work] {
      work(*cancel);
      ending->Set();
      --*alive;
    });
  };
  const auto over = [ending](Clock::duration most) { return ending->WaitFor(most); };
  int shown = 0;
  while (!AwaitAside(window, saying, shown, over, std::exchange(start, nullptr)) &&
         !cancel->Cancelled() && !activity_.closing) {
  }
  activity_.cancel = nullptr;
  return EndOf(cancel->Cancelled());
}

RequestRunner::End RequestRunner::Begin(MainWindow& window, const Text& saying, int needed) {
  window.SetStatusText(saying);
  if (alive_->load() + needed <= kMostRequestsAlive) return End::Done;
  window.SetStatusText(status::WaitingForRequests());
  auto stop = std::make_shared<std::atomic<bool>>(false);
  activity_.cancel = [stop] { stop->store(true); };
  while (alive_->load() + needed > kMostRequestsAlive && !stop->load() && !activity_.closing) {
    window.RunAside([stop, alive = alive_, needed] {
      while (alive->load() + needed > kMostRequestsAlive && !stop->load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  activity_.cancel = nullptr;
  const End end = EndOf(stop->load());
  if (end == End::Cancelled) window.SetStatusText(status::Cancelled());
  if (end == End::Done) window.SetStatusText(saying);
  return end;
}

void RequestRunner::CancelRequest(MainWindow& window) {
  if (!activity_.cancel) return;
  activity_.cancel();
  // The transfer usually ends at once; where the transport cannot end a
  // blocked call (Wine), the window does not wait for it.
  window.StopWaiting();
}

bool RequestRunner::CloseDue() {
  if (!closePending_ || activity_.command) return false;
  closePending_ = false;
  return true;
}

}  // namespace ktv
