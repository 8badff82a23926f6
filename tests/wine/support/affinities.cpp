// Lists the running processes of one executable name with their affinity
// masks, one line each: "<pid> mask <hex> cores <list>". For demos and for
// looking at a scene by hand.
//
// usage: affinities [NAME]   (default ntvdm.exe)
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  const std::string name = argc > 1 ? argv[1] : "ntvdm.exe";
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  if (!Process32First(snapshot, &entry)) return 1;
  do {
    if (_stricmp(entry.szExeFile, name.c_str()) != 0) continue;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, entry.th32ProcessID);
    DWORD_PTR mask = 0;
    DWORD_PTR system = 0;
    if (process) {
      GetProcessAffinityMask(process, &mask, &system);
      CloseHandle(process);
    }
    std::string cores;
    for (int core = 0; core < 64; ++core) {
      if ((mask >> core) & 1) cores += (cores.empty() ? "" : ",") + std::to_string(core);
    }
    std::printf("%s %lu  mask %llX  core %s\n", entry.szExeFile, entry.th32ProcessID,
                static_cast<unsigned long long>(mask), cores.empty() ? "?" : cores.c_str());
  } while (Process32Next(snapshot, &entry));
  CloseHandle(snapshot);
  return 0;
}
