/*
 * Drives the Dravonel service and its surroundings for scenarios. Install, start and stop go
 * through DravoskSvc.exe and the Scm helpers, and report success only once the SCM shows the
 * expected state. WaitForTicks keeps in step with the running service's sweep of C:\Tmp. StandIn
 * starts copies of idle.exe pinned to a core mask, owned the way Process owns its child.
 */
#include "ServiceScene.h"

#include <stdexcept>

#include "Scm.h"

namespace harness {

std::string DravoskSvcExe() { return BinFile("DravoskSvc.exe"); }

bool InstallDravonel() {
  RunOptions options;
  options.args = "/install /silent";
  const RunResult result = RunProgram(DravoskSvcExe(), options);
  return !result.timedOut && result.exitCode == 0 && ServiceExists(kDravonel);
}

void RemoveDravonel() { RemoveService(kDravonel); }

bool StartDravonel(DWORD timeoutMs) {
  return StartServiceByName(kDravonel) == 0 && WaitForServiceState(kDravonel, SERVICE_RUNNING, timeoutMs);
}

bool StopDravonel(DWORD timeoutMs) {
  return ControlServiceByName(kDravonel, SERVICE_CONTROL_STOP) == 0 &&
         WaitForServiceState(kDravonel, SERVICE_STOPPED, timeoutMs);
}

bool WaitForTicks(int ticks, DWORD timeoutMs) {
  // fence keeps growing across calls, so every request file gets a new name. The first call with
  // two ticks uses KvTick1.req and KvTick2.req; the next call starts at KvTick3.req.
  static int fence = 0;
  for (int i = 0; i < ticks; ++i) {
    const std::string name = "C:\\Tmp\\KvTick" + std::to_string(++fence) + ".req";
    WriteBytes(name, "");
    if (!WaitFor([&] { return !FileExists(name); }, timeoutMs)) {
      // A request file left behind after a timeout is removed so that it does not linger into
      // later sweeps.
      DeleteFileA(name.c_str());
      return false;
    }
  }
  return true;
}

StandIn StandIn::Start(DWORD_PTR mask, const std::string& fileName, const std::string& directory) {
  MakeDirs(directory);
  const std::string path = directory + "\\" + fileName;
  // An existing copy is reused, and CopyFileA with fail-if-exists never overwrites one.
  if (!FileExists(path) && !CopyFileA(BinFile("idle.exe").c_str(), path.c_str(), TRUE)) {
    throw std::runtime_error("cannot copy idle.exe to " + path + ": error " + std::to_string(GetLastError()));
  }
  std::string commandLine = "\"" + path + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // The program starts suspended and inherits no handles, so the mask is set before any of its
  // code runs.
  if (!CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                      &startup, &info)) {
    throw std::runtime_error("cannot start " + path + ": error " + std::to_string(GetLastError()));
  }
  StandIn standIn;
  standIn.process_ = Handle(info.hProcess);
  standIn.id_ = info.dwProcessId;
  Handle thread(info.hThread);
  if (mask != 0 && !SetProcessAffinityMask(info.hProcess, mask)) {
    const DWORD error = GetLastError();
    // Kill terminates the still-suspended process before the throw.
    standIn.Kill();
    throw std::runtime_error("cannot bind " + path + " to mask " + std::to_string(mask) + ": error " +
                             std::to_string(error));
  }
  ResumeThread(thread.get());
  return standIn;
}

StandIn::~StandIn() { Kill(); }

void StandIn::Kill() {
  if (!process_) return;
  // Unlike Process::Kill, this terminates without first checking whether the program is still
  // running.
  TerminateProcess(process_.get(), 0);
  WaitForSingleObject(process_.get(), 5000);
  process_.Close();
}

}  // namespace harness
