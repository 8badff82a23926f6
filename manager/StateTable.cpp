#include "StateTable.h"

namespace {

constexpr bool on = true;
constexpr bool off = false;

//                                        Install Uninstall Start Stop Pause Resume
constexpr StateView kStates[] = {
    /* 1 */ {"STOPPED",          {off, on,  on,  off, off, off}},
    /* 2 */ {"START_PENDING",    {off, off, off, off, off, off}},
    /* 3 */ {"STOP_PENDING",     {off, off, off, off, off, off}},
    /* 4 */ {"RUNNING",          {off, off, off, on,  on,  off}},
    /* 5 */ {"CONTINUE_PENDING", {off, off, off, off, off, off}},
    /* 6 */ {"PAUSE_PENDING",    {off, off, off, off, off, off}},
    /* 7 */ {"PAUSED",           {off, off, off, on,  off, on}},
};

// Registered, but the window holds no usable handle: nothing it could do
// would work, so nothing is offered.
constexpr StateView kUndefined = {"UNDEFINED", {off, off, off, off, off, off}};
constexpr StateView kNotInstalled = {"NOT INSTALLED", {on, off, off, off, off, off}};

}  // namespace

bool IsServiceStateCode(std::uint32_t code) { return code >= 1 && code <= 7; }

StateView StateViewOf(std::uint32_t code, bool registered) {
  if (IsServiceStateCode(code)) return kStates[code - 1];
  return registered ? kUndefined : kNotInstalled;
}
