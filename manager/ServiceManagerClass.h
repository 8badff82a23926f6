// TServiceManager: the window's one connection to the Service Control Manager
// and its one handle to the service, with an operation for each thing the
// window does to the service. Each operation is one or two Win32 calls and
// reports success as a truth value; none raises an error or logs.
#pragma once

#include "Handles.h"

#include <windows.h>

#include <string>

class TServiceManager {
 public:
  // OpenSCManagerA(machine, database, access); a null name is the local
  // computer or the active database. The handle (none on failure) replaces
  // the connection.
  bool OpenManager(const char* machineName, const char* databaseName, DWORD desiredAccess);

  // CloseServiceHandle on the connection. When the SCM refuses, typically
  // because the connection was never opened, the user is told in a plain
  // message and this returns once it is closed.
  void CloseManager();

  // Runs the service program hidden with "/install" (and " /silent"), does not
  // wait for it, blocks the calling thread 2000 ms so the program can register
  // the service, then opens the service under serviceName.
  void Install(const std::string& fileName, bool silent, const std::string& serviceName);

  // Runs the service program hidden with "/uninstall" (and " /silent") and at
  // once closes the service handle. The SCM removes a running service only
  // when it stops, so there is nothing to wait for.
  void Uninstall(const std::string& fileName, bool silent);

  // OpenServiceA(connection, name, SERVICE_ALL_ACCESS); the handle (none on
  // failure) replaces the service handle.
  bool OpenServiceByName(const std::string& serviceName);

  bool Start();  // with no arguments
  bool Stop();
  bool Pause();
  bool Continue();
  bool SendControl(DWORD code);

  // The service's dwCurrentState (1 to 7), or 0 when it cannot be queried.
  DWORD QueryState();

  // StartServiceA with count 0 or 1 and a vector holding the one text.
  bool StartWithArgs(DWORD count, const std::string& argument);

 private:
  bool Control(DWORD code);

  ScHandle ManagerHandle;
  ScHandle ServiceHandle;
};
