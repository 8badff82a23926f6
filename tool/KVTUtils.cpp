#include "KVTUtils.h"

#include "Exchange.h"
#include "ToolLogic.h"

#include <windows.h>

#include <string>
#include <utility>

namespace {

constexpr DWORD kFailurePauseMs = 3000;
// The service sweeps C:\Tmp every 100 ms; four sweeps fit in this wait.
constexpr DWORD kProbeWaitMs = 400;

// A file handle that is closed exactly once: by Close(), whose failure the
// caller can report, or else on the way out.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(FileHandle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  FileHandle& operator=(FileHandle&&) = delete;
  ~FileHandle() {
    if (valid()) CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  bool Close() { return CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)) != 0; }

 private:
  HANDLE handle_;
};

// The tool's files are open for one call at a time, and while they are open
// others may only read them: a reader never sees half a next-core file, and a
// writer never truncates one under a reader.
FileHandle OpenShared(const std::string& path, DWORD access, DWORD disposition) {
  return FileHandle(
      CreateFileA(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The error of the call that just failed; never 0, so a failure can never
// read as success.
DWORD LastError() {
  const DWORD error = GetLastError();
  return error != 0 ? error : ERROR_GEN_FAILURE;
}

bool EntryExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFile(std::string_view path) {
  const DWORD attributes = GetFileAttributesA(std::string(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDirectory(std::string_view path) {
  const DWORD attributes = GetFileAttributesA(std::string(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void WriteStd(DWORD which, std::string_view text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(which), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Writes bytes into path (at its end when atEnd) and closes it. Returns 0, or
// the error of the first operation that failed.
DWORD WriteBytes(const std::string& path, DWORD disposition, bool atEnd, std::string_view bytes) {
  FileHandle file = OpenShared(path, GENERIC_WRITE, disposition);
  if (!file.valid()) return LastError();
  if (atEnd && !SetFilePointerEx(file.get(), LARGE_INTEGER{}, nullptr, FILE_END)) return LastError();
  DWORD written = 0;
  if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) return LastError();
  if (written != bytes.size()) return ERROR_HANDLE_DISK_FULL;
  if (!file.Close()) return LastError();
  return 0;
}

// Feeds the next-core file to line until its first line's value is settled.
// Returns 0, or the error of the first operation that failed.
DWORD ReadFirstLine(Tool::FirstLine& line) {
  FileHandle file = OpenShared(std::string(Exchange::kNextCoreFile), GENERIC_READ, OPEN_EXISTING);
  if (!file.valid()) return LastError();
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) return LastError();
    if (got == 0 || line.Feed(std::string_view(buffer, got))) break;
  }
  if (!file.Close()) return LastError();
  return 0;
}

// A fast-changing clock for seeding each probe draw.
std::uint32_t ProbeSeed() {
  LARGE_INTEGER counter;
  if (QueryPerformanceCounter(&counter)) return static_cast<std::uint32_t>(counter.QuadPart);
  return GetTickCount();
}

}  // namespace

// ---- Console and environment ---------------------------------------------

void WriteConsoleText(std::string_view text) { WriteStd(STD_OUTPUT_HANDLE, text); }

void WriteConsoleLine(std::string_view text) { WriteStd(STD_OUTPUT_HANDLE, std::string(text) + "\r\n"); }

void WriteErrorLine(std::string_view text) { WriteStd(STD_ERROR_HANDLE, std::string(text) + "\r\n"); }

void PauseAfterFailure() { Sleep(kFailurePauseMs); }

std::string GetEnv(const char* name) {
  std::string value(256, '\0');
  for (;;) {
    const DWORD n = GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) return std::string();
    if (n < value.size()) {
      value.resize(n);
      return value;
    }
    value.resize(n);  // too small: n is the size needed, terminator included
  }
}

// ---- Files (helpers of the run) -------------------------------------------

void WriteToLog(const RunState& run, std::string_view name, std::string_view message) {
  const DWORD error = WriteBytes(Tool::LogFileName(run.LogDir, name), OPEN_ALWAYS, true, Tool::LogLine(message));
  if (error != 0) WriteConsoleLine(Tool::LogFailedMessage(error));
}

std::string ReadFromFile(const RunState& run) {
  Tool::FirstLine line;
  const DWORD error = ReadFirstLine(line);
  if (error == 0) return line.Text();
  const std::string message = Tool::ReadFailedMessage(error);
  WriteToLog(run, Tool::kLogWriteToFile, message);
  WriteConsoleLine(message);
  PauseAfterFailure();
  return "-1";
}

void WriteToFile(const RunState& run, std::string_view text) {
  std::string bytes(text);
  bytes += Exchange::kCrLf;
  const DWORD error = WriteBytes(std::string(Exchange::kNextCoreFile), CREATE_ALWAYS, false, bytes);
  if (error == 0) return;
  const std::string message = Tool::WriteFailedMessage(error);
  WriteToLog(run, Tool::kLogWriteToFile, message);
  WriteConsoleLine(message);
  PauseAfterFailure();
}

Tool::ProbeClaim CreateReqFile(const RunState& run, const std::string& fileName) {
  FileHandle file = OpenShared(fileName, GENERIC_WRITE, CREATE_NEW);
  if (file.valid()) {
    file.Close();
    return Tool::ProbeClaim::Created;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return Tool::ProbeClaim::NameTaken;
  WriteToLog(run, Tool::kLogCreateReqFile, Tool::kMsgCannotCreateProbe);
  WriteConsoleLine(Tool::kMsgCannotCreateProbe);
  PauseAfterFailure();
  return Tool::ProbeClaim::Failed;
}

bool OSisXPorLower(const RunState& run) {
  OSVERSIONINFOA info{};
  static_assert(sizeof info == 148, "the version record the tool asks for");
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) {
    WriteToLog(run, run.ClientName, Tool::VersionFailedMessage(GetLastError()));
    return false;
  }
  return Tool::IsOldSystem(info.dwPlatformId, info.dwMajorVersion);
}

// ---- Operations of the run ---------------------------------------------------

bool CheckAppDir(RunState& run) {
  if (IsFile(Tool::kAppFile) && IsDirectory(Tool::kAffinityDir)) return true;
  // Not in the App directory, so there is no Sys\Affinity to log into: the
  // line goes to kvt_Error.log right here.
  run.LogDir.clear();
  WriteToLog(run, Tool::kLogError, Tool::kMsgNotInAppDirLog);
  WriteConsoleLine(Tool::kMsgNotInAppDirConsole);
  PauseAfterFailure();
  return false;
}

void ReadSessionNames(RunState& run) {
  run.SessionName = Tool::SessionNameOf(GetEnv("SESSIONNAME"));
  run.ClientName = Tool::ClientNameOf(run.SessionName, GetEnv("CLIENTNAME"), GetEnv("COMPUTERNAME"));
}

void EnsureTmpDir(const RunState& run) {
  if (IsDirectory(Exchange::kTmpDir)) return;
  WriteToLog(run, run.ClientName, Exchange::kMsgTmpMissing);
  if (CreateDirectoryA(std::string(Exchange::kTmpDir).c_str(), nullptr)) {
    WriteToLog(run, run.ClientName, Exchange::kMsgTmpCreated);
    return;
  }
  WriteToLog(run, run.ClientName, Exchange::kMsgTmpCreateFailed);
  WriteConsoleLine(Exchange::kMsgTmpCreateFailed);
  PauseAfterFailure();
}

void CollectConditions(RunState& run) {
  const bool oldSystem = OSisXPorLower(run);
  run.Notes = Tool::ConditionNotes(run.ProcessorCount, oldSystem, run.SessionName);
  if (run.SessionName.empty()) WriteToLog(run, run.ClientName, Tool::kMsgEmptySession);
}

bool IsServiceActive(RunState& run) {
  run.ProbeNameFree = false;
  const std::optional<std::string> probe = Tool::ClaimProbeName(
      ProbeSeed, EntryExists, [&run](const std::string& name) { return CreateReqFile(run, name); });
  if (!probe) return false;
  run.ProbeFileName = *probe;
  run.ProbeNameFree = true;
  Sleep(kProbeWaitMs);
  if (!EntryExists(run.ProbeFileName)) return true;
  DeleteFileA(run.ProbeFileName.c_str());
  if (EntryExists(run.ProbeFileName)) WriteToLog(run, run.ClientName, Tool::kMsgCannotDeleteProbe);
  return false;
}

bool CheckFallback(const RunState& run) {
  if (Tool::MayChooseCore(run.Notes)) return true;
  WriteToFile(run, Exchange::ToolFallbackText(run.Notes));
  return false;
}

bool NextCoreFileExists() { return IsFile(Exchange::kNextCoreFile); }
