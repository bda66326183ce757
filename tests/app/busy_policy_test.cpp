// The busy state as a state machine over a fake look: the timer that shows
// it, the list held from painting while a request is young, and the order in
// which they are released. No real time passes: the test fires the timer.
#include "app/window/busy_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/window_layout.h"

namespace ktv {
namespace {

// Records each call as a word: "timer 50", "timer off", "shown", "hidden",
// "held", "released".
class FakeLook : public BusyLook {
 public:
  std::vector<std::string> calls;
  bool timerRuns = false;

  void RunBusyTimer(bool run, int ms) override {
    timerRuns = run;
    calls.push_back(run ? "timer " + std::to_string(ms) : "timer off");
  }
  void ShowBusyLook(bool shown) override { calls.push_back(shown ? "shown" : "hidden"); }
  void HoldListPainting(bool held) override { calls.push_back(held ? "held" : "released"); }
};

using Calls = std::vector<std::string>;

// The steps a window goes through, and what the look is told at each.
enum class Step { Busy, Idle, Timer, Delete, DeleteEmpty, SetRows };

TEST(BusyPolicy, StepsAndWhatTheLookIsTold) {
  const std::string timer = "timer " + std::to_string(layout::kBusyShownAfterMs);
  struct Case {
    const char* name;
    std::vector<Step> steps;
    Calls calls;
    bool shownAfter;
  };
  const Case cases[] = {
      {"quick request: never shown, never held", {Step::Busy, Step::Idle},
       {timer, "timer off"}, false},
      {"quick request emptying the list: held, painted once with its rows",
       {Step::Busy, Step::Delete, Step::SetRows, Step::Idle},
       {timer, "held", "released", "timer off"}, false},
      {"quick request that fails: the old rows come back as they were",
       {Step::Busy, Step::Delete, Step::Idle},
       {timer, "held", "timer off", "released"}, false},
      {"slow request: shown after the delay, the emptied list paints then",
       {Step::Busy, Step::Delete, Step::Timer, Step::SetRows, Step::Idle},
       {timer, "held", "timer off", "released", "shown", "timer off", "hidden"}, false},
      {"still running", {Step::Busy, Step::Timer}, {timer, "timer off", "shown"}, true},
      {"an empty list is not held", {Step::Busy, Step::DeleteEmpty, Step::Idle},
       {timer, "timer off"}, false},
      {"once shown, emptying is painted at once", {Step::Busy, Step::Timer, Step::Delete},
       {timer, "timer off", "shown"}, true},
      {"held once only", {Step::Busy, Step::Delete, Step::Delete, Step::SetRows},
       {timer, "held", "released"}, false},
      {"busy twice is one request", {Step::Busy, Step::Busy, Step::Timer},
       {timer, "timer off", "shown"}, true},
      {"a late timer after the end shows nothing", {Step::Busy, Step::Idle, Step::Timer},
       {timer, "timer off", "timer off"}, false},
      {"idle when idle does nothing", {Step::Idle, Step::Delete, Step::SetRows}, {}, false},
      {"the next request starts afresh",
       {Step::Busy, Step::Timer, Step::Idle, Step::Busy, Step::Delete},
       {timer, "timer off", "shown", "timer off", "hidden", timer, "held"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLook look;
    BusyPolicy policy(look);
    for (const Step step : c.steps) {
      switch (step) {
        case Step::Busy: policy.SetBusy(true); break;
        case Step::Idle: policy.SetBusy(false); break;
        case Step::Timer: policy.OnTimer(); break;
        case Step::Delete: policy.BeforeRowsDeleted(true); break;
        case Step::DeleteEmpty: policy.BeforeRowsDeleted(false); break;
        case Step::SetRows: policy.AfterRowsSet(); break;
      }
    }
    EXPECT_EQ(look.calls, c.calls);
    EXPECT_EQ(policy.Shown(), c.shownAfter);
    EXPECT_FALSE(look.timerRuns && !policy.Busy());  // no timer left running when idle
  }
}

}  // namespace
}  // namespace ktv
