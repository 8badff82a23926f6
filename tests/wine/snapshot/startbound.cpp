// startbound MASK PROGRAM: starts PROGRAM bound to the hexadecimal affinity
// MASK before its first instruction, leaves it running and ends. For the
// demo, which needs NTVDM stand-ins on chosen cores: Wine's "start
// /affinity" accepts the switch but leaves the new process on all cores.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: startbound MASK PROGRAM\n");
    return 2;
  }
  const DWORD_PTR mask = std::strtoull(argv[1], nullptr, 16);
  std::string commandLine = std::string("\"") + argv[2] + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(argv[2], commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | DETACHED_PROCESS,
                      nullptr, nullptr, &startup, &info)) {
    std::fprintf(stderr, "startbound: cannot start %s: error %lu\n", argv[2], GetLastError());
    return 1;
  }
  int code = 0;
  if (!SetProcessAffinityMask(info.hProcess, mask)) {
    std::fprintf(stderr, "startbound: cannot bind to mask %s: error %lu\n", argv[1], GetLastError());
    TerminateProcess(info.hProcess, 1);
    code = 1;
  } else {
    ResumeThread(info.hThread);
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return code;
}
