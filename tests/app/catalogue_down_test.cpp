// Telling a catalogue that is down from titles that fail: which failures are
// the catalogue's, and what makes a run of them.
#include <gtest/gtest.h>

#include <vector>

#include "app/catalogue/catalogue_down.h"

namespace ktv {
namespace {

// A status for a request the catalogue answered with this HTTP code; the two fields after the code
// stay 0 and -1.
RequestStatus Answer(int http) { return {RequestOutcome::Answered, http, 0, -1}; }
// A status for a request that got no answer, so its HTTP code is 0.
RequestStatus Failure(RequestOutcome outcome) { return {outcome, 0, 0, -1}; }

// 5xx answers and every transport failure listed count against the catalogue; 2xx and 4xx answers,
// and cancelled, unsafe-input or too-large requests, say nothing about whether it is up.
TEST(CatalogueDown, TheCataloguesFailuresAndTheTitles) {
  for (const RequestStatus& down :
       {Answer(500), Answer(503), Failure(RequestOutcome::ConnectionRefused),
        Failure(RequestOutcome::ConnectionLost), Failure(RequestOutcome::TimedOut),
        Failure(RequestOutcome::HostNotFound), Failure(RequestOutcome::Busy),
        Failure(RequestOutcome::ProxyLogin), Failure(RequestOutcome::Failed)}) {
    // The outcome is printed as its number, since the enum has no printer of its own.
    EXPECT_TRUE(FailsAsDown(down)) << static_cast<int>(down.outcome) << " " << down.httpStatus;
  }
  for (const RequestStatus& answered :
       {Answer(200), Answer(404), Answer(400), Failure(RequestOutcome::Cancelled),
        Failure(RequestOutcome::UnsafeInput), Failure(RequestOutcome::TooLarge)}) {
    EXPECT_FALSE(FailsAsDown(answered)) << static_cast<int>(answered.outcome);
  }
}

// Down is reported after five failures in a row; an answered request between them starts the count
// again, while a step taken with answered false is skipped. So the cancelled case counts 2 + 3 = 5
// and is down, and the nothing-found case counts only 4 after its answer.
TEST(CatalogueDown, ARunOfFailuresWithNoAnswerBetween) {
  const RequestStatus refused = Failure(RequestOutcome::ConnectionRefused);
  const RequestStatus lost = Failure(RequestOutcome::ConnectionLost);
  struct Step {
    RequestStatus status;
    bool answered;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool down;
  } const cases[] = {
      {"five failures", {{refused, true}, {refused, true}, {refused, true}, {refused, true},
                         {lost, true}}, true},
      {"four", {{refused, true}, {refused, true}, {refused, true}, {refused, true}}, false},
      {"an answer between",
       {{refused, true}, {refused, true}, {refused, true}, {refused, true}, {Answer(200), true},
        {refused, true}, {refused, true}, {refused, true}, {refused, true}}, false},
      {"nothing found is an answer too",
       {{refused, true}, {refused, true}, {Answer(200), true}, {refused, true}, {refused, true},
        {refused, true}, {refused, true}}, false},
      {"a cancelled request counts for nothing",
       {{refused, true}, {refused, true}, {Answer(200), false}, {refused, true}, {refused, true},
        {refused, true}}, true},
  };
  for (const Case& c : cases) {
    DownWatch watch;
    for (const Step& step : c.steps) watch.Take(step.status, step.answered);
    const std::optional<RequestStatus> down = watch.Down();
    EXPECT_EQ(down.has_value(), c.down) << c.name;
    if (down) {
      // The status Down returns is that of the last failure in the run, so "five failures" reports
      // ConnectionLost, not ConnectionRefused.
      EXPECT_EQ(down->outcome, c.steps.back().status.outcome) << c.name;
    }
  }
}

}  // namespace
}  // namespace ktv
