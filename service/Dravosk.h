// The service module of "Dravonel": its start and execute steps, its timer
// Timer1 and the tick Timer1Timer. The service host calls the steps on the
// service thread; Timer1 calls the tick on the thread that created the module.
#pragma once

#include <string>

#include "LoadScan.h"
#include "Timer.h"

class TEventLog;
class TServiceThread;

class TDravonel {
 public:
  // Creates Timer1, disabled, on the calling thread; errors escaping a tick
  // are reported to eventLog under the program's file name.
  explicit TDravonel(TEventLog& eventLog);

  // Start step, before the service reports RUNNING: the tick's start values,
  // the debug privilege and C:\Tmp. Throws, with the message for the event
  // log, when NUMBER_OF_PROCESSORS is no number; the start then fails.
  void ServiceStart();
  // Execute step: enables Timer1, carries out control requests until a stop
  // or shutdown, then disables Timer1. Throws when no timer is available.
  void ServiceExecute(TServiceThread& thread);
  // One tick: sweep, count, choose, write.
  void Timer1Timer();

  // During an install, right after the service was created: writes its
  // description. False when the value could not be written (the install then
  // fails); a key that does not open is passed over silently.
  static bool ServiceAfterInstall();

  // The load scan's state; see LoadScan.h.
  TTickState State;

 private:
  TTimer Timer1;
};

// The Win32 machine the tick runs on: toolhelp, OpenProcess and the files of
// C:\Tmp. Reusable on its own, for instance to time a tick.
class TWin32TickSystem final : public TTickSystem {
 public:
  bool FileExists(std::string_view path) override;
  void DeleteFilesByMask(std::string_view directory, std::string_view mask) override;
  bool IsOldSystem() override;
  bool WalkProcesses(const std::function<void(const TProcessEntry&)>& each) override;
  std::uint32_t ProcessAffinityMask(std::uint32_t processId) override;
  void WriteNextCoreFile(std::string_view text) override;
  void WriteToLog(std::string_view message) override;
  void AppendSnapshotRecord(TTickState& state, const TCountedProcess& process) override;
  void SaveSnapshot(TTickState& state) override;
};

// The value of an environment variable; empty when it is not set.
std::string GetEnvironmentText(const std::string& name);
