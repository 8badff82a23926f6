#include "Dravosk.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstring>
#include <stdexcept>

#include "EventLog.h"
#include "Exchange.h"
#include "Handles.h"
#include "KVTUtils.h"
#include "ServiceHost.h"
#include "ServiceTexts.h"
#include "Snapshot.h"
#include "WTSUtils.h"

#ifndef _WIN64
static_assert(sizeof(PROCESSENTRY32) == 296, "the walk reads the 296-byte ANSI PROCESSENTRY32");
#endif

namespace {

constexpr UINT kTickIntervalMs = 100;

// Lets the ticks open the ntvdm.exe processes of every session. Nothing is
// reported when it fails: processes that cannot be opened then count on
// core 0.
void EnableDebugPrivilege() {
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token);
  TKernelHandle owned(token);
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  LookupPrivilegeValueA(nullptr, "SeDebugPrivilege", &privileges.Privileges[0].Luid);
  DWORD returnLength = 0;
  AdjustTokenPrivileges(owned.get(), FALSE, &privileges, 0, nullptr, &returnLength);
}

bool DirectoryExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// C:\Tmp is where the tool, Start.bat and the service meet; the service makes
// sure it exists. While it is missing the log cannot be written either, so
// the first line is lost and "created" starts a new log.
void CreateExchangeDirectory() {
  const std::string directory(Exchange::kTmpDir);
  if (DirectoryExists(directory)) return;
  WriteToLog(Exchange::kMsgTmpMissing);
  if (CreateDirectoryA(directory.c_str(), nullptr)) {
    WriteToLog(Exchange::kMsgTmpCreated);
  } else {
    WriteToLog(Exchange::kMsgTmpCreateFailed);
  }
}

}  // namespace

std::string GetEnvironmentText(const std::string& name) {
  const DWORD size = GetEnvironmentVariableA(name.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::string value(size, '\0');
  const DWORD length = GetEnvironmentVariableA(name.c_str(), value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

TDravonel::TDravonel(TEventLog& eventLog)
    : Timer1(kTickIntervalMs, [this] { Timer1Timer(); },
             [&eventLog](std::string_view message) { eventLog.ReportAsProgram(message); }) {}

void TDravonel::ServiceStart() {
  // 1. No snapshot is being collected.
  State.SnapshotRequested = false;

  // 2. The processor count, as the environment gives it. Anything that is not
  //    a number ends the start here.
  const std::string processors = GetEnvironmentText("NUMBER_OF_PROCESSORS");
  const std::optional<std::int32_t> count = StrToInt(processors);
  if (!count) throw std::runtime_error(ServiceTexts::NotValidIntegerText(processors));
  State.ProcessorCount = *count;

  // 3. Every core index is counted.
  State.CountedCores = kAllCores;

  // 4. The first tick writes the next-core file whatever it holds.
  State.PreviousCore = -1;

  // 5. Processes of every session can be opened.
  EnableDebugPrivilege();

  // 6. The exchange directory.
  CreateExchangeDirectory();
}

void TDravonel::ServiceExecute(TServiceThread& thread) {
  if (!Timer1.Enable()) throw std::runtime_error(std::string(ServiceTexts::kTimersExhausted));
  while (!thread.Terminated()) thread.ProcessRequests(true);
  Timer1.Disable();
}

void TDravonel::Timer1Timer() {
  TWin32TickSystem system;
  RunTick(State, system);
}

bool TDravonel::ServiceAfterInstall() {
  const std::string path = std::string(ServiceTexts::kServicesKey) + std::string(ServiceTexts::kServiceName);
  HKEY opened = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | KEY_WRITE, &opened) != ERROR_SUCCESS) return true;
  TRegKey key(opened);
  const std::string description(ServiceTexts::kDescription);
  return RegSetValueExA(key.get(), std::string(ServiceTexts::kDescriptionValue).c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(description.c_str()),
                        static_cast<DWORD>(description.size() + 1)) == ERROR_SUCCESS;
}

bool TWin32TickSystem::FileExists(std::string_view path) {
  const DWORD attributes = GetFileAttributesA(std::string(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void TWin32TickSystem::DeleteFilesByMask(std::string_view directory, std::string_view mask) {
  ::DeleteFilesByMask(directory, mask);
}

bool TWin32TickSystem::IsOldSystem() { return ::IsOldSystem(); }

bool TWin32TickSystem::WalkProcesses(const std::function<void(const TProcessEntry&)>& each) {
  // The process list alone: the tick reads nothing else, and the thread list
  // of a busy terminal server is what makes a full snapshot expensive.
  TKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  if (!Process32First(snapshot.get(), &entry)) return false;
  do {
    each(TProcessEntry{entry.th32ProcessID, std::string_view(entry.szExeFile, strnlen(entry.szExeFile, MAX_PATH))});
  } while (Process32Next(snapshot.get(), &entry));
  return true;
}

std::uint32_t TWin32TickSystem::ProcessAffinityMask(std::uint32_t processId) {
  TKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
  DWORD_PTR processMask = 0;
  DWORD_PTR systemMask = 0;
  if (!GetProcessAffinityMask(process.get(), &processMask, &systemMask)) return 0;
  return static_cast<std::uint32_t>(processMask);
}

void TWin32TickSystem::WriteNextCoreFile(std::string_view text) { ::WriteNextCoreFile(text); }

void TWin32TickSystem::WriteToLog(std::string_view message) { ::WriteToLog(message); }

void TWin32TickSystem::AppendSnapshotRecord(TTickState& state, const TCountedProcess& process) {
  AddSnapshotRecord(state, process, QuerySessionAnswers(process.ProcessId), GetEnvironmentText("COMPUTERNAME"));
}

void TWin32TickSystem::SaveSnapshot(TTickState& state) { ::SaveSnapshot(state.SnapshotRecords); }
