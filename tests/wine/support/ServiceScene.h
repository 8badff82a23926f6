// Scenes with the service "Dravonel" running: install and remove it from the
// build's DravoskSvc.exe, start and stop it, wait for its ticks, and run
// stand-ins saved as ntvdm.exe bound to chosen cores.
#pragma once

#include <windows.h>

#include <string>

#include "Harness.h"

namespace harness {

inline constexpr char kDravonel[] = "Dravonel";

// BinFile("DravoskSvc.exe").
std::string DravoskSvcExe();

// Runs "DravoskSvc.exe /install /silent"; true when it ended with exit code 0
// and the SCM knows the service afterwards.
bool InstallDravonel();
// Stops the service if it runs and removes it; nothing when it is absent.
void RemoveDravonel();
// Starts the service and waits until it reports RUNNING.
bool StartDravonel(DWORD timeoutMs = 30000);
// Stops the service and waits until it reports STOPPED.
bool StopDravonel(DWORD timeoutMs = 30000);

// Places request files in C:\Tmp one after another and waits until the
// service's sweep has deleted each. The tick that sweeps the first one began
// its walk after the call; once the second is gone that tick has ended. So
// WaitForTicks(2) makes everything a tick does after a change visible.
bool WaitForTicks(int ticks = 2, DWORD timeoutMs = 30000);

// An idle program saved under fileName in directory, started suspended and
// bound to mask before its first instruction (no tick ever sees it with
// another mask); killed on destruction. mask 0 keeps the default affinity.
class StandIn {
 public:
  static StandIn Start(DWORD_PTR mask, const std::string& fileName = "ntvdm.exe",
                       const std::string& directory = "C:\\KvTest\\standins");
  StandIn(StandIn&&) = default;
  StandIn& operator=(StandIn&&) = default;
  ~StandIn();
  DWORD id() const { return id_; }
  void Kill();

 private:
  StandIn() = default;
  Handle process_;
  DWORD id_ = 0;
};

}  // namespace harness
