// What the service tells the SCM: the state of each report, the controls it
// accepts, the checkpoint, and which states a control request passes through.
//
// Plain C++ only: compiled natively for the unit tests as well.
#pragma once

#include <cstdint>
#include <vector>

// SERVICE_* states, controls and accepted-control bits as the SCM numbers them.
namespace ServiceState {
inline constexpr std::uint32_t kStopped = 1;
inline constexpr std::uint32_t kStartPending = 2;
inline constexpr std::uint32_t kStopPending = 3;
inline constexpr std::uint32_t kRunning = 4;
inline constexpr std::uint32_t kContinuePending = 5;
inline constexpr std::uint32_t kPausePending = 6;
inline constexpr std::uint32_t kPaused = 7;
}  // namespace ServiceState

namespace ServiceControl {
inline constexpr std::uint32_t kStop = 1;
inline constexpr std::uint32_t kPause = 2;
inline constexpr std::uint32_t kContinue = 3;
inline constexpr std::uint32_t kInterrogate = 4;
inline constexpr std::uint32_t kShutdown = 5;
}  // namespace ServiceControl

// Stop, pause and continue, and shutdown: every report except START_PENDING
// offers them.
inline constexpr std::uint32_t kAcceptedControls = 0x1 | 0x2 | 0x4;
// The SCM may wait this long for the next report of a pending state.
inline constexpr std::uint32_t kWaitHintMs = 5000;

struct TStatusReport {
  std::uint32_t CurrentState = 0;
  std::uint32_t ControlsAccepted = 0;
  std::uint32_t CheckPoint = 0;
  std::uint32_t WaitHint = kWaitHintMs;
};

// Numbers the reports: the checkpoint is 0 for a state that differs from the
// previous report and one more when the same pending state comes again.
class TStatusReports {
 public:
  TStatusReport Next(std::uint32_t state);
  // The state of the last report; 0 before the first.
  std::uint32_t Current() const { return last_; }

 private:
  std::uint32_t last_ = 0;
  std::uint32_t checkPoint_ = 0;
};

struct TControlAction {
  std::vector<std::uint32_t> Reports;  // the states to report, in order
  bool Terminate = false;              // the service thread is to end
};

// How the service thread carries out one control request. current is the
// state last reported; stopping is true once a stop or shutdown was taken.
// After a stop, pause and continue are ignored: a stopping service never
// reports itself running or paused again.
TControlAction ActionForControl(std::uint32_t code, std::uint32_t current, bool stopping);
