// Asking the running service for a snapshot (Windows only): create
// C:\Tmp\SaveSnapshot.req, see the service's sweep remove it, wait for the
// snapshot file it writes in the same tick, and read that file whole.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace snapshot {

struct RequestTimes {
  DWORD sweepMs = 5000;  // the service sweeps every 100 ms; this long means it is not running
  DWORD writeMs = 3000;  // after the sweep, per request
  int attempts = 3;      // a request created between a tick's test and its sweep goes unanswered
};

struct RequestResult {
  std::string bytes;  // the new snapshot file
  std::string error;  // empty on success
};

RequestResult RequestSnapshot(const RequestTimes& times = {});

// Text of the system's ANSI code page as UTF-8.
std::string AnsiToUtf8(std::string_view text);

}  // namespace snapshot
