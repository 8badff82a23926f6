// Test-side helpers for driving the real programs under Wine. Everything a
// scenario needs: run a program with a chosen directory and environment,
// read and write files byte for byte, hold a file open with chosen sharing,
// play the service's sweep, choose the Windows version Wine reports.
#pragma once

#include <windows.h>

#include <atomic>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace harness {

// Owns a kernel handle; closes it once.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(Handle&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Handle& operator=(Handle&& o) noexcept;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Close(); }
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void Close();

 private:
  HANDLE h_ = nullptr;
};

// Directory of the running test program; the programs under test lie beside it.
std::string BinDir();
// BinDir() + "\\" + file.
std::string BinFile(const std::string& file);

// Environment changes for a child: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

struct RunOptions {
  std::string args;          // command-line tail after the quoted program path
  std::string cwd;           // empty: the test's own current directory
  EnvChanges env;            // applied on top of the test's own environment
  DWORD timeoutMs = 60000;   // the child is killed after this
};

struct RunResult {
  DWORD exitCode = 0;
  std::string out;  // everything written to standard output
  std::string err;  // everything written to standard error
  bool timedOut = false;
  DWORD elapsedMs = 0;
};

// Runs exe to its end with stdout and stderr captured.
RunResult RunProgram(const std::string& exe, const RunOptions& options = {});

// A program left running in the background (stand-ins); killed on destruction.
class Process {
 public:
  Process() = default;
  Process(Process&&) = default;
  Process& operator=(Process&&) = default;
  ~Process();
  // Starts exe with the options' args, cwd and env; no output capture.
  static Process Start(const std::string& exe, const RunOptions& options = {});
  DWORD id() const { return id_; }
  HANDLE handle() const { return process_.get(); }
  bool running() const;
  // Waits for the end; returns the exit code, or STILL_ACTIVE on timeout.
  DWORD Wait(DWORD timeoutMs);
  void Kill();

 private:
  Handle process_;
  DWORD id_ = 0;
};

// Files and directories.
bool FileExists(const std::string& path);       // a file, not a directory
bool DirectoryExists(const std::string& path);
std::string ReadBytes(const std::string& path);  // whole file; "" when missing
void WriteBytes(const std::string& path, const std::string& bytes);
void RemoveTree(const std::string& path);        // file or directory, recursively; clears read-only
void MakeDirs(const std::string& path);
// Names of the entries of a directory (no "." or ".."), sorted.
std::vector<std::string> ListDir(const std::string& path);

// Empties C:\Tmp and leaves it as an empty directory.
void ResetTmp();
// A fresh empty scratch directory C:\KvTest\<name>.
std::string ScratchDir(const std::string& name);

// A file held open with chosen access and sharing for the object's lifetime.
class HeldFile {
 public:
  HeldFile(const std::string& path, DWORD access, DWORD share, DWORD disposition = OPEN_ALWAYS);
  bool ok() const { return static_cast<bool>(h_); }
  DWORD error() const { return error_; }

 private:
  Handle h_;
  DWORD error_ = 0;
};

// Plays the running service's side of the presence probe: deletes every
// C:\Tmp\*.req every 100 ms on a thread of its own while it lives.
class Sweeper {
 public:
  Sweeper();
  ~Sweeper();
  Sweeper(const Sweeper&) = delete;
  Sweeper& operator=(const Sweeper&) = delete;
  int sweeps() const { return sweeps_; }
  int deleted() const { return deleted_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> sweeps_{0};
  std::atomic<int> deleted_{0};
  std::thread thread_;
};

// Makes Wine report another Windows version to one program (by file name),
// e.g. "winxp64" (5.2), "win2k" (5.0), "vista" (6.0), while the object lives.
class VersionOverride {
 public:
  VersionOverride(const std::string& exeName, const std::string& version);
  ~VersionOverride();
  VersionOverride(const VersionOverride&) = delete;
  VersionOverride& operator=(const VersionOverride&) = delete;

 private:
  std::string key_;
};

// Polls cond every 20 ms until it holds or timeoutMs passes; returns its last value.
template <typename Cond>
bool WaitFor(Cond cond, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (cond()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(20);
  }
}

}  // namespace harness
