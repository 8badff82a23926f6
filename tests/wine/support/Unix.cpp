/*
 * Reaches the Unix side of Wine from a test. UnixPath asks Wine's kernel32 to translate a Windows
 * path. RunShell uses it to start /bin/sh and learns the script's exit status through a status
 * file in C:\KvTest\shell. RunWithWineDebug runs a program under wine with chosen WINEDEBUG
 * channels and returns what those channels wrote to stderr.
 */
#include "Unix.h"

#include <cstdlib>

#include "Harness.h"

namespace harness {

namespace {

const std::string kShellDir = "C:\\KvTest\\shell";

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

std::string UnixPath(const std::string& windowsPath) {
  using Convert = char*(CDECL*)(LPCWSTR);
  // The export is looked up at run time, so without it the result is an empty string.
  const auto convert = reinterpret_cast<Convert>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!convert) return {};
  // Each char becomes one wide char, so only ASCII paths convert as written.
  const std::wstring wide(windowsPath.begin(), windowsPath.end());
  char* unix = convert(wide.c_str());
  if (!unix) return {};
  std::string path(unix);
  HeapFree(GetProcessHeap(), 0, unix);
  return path;
}

int RunShell(const std::string& script, DWORD timeoutMs) {
  // Wine starts a Linux program without a process to wait on: the script
  // leaves its status in a file of its own when it has ended.
  static int run = 0;
  MakeDirs(kShellDir);
  // The process id and the counter keep status files apart across concurrent tests and repeated
  // calls.
  const std::string status = kShellDir + "\\status" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(++run);
  DeleteFileA(status.c_str());
  const std::string statusUnix = UnixPath(status);
  if (statusUnix.empty()) return -1;
  // The status goes to a .part file and is renamed once complete, so FileExists never sees a
  // half-written number.
  std::string commandLine = "/bin/sh -c \"(" + script + "); echo $? > " + Quoted(statusUnix + ".part") +
                            "; mv " + Quoted(statusUnix + ".part") + " " + Quoted(statusUnix) + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return -1;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  // Any failure, whether no Unix path, no launch or a timeout, gives -1.
  if (!WaitFor([&] { return FileExists(status); }, timeoutMs)) return -1;
  const std::string text = ReadBytes(status);
  DeleteFileA(status.c_str());
  return std::atoi(text.c_str());
}

WineDebugRun RunWithWineDebug(const std::string& exe, const std::string& args, const std::string& channels,
                              DWORD timeoutMs) {
  static int run = 0;
  MakeDirs(kShellDir);
  const std::string debug = kShellDir + "\\debug" + std::to_string(GetCurrentProcessId()) + "-" +
                            std::to_string(++run) + ".txt";
  DeleteFileA(debug.c_str());
  WineDebugRun result;
  // stderr goes to the debug file, while stdin and stdout are tied to /dev/null.
  result.exitCode = RunShell("WINEDEBUG=" + channels + " wine " + Quoted(UnixPath(exe)) + " " + args + " 2>" +
                                 Quoted(UnixPath(debug)) + " </dev/null >/dev/null",
                             timeoutMs);
  // The file is read even when RunShell returned -1; one that was never written reads as empty.
  result.debug = ReadBytes(debug);
  DeleteFileA(debug.c_str());
  return result;
}

}  // namespace harness
