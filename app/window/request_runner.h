// The life of the window's requests: the one gate every event of the window
// passes, the command that runs (busy window), requests and batches run aside
// while the window answers, the wait for room, cancelling and closing.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "app/catalogue/catalogue_client.h"
#include "app/catalogue/catalogue_hold.h"
#include "app/catalogue/request_batch.h"
#include "app/window/main_window.h"
#include "app/window/spare_threads.h"
#include "text/text.h"

namespace ktv {

class RequestCancel;

class RequestRunner {
 public:
  // What reaches the gate from the window.
  enum class Event {
    Command,  // anything that would start a command or change the list
    Button,   // the search button: reads "取消" while a request runs
    Enter,    // Enter in the search box
    Escape,
    Close,    // the window was asked to close
  };
  enum class Verdict {
    Run,        // the event goes ahead (for Close: the window closes now)
    Refused,    // a command runs; the event is dropped
    Cancelled,  // the request (or wait) in flight was cancelled instead
  };
  // How a request, a batch or a wait ended.
  enum class End { Done, Cancelled, Closing };
  // What a running command is.
  enum class Kind { Other, Search };

  RequestRunner();
  ~RequestRunner();
  RequestRunner(const RequestRunner&) = delete;
  RequestRunner& operator=(const RequestRunner&) = delete;

  // The one gate: whether `event` may run now, and what it does otherwise.
  // While a command runs every command is refused; the button and Esc
  // cancel the request in flight; Enter during a plain search cancels it
  // and has the search run again for the box's text; a close cancels it and
  // waits for the command to unwind (CloseDue).
  Verdict Admit(MainWindow& window, Event event);

  // Marks a command as running (busy window) for its whole extent.
  class Scope {
   public:
    Scope(RequestRunner& runner, MainWindow& window, Kind kind = Kind::Other);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    RequestRunner& runner_;
    MainWindow& window_;
  };

  // The catalogue's pause the waits count down.
  void WatchHold(std::shared_ptr<CatalogueHold> hold) { hold_ = std::move(hold); }

  // Says `saying`, then waits (answering) while `needed` more requests would
  // make more than kMostRequestsAlive; says `saying` again once there is
  // room. Cancelled says 已取消; Closing says nothing.
  End Begin(MainWindow& window, const Text& saying, int needed = 1);

  // Runs `work` aside while the window answers and `saying` is on the status
  // line. The work gets the request's cancel and writes only into what it
  // owns (captured by value). Unless Done, whatever it produced is dropped.
  End RunRequest(MainWindow& window, const Text& saying, std::function<void(RequestCancel&)> work);

  // How many requests a batch may have in flight now: at most `most`, and
  // no more than the alive limit leaves room for.
  int BatchRoom(int most) const { return std::min(most, kMostRequestsAlive - alive_->load()); }
  const AliveCount& Alive() const { return alive_; }

  // Waits (answering) for every request of `batch` to end; the status line
  // says progress(ended) as they do, or counts the catalogue's pause down.
  template <class Batch>
  End AwaitBatch(MainWindow& window, const std::shared_ptr<Batch>& batch,
                 const std::function<Text(int)>& progress);

  // True once, then false: Enter asked the search that ran to run again.
  bool TakeSearchAgain() { return std::exchange(searchAgain_, false); }
  // True once, after every event handed on, when a close that had to wait
  // for a command to unwind may happen now.
  bool CloseDue();
  bool CommandRunning() const { return activity_.command; }
  bool RequestsStillRunning() const { return alive_->load() > 0; }
  int RequestsAlive() const { return alive_->load(); }
  SpareThreads& Threads() { return *threads_; }

 private:
  // What runs now. Only the window's thread reads or writes it.
  struct Activity {
    bool command = false;          // a command has not yet returned
    std::function<void()> cancel;  // ends the request (or wait) in flight, if any
    Kind kind = Kind::Other;
    bool closing = false;          // the window was asked to close
  };
  using Clock = std::chrono::steady_clock;
  bool AwaitAside(MainWindow& window, const Text& saying, int& shown,
                  std::function<bool(Clock::duration)> over, std::function<void()> first = nullptr);
  void CancelRequest(MainWindow& window);
  End EndOf(bool cancelled) const;

  Activity activity_;
  bool searchAgain_ = false;
  bool closePending_ = false;
  std::shared_ptr<CatalogueHold> hold_ = std::make_shared<CatalogueHold>();
  AliveCount alive_;
  // Shared: a request's start may come after the window has gone.
  std::shared_ptr<SpareThreads> threads_ = std::make_shared<SpareThreads>();
};

template <class Batch>
RequestRunner::End RequestRunner::AwaitBatch(MainWindow& window, const std::shared_ptr<Batch>& batch,
                                             const std::function<Text(int)>& progress) {
  activity_.cancel = [batch] { batch->Cancel(); };
  std::size_t ended = 0;
  int shown = 0;
  while (ended < batch->Size() && !batch->Cancelled() && !activity_.closing) {
    AwaitAside(window, progress(static_cast<int>(ended)), shown,
               [batch, ended](Clock::duration most) {
                 return batch->WaitPast(ended, most) > ended || batch->Cancelled();
               });
    const std::size_t now = batch->Ended();
    // The countdown stays until the pause has passed.
    if (now != ended && shown == 0 && !batch->Cancelled() && now < batch->Size()) {
      window.SetStatusText(progress(static_cast<int>(now)));
    }
    ended = now;
  }
  activity_.cancel = nullptr;
  return EndOf(batch->Cancelled());
}

}  // namespace ktv
