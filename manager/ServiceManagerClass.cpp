#include "ServiceManagerClass.h"

#include "Dialogs.h"
#include "ManagerTexts.h"

#include <shellapi.h>

namespace {

// How long Install gives the service program to register the service before
// the window opens it.
constexpr DWORD kInstallWaitMs = 2000;

// Runs the service program with the default verb and no window. Neither its
// start nor its outcome is checked: the next poll shows what happened.
void RunServiceProgram(const std::string& fileName, const std::string& parameters) {
  ShellExecuteA(nullptr, nullptr, fileName.c_str(), parameters.c_str(), nullptr, SW_HIDE);
}

}  // namespace

bool TServiceManager::OpenManager(const char* machineName, const char* databaseName, DWORD desiredAccess) {
  ManagerHandle = ScHandle(OpenSCManagerA(machineName, databaseName, desiredAccess));
  return static_cast<bool>(ManagerHandle);
}

void TServiceManager::CloseManager() {
  if (!ManagerHandle.Close()) ShowMessage(kCloseManagerFailed);
}

void TServiceManager::Install(const std::string& fileName, bool silent, const std::string& serviceName) {
  RunServiceProgram(fileName, InstallParameters(silent));
  Sleep(kInstallWaitMs);
  OpenServiceByName(serviceName);
}

void TServiceManager::Uninstall(const std::string& fileName, bool silent) {
  RunServiceProgram(fileName, UninstallParameters(silent));
  ServiceHandle.Close();
}

bool TServiceManager::OpenServiceByName(const std::string& serviceName) {
  ServiceHandle = ScHandle(OpenServiceA(ManagerHandle.get(), serviceName.c_str(), SERVICE_ALL_ACCESS));
  return static_cast<bool>(ServiceHandle);
}

bool TServiceManager::Start() { return StartWithArgs(0, ""); }

bool TServiceManager::Stop() { return Control(SERVICE_CONTROL_STOP); }

bool TServiceManager::Pause() { return Control(SERVICE_CONTROL_PAUSE); }

bool TServiceManager::Continue() { return Control(SERVICE_CONTROL_CONTINUE); }

bool TServiceManager::SendControl(DWORD code) { return Control(code); }

DWORD TServiceManager::QueryState() {
  SERVICE_STATUS status{};
  if (!QueryServiceStatus(ServiceHandle.get(), &status)) return 0;
  return status.dwCurrentState;
}

bool TServiceManager::StartWithArgs(DWORD count, const std::string& argument) {
  const char* vector[] = {argument.c_str()};
  return StartServiceA(ServiceHandle.get(), count, vector) != FALSE;
}

bool TServiceManager::Control(DWORD code) {
  SERVICE_STATUS status{};
  return ControlService(ServiceHandle.get(), code, &status) != FALSE;
}
