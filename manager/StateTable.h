// What the window shows for a state of the service: the text in the edit box
// and taskbar title, and which of the six action buttons are enabled. Every
// poll applies a whole row, so the window can never show a stale mix.
//
// Plain C++ only: this compiles natively for the unit tests as well.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The six action buttons, in the order of ButtonStates.
enum ActionButton : std::size_t { kInstallButton, kUninstallButton, kStartButton, kStopButton, kPauseButton,
                                  kResumeButton, kActionButtonCount };

using ButtonStates = std::array<bool, kActionButtonCount>;

struct StateView {
  std::string_view text;
  ButtonStates enabled;
};

// True for the seven states the SCM reports for a service (1 STOPPED to
// 7 PAUSED). Any other code means the window could not query the service.
bool IsServiceStateCode(std::uint32_t code);

// The row for a state code. For a code that is no SCM state, registered says
// whether the SCM lists a service of our display name: "UNDEFINED" (listed,
// but not queryable through our handle) or "NOT INSTALLED".
StateView StateViewOf(std::uint32_t code, bool registered);
