// When the window shows that a request runs: only once it has run
// kBusyShownAfterMs (取消 on the search button, the busy cursor), and the
// list emptied for it is held from painting until then, so a quick answer's
// rows are painted once, over the old ones. The front-ends draw; this decides.
#pragma once

namespace ktv {

// What a front-end does for the policy.
class BusyLook {
 public:
  virtual ~BusyLook() = default;
  // Starts the one-shot timer that calls BusyPolicy::OnTimer after `ms`, or
  // stops it; stopping a timer that does not run does nothing.
  virtual void RunBusyTimer(bool run, int ms) = 0;
  // 取消 and the busy cursor, or 搜索 and the arrow.
  virtual void ShowBusyLook(bool shown) = 0;
  // Stops the results list painting, or lets it paint again (all of it).
  virtual void HoldListPainting(bool held) = 0;
};

class BusyPolicy {
 public:
  explicit BusyPolicy(BusyLook& look) : look_(look) {}
  BusyPolicy(const BusyPolicy&) = delete;
  BusyPolicy& operator=(const BusyPolicy&) = delete;

  // MainWindow::SetBusy: a request starts or has ended.
  void SetBusy(bool busy);
  // The timer has fired.
  void OnTimer();
  // The list is about to be emptied: held, when a young request empties
  // rows that are shown.
  void BeforeRowsDeleted(bool rowsShown);
  // New rows are in the list: it paints again.
  void AfterRowsSet() { ReleaseList(); }

  bool Busy() const { return busy_; }
  bool Shown() const { return shown_; }

 private:
  void Show(bool shown);
  void ReleaseList();

  BusyLook& look_;
  bool busy_ = false;
  bool shown_ = false;
  bool listHeld_ = false;
};

}  // namespace ktv
