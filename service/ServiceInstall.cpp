#include "ServiceInstall.h"

#include <windows.h>

#include <string>

#include "Dravosk.h"
#include "Handles.h"
#include "Platform.h"
#include "ServiceTexts.h"

namespace {

using namespace ServiceTexts;

void ShowMessage(std::string_view caption, std::string_view text, UINT icon) {
  MessageBoxA(nullptr, std::string(text).c_str(), std::string(caption).c_str(), MB_OK | icon);
}

// The message of the Win32 error left by the call that just failed.
std::string LastErrorText() {
  const DWORD code = GetLastError();
  return SystemErrorText(code, SysErrorMessage(code));
}

// Without the SCM (no administrator rights, most often) nothing can be done:
// the program says why and ends with exit code 1.
int ReportNoServiceManager() {
  ShowMessage(kCaptionApplicationError, LastErrorText(), MB_ICONERROR);
  return 1;
}

std::string Text(std::string_view text) { return std::string(text); }

std::string EventSourceKey(std::string_view source) { return Text(kEventSourcesKey) + Text(source); }

// Lets Event Viewer show the service's reports as their text: both event
// sources point at the message table in this program file. Failures cost
// only that comfort, so nothing is reported.
void RegisterEventSources() {
  const std::string messageFile = ProgramPath();
  const DWORD types = EVENTLOG_ERROR_TYPE | EVENTLOG_WARNING_TYPE | EVENTLOG_INFORMATION_TYPE;
  for (const std::string& source : {Text(kServiceName), ProgramFileName()}) {
    HKEY created = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, EventSourceKey(source).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &created, nullptr) != ERROR_SUCCESS) {
      continue;
    }
    TRegKey key(created);
    RegSetValueExA(key.get(), "EventMessageFile", 0, REG_EXPAND_SZ,
                   reinterpret_cast<const BYTE*>(messageFile.c_str()), static_cast<DWORD>(messageFile.size() + 1));
    RegSetValueExA(key.get(), "TypesSupported", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&types), sizeof types);
  }
}

void RemoveEventSources() {
  for (const std::string& source : {Text(kServiceName), ProgramFileName()}) {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, EventSourceKey(source).c_str());
  }
}

// Creates the service; the failure's message, or empty on success.
std::string Install(SC_HANDLE manager) {
  const std::string name = Text(kServiceName);
  const std::string displayName = Text(kDisplayName);
  // Quoted, so that a path with blanks cannot be read as another program.
  const std::string imagePath = "\"" + ProgramPath() + "\"";
  TScHandle service(CreateServiceA(manager, name.c_str(), displayName.c_str(), SERVICE_ALL_ACCESS,
                                   SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                   imagePath.c_str(), "", nullptr, "", nullptr, ""));
  if (!service) return LastErrorText();
  if (!TDravonel::ServiceAfterInstall()) {
    DeleteService(service.get());
    return FailedToSetDataText(kDescriptionValue);
  }
  RegisterEventSources();
  return {};
}

// Marks the service for deletion; the SCM removes it once it has stopped.
std::string Uninstall(SC_HANDLE manager) {
  TScHandle service(OpenServiceA(manager, Text(kServiceName).c_str(), SERVICE_ALL_ACCESS));
  if (!service) return LastErrorText();
  if (!DeleteService(service.get())) return LastErrorText();
  RemoveEventSources();
  return {};
}

// Opens the SCM, carries out the action and reports its outcome: a failure
// always, a success unless silent.
int RunWithServiceManager(std::string (*action)(SC_HANDLE), std::string (*failedText)(std::string_view),
                          std::string_view successText, bool silent) {
  TScHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
  if (!manager) return ReportNoServiceManager();
  const std::string failure = action(manager.get());
  if (!failure.empty()) ShowMessage(kCaptionError, failedText(failure), MB_ICONERROR);
  manager.Close();
  if (failure.empty() && !silent) ShowMessage(kCaptionInformation, successText, MB_ICONINFORMATION);
  return 0;
}

}  // namespace

int InstallService(bool silent) { return RunWithServiceManager(Install, InstallFailedText, kInstalledOk, silent); }

int UninstallService(bool silent) {
  return RunWithServiceManager(Uninstall, UninstallFailedText, kUninstalledOk, silent);
}
