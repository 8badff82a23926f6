#include "Harness.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace harness {

Handle& Handle::operator=(Handle&& o) noexcept {
  if (this != &o) {
    Close();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

void Handle::Close() {
  if (h_) CloseHandle(h_);
  h_ = nullptr;
}

std::string BinDir() {
  char path[MAX_PATH];
  // n is the number of characters copied, so the string stops where the path does; cutting at the
  // last backslash turns C:\bin\test.exe into C:\bin.
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir(path, n);
  return dir.substr(0, dir.find_last_of('\\'));
}

std::string BinFile(const std::string& file) { return BinDir() + "\\" + file; }

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The test's environment with the changes applied, as a CreateProcess block.
std::string EnvironmentBlock(const EnvChanges& changes) {
  std::vector<std::string> entries;
  if (char* block = GetEnvironmentStringsA()) {
    for (const char* p = block; *p; p += std::strlen(p) + 1) entries.emplace_back(p);
    FreeEnvironmentStringsA(block);
  }
  // Names match case-insensitively with the '=' included, so a change to Path drops PATH=... but
  // keeps PATHEXT=..., whose first five upper-cased characters are PATHE. A nullopt value stops
  // after the removal.
  for (const auto& [name, value] : changes) {
    const std::string key = Upper(name) + "=";
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const std::string& e) { return Upper(e.substr(0, key.size())) == key; }),
                  entries.end());
    if (value) entries.push_back(name + "=" + *value);
  }
  std::sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
    return _stricmp(a.c_str(), b.c_str()) < 0;
  });
  std::string out;
  for (const std::string& e : entries) {
    out += e;
    out += '\0';
  }
  out += '\0';
  return out;
}

Handle CaptureFile() {
  char dir[MAX_PATH];
  char name[MAX_PATH];
  GetTempPathA(MAX_PATH, dir);
  GetTempFileNameA(dir, "kvt", 0, name);
  // The handle is inheritable so the child can use it as stdout or stderr. Sharing lets both sides
  // hold it, and delete-on-close removes the temp file once the last handle closes.
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return Handle(CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
}

std::string ReadAll(HANDLE h) {
  std::string bytes;
  // The child's writes through the inherited handle moved the shared file pointer to the end, so
  // reading must start again from the beginning.
  SetFilePointer(h, 0, nullptr, FILE_BEGIN);
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  return bytes;
}

struct Started {
  Handle process;
  DWORD id = 0;
};

Started Launch(const std::string& exe, const RunOptions& options, HANDLE out, HANDLE err) {
  std::string commandLine = "\"" + exe + "\"";
  if (!options.args.empty()) commandLine += " " + options.args;
  std::string env = EnvironmentBlock(options.env);

  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  // NUL serves as stdin and as any stream that is not captured. This handle closes when Launch
  // returns, after the child has inherited its own copy.
  Handle nul(CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING,
                         0, nullptr));
  STARTUPINFOA si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = nul.get();
  si.hStdOutput = out ? out : nul.get();
  si.hStdError = err ? err : nul.get();
  PROCESS_INFORMATION pi{};
  // bInheritHandles TRUE passes the standard handles, and any other inheritable handle the test
  // holds, to the child. An empty cwd passes nullptr, so the child starts in the test's current
  // directory.
  if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, env.data(),
                      options.cwd.empty() ? nullptr : options.cwd.c_str(), &si, &pi)) {
    throw std::runtime_error("CreateProcess failed for " + exe + ": error " + std::to_string(GetLastError()));
  }
  CloseHandle(pi.hThread);
  return Started{Handle(pi.hProcess), pi.dwProcessId};
}

}  // namespace

RunResult RunProgram(const std::string& exe, const RunOptions& options) {
  Handle out = CaptureFile();
  Handle err = CaptureFile();
  // Timing starts before the launch, so elapsedMs includes process creation and, after a timeout,
  // up to five seconds spent waiting for the kill.
  const ULONGLONG start = GetTickCount64();
  Started child = Launch(exe, options, out.get(), err.get());
  RunResult result;
  if (WaitForSingleObject(child.process.get(), options.timeoutMs) == WAIT_TIMEOUT) {
    // If the kill completes, GetExitCodeProcess below reads 0xDEAD; if it has not completed within
    // five seconds, it reads STILL_ACTIVE.
    TerminateProcess(child.process.get(), 0xDEAD);
    WaitForSingleObject(child.process.get(), 5000);
    result.timedOut = true;
  }
  result.elapsedMs = static_cast<DWORD>(GetTickCount64() - start);
  GetExitCodeProcess(child.process.get(), &result.exitCode);
  // The files are read only after the child has ended or been killed, so they hold everything it
  // wrote.
  result.out = ReadAll(out.get());
  result.err = ReadAll(err.get());
  return result;
}

Process Process::Start(const std::string& exe, const RunOptions& options) {
  Started child = Launch(exe, options, nullptr, nullptr);
  Process p;
  p.process_ = std::move(child.process);
  p.id_ = child.id;
  return p;
}

