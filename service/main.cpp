// DravoskSvc.exe: run by the SCM it is the service "Dravonel"; run with
// /install or /uninstall it registers or removes that service and ends.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Dravosk.h"
#include "EventLog.h"
#include "Platform.h"
#include "ServiceHost.h"
#include "ServiceInstall.h"

namespace {

std::vector<std::string> Arguments() {
  std::vector<std::string> arguments;
  for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);
  return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // 1. The command line decides the role.
  const TCommandLine commandLine = ParseCommandLine(Arguments());
  if (commandLine.Role == TRole::Install) return InstallService(commandLine.Silent);
  if (commandLine.Role == TRole::Uninstall) return UninstallService(commandLine.Silent);

  // 2. The service run: the module and its timer belong to this thread, which
  //    runs the ticks until the SCM has stopped the service.
  TEventLog eventLog(ProgramFileName());
  TDravonel module(eventLog);
  return RunService(module, eventLog);
}
