/*
 * Turns a requested state into a numbered status report and maps a control request to the states
 * to report. Next keeps the last state and checkpoint, so every report must pass through one
 * TStatusReports in sending order.
 */
#include "ServiceStates.h"

namespace {

bool IsPending(std::uint32_t state) {
  return state == ServiceState::kStartPending || state == ServiceState::kStopPending ||
         state == ServiceState::kContinuePending || state == ServiceState::kPausePending;
}

}  // namespace

TStatusReport TStatusReports::Next(std::uint32_t state) {
  // START_PENDING, START_PENDING, RUNNING gives checkpoints 0, 1, 0; a repeated non-pending state
  // stays at 0.
  checkPoint_ = (state == last_ && IsPending(state)) ? checkPoint_ + 1 : 0;
  last_ = state;
  TStatusReport report;
  report.CurrentState = state;
  report.ControlsAccepted = state == ServiceState::kStartPending ? 0 : kAcceptedControls;
  report.CheckPoint = checkPoint_;
  return report;
}

TControlAction ActionForControl(std::uint32_t code, std::uint32_t current, bool stopping) {
  switch (code) {
    case ServiceControl::kStop:
    case ServiceControl::kShutdown:
      return {{ServiceState::kStopPending}, true};
    case ServiceControl::kPause:
      if (stopping) return {};
      return {{ServiceState::kPausePending, ServiceState::kPaused}, false};
    case ServiceControl::kContinue:
      if (stopping) return {};
      return {{ServiceState::kContinuePending, ServiceState::kRunning}, false};
    case ServiceControl::kInterrogate:
      // Interrogate reports the last state again; a repeated pending state advances its
      // checkpoint.
      return {{current}, false};
    default:
      // User-defined codes (128 and up) and anything else: nothing.
      return {};
  }
}