Process::~Process() { Kill(); }

bool Process::running() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }

DWORD Process::Wait(DWORD timeoutMs) {
  // With no process, 0 comes back, which looks the same as a clean exit code.
  if (!process_) return 0;
  if (WaitForSingleObject(process_.get(), timeoutMs) == WAIT_TIMEOUT) return STILL_ACTIVE;
  DWORD code = 0;
  GetExitCodeProcess(process_.get(), &code);
  return code;
}

void Process::Kill() {
  if (!process_) return;
  // A process that has already exited is not terminated again. The handle is closed either way, so
  // a second Kill returns at once.
  if (running()) {
    TerminateProcess(process_.get(), 0);
    WaitForSingleObject(process_.get(), 5000);
  }
  process_.Close();
}

bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ReadBytes(const std::string& path) {
  Handle h(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, 0, nullptr));
  // A file that cannot be opened reads as empty, exactly like an empty file.
  return h ? ReadAll(h.get()) : std::string();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  Handle h(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr));
  if (!h) throw std::runtime_error("cannot write " + path + ": error " + std::to_string(GetLastError()));
  DWORD written = 0;
  // An empty string skips WriteFile and leaves an empty file, because CREATE_ALWAYS has already
  // truncated it.
  if (!bytes.empty() && !WriteFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    throw std::runtime_error("write failed for " + path);
  }
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((path + "\\*").c_str(), &fd);
  // A missing or unreadable directory gives an empty list.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = fd.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

void RemoveTree(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return;
  // Clearing read-only first lets DeleteFileA and RemoveDirectoryA succeed; the directory bit is
  // passed along unchanged.
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL | (a & FILE_ATTRIBUTE_DIRECTORY));
  // Children are removed first because RemoveDirectoryA needs an empty directory. A reparse-point
  // directory is removed as itself and is not descended into.
  if ((a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT)) {
    for (const std::string& name : ListDir(path)) RemoveTree(path + "\\" + name);
  }
  // Another process may let go of a file a moment late; try a few times.
  for (int attempt = 0; attempt < 50; ++attempt) {
    const bool gone = (a & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryA(path.c_str()) : DeleteFileA(path.c_str());
    // A path that vanished some other way also counts as done. Fifty tries of 20 ms give about one
    // second before the throw.
    if (gone || GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    Sleep(20);
  }
  throw std::runtime_error("cannot remove " + path + ": error " + std::to_string(GetLastError()));
}

void MakeDirs(const std::string& path) {
  // Starting at index 3 skips the drive root's backslash, so C:\KvTest\shell creates C:\KvTest and
  // then the full path. Errors such as an existing directory are ignored.
  for (size_t pos = path.find('\\', 3); pos != std::string::npos; pos = path.find('\\', pos + 1)) {
    CreateDirectoryA(path.substr(0, pos).c_str(), nullptr);
  }
  CreateDirectoryA(path.c_str(), nullptr);
}

void ResetTmp() {
  RemoveTree("C:\\Tmp");
  MakeDirs("C:\\Tmp");
}

std::string ScratchDir(const std::string& name) {
  const std::string dir = "C:\\KvTest\\" + name;
  RemoveTree(dir);
  MakeDirs(dir);
  return dir;
}

HeldFile::HeldFile(const std::string& path, DWORD access, DWORD share, DWORD disposition)
    : h_(CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr)) {
  // GetLastError is read at once, before any other call can overwrite it; Handle has already
  // turned INVALID_HANDLE_VALUE into null.
  if (!h_) error_ = GetLastError();
}

Sweeper::Sweeper() {
  // The thread uses this, so the destructor sets stop_ and joins before the atomics are destroyed.
  // The join can wait up to one 100 ms sleep plus a pass.
  thread_ = std::thread([this] {
    while (!stop_) {
      WIN32_FIND_DATAA fd;
      HANDLE find = FindFirstFileA("C:\\Tmp\\*.req", &fd);
      if (find != INVALID_HANDLE_VALUE) {
        do {
          if (DeleteFileA((std::string("C:\\Tmp\\") + fd.cFileName).c_str())) ++deleted_;
        } while (FindNextFileA(find, &fd));
        FindClose(find);
      }
      ++sweeps_;
      Sleep(100);
    }
  });
}

Sweeper::~Sweeper() {
  stop_ = true;
  thread_.join();
}

VersionOverride::VersionOverride(const std::string& exeName, const std::string& version)
    : key_("Software\\Wine\\AppDefaults\\" + exeName) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    throw std::runtime_error("cannot create " + key_);
  }
  // The size includes the terminating NUL, so the stored string keeps it.
  RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                 static_cast<DWORD>(version.size() + 1));
  RegCloseKey(key);
}

// Only the per-program key is deleted; this class never creates subkeys under it.
VersionOverride::~VersionOverride() { RegDeleteKeyA(HKEY_CURRENT_USER, key_.c_str()); }

}  // namespace harness
