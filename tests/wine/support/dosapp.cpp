// Stand-in for the DOS application app.exe. Windows runs a DOS program inside
// an NTVDM host process; this starts ntvdm.exe from its own directory on this
// process's own affinity, as the host would run on the core Start.bat chose,
// and ends. (Wine does not pass the affinity on to a child by itself.)
//
// Wine's start also ignores /affinity. So when this process may run on every
// core and the variable CORE_MASK holds a mask (the example Start.bat sets it
// right before its start /affinity), the host is bound to that mask: what
// start would have done on Windows.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

DWORD_PTR MaskFromStartBat() {
  char text[32];
  const DWORD length = GetEnvironmentVariableA("CORE_MASK", text, sizeof text);
  if (length == 0 || length >= sizeof text) return 0;
  return static_cast<DWORD_PTR>(std::strtoull(text, nullptr, 16));
}

}  // namespace

int main() {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string host(self, length);
  host = host.substr(0, host.find_last_of('\\') + 1) + "ntvdm.exe";
  std::string commandLine = "\"" + host + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(host.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                      &startup, &info)) {
    return 1;
  }
  DWORD_PTR mask = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &mask, &system)) {
    const DWORD_PTR requested = MaskFromStartBat() & system;
    if (mask == system && requested != 0) mask = requested;
    SetProcessAffinityMask(info.hProcess, mask);
  }
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return 0;
}
