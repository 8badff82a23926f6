// The status reports the SCM sees, and how control requests move the state.
#include <gtest/gtest.h>

#include "ServiceStates.h"

namespace {

using namespace ServiceState;

// One TStatusReports object is driven through a whole service life, so each row depends on the
// state the row before left behind. The check point becomes 1 only when the same pending state is
// reported twice in a row (start pending, stop pending). The repeated kRunning stays at 0.
// Accepted controls are 0 only while starting, and the same value from kRunning on, including the
// stop states.
TEST(ServiceStates, ReportsCountCheckpointsOnlyForARepeatedPendingState) {
  TStatusReports reports;
  struct {
    std::uint32_t state;
    std::uint32_t accepted;
    std::uint32_t checkPoint;
  } expected[] = {
      {kStartPending, 0, 0},     // service main
      {kStartPending, 0, 1},     // service thread, again
      {kRunning, 7, 0},          //
      {kRunning, 7, 0},          // interrogate: the same state, not pending
      {kPausePending, 7, 0},     //
      {kPaused, 7, 0},           //
      {kContinuePending, 7, 0},  //
      {kRunning, 7, 0},          //
      {kStopPending, 7, 0},      //
      {kStopPending, 7, 1},      // a second stop request
      {kStopped, 7, 0},          //
  };
  // The rows must keep this order; reordering them changes which reports count as repeats.
  for (const auto& e : expected) {
    // Next returns the report and also makes the given state current, which the last check of each
    // row confirms.
    const TStatusReport report = reports.Next(e.state);
    EXPECT_EQ(report.CurrentState, e.state);
    EXPECT_EQ(report.ControlsAccepted, e.accepted) << e.state;
    EXPECT_EQ(report.CheckPoint, e.checkPoint) << e.state;
    // The wait hint is the same for every state, pending or not.
    EXPECT_EQ(report.WaitHint, 5000u);
    EXPECT_EQ(reports.Current(), e.state);
  }
}

// Each case calls ActionForControl on its own, with the current state and the stopping flag passed
// in, so the cases do not depend on each other. Stop and shutdown give one kStopPending report and
// ask to terminate. Pause and continue report the pending state and then the target, even when
// already there. Codes it does not handle give no report.
TEST(ServiceStates, ControlRequests) {
  using V = std::vector<std::uint32_t>;
  struct {
    const char* name;
    std::uint32_t code;
    std::uint32_t current;
    // True means a stop is already under way. Pause and continue are then ignored, while
    // interrogate and a further stop still report kStopPending.
    bool stopping;
    V reports;
    bool terminate;
  } cases[] = {
      {"stop", ServiceControl::kStop, kRunning, false, V{kStopPending}, true},
      {"stop while paused", ServiceControl::kStop, kPaused, false, V{kStopPending}, true},
      {"shutdown", ServiceControl::kShutdown, kRunning, false, V{kStopPending}, true},
      {"pause", ServiceControl::kPause, kRunning, false, V{kPausePending, kPaused}, false},
      {"pause while paused", ServiceControl::kPause, kPaused, false, V{kPausePending, kPaused}, false},
      {"continue", ServiceControl::kContinue, kPaused, false, V{kContinuePending, kRunning}, false},
      {"continue while running", ServiceControl::kContinue, kRunning, false, V{kContinuePending, kRunning}, false},
      {"interrogate", ServiceControl::kInterrogate, kPaused, false, V{kPaused}, false},
      {"user code 128", 128, kRunning, false, V{}, false},
      {"unknown code 6", 6, kRunning, false, V{}, false},
      {"pause after a stop", ServiceControl::kPause, kStopPending, true, V{}, false},
      {"continue after a stop", ServiceControl::kContinue, kStopPending, true, V{}, false},
      {"interrogate after a stop", ServiceControl::kInterrogate, kStopPending, true, V{kStopPending}, false},
      {"stop after a stop", ServiceControl::kStop, kStopPending, true, V{kStopPending}, true},
  };
  for (const auto& c : cases) {
    // The whole report vector is compared, so the order of the reports matters as well as their
    // count.
    const TControlAction action = ActionForControl(c.code, c.current, c.stopping);
    EXPECT_EQ(action.Reports, c.reports) << c.name;
    EXPECT_EQ(action.Terminate, c.terminate) << c.name;
  }
}

}  // namespace
