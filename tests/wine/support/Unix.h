// The Linux side of the machine, reached from a test program under Wine:
// Unix paths of Windows paths, and shell commands run to their end. For what
// Windows calls cannot set up under Wine (a Unix symbolic link that Wine
// shows as a reparse point) or observe (Wine writes event-log reports to
// its debug channel "eventlog" on the Unix standard error of the process).
#pragma once

#include <windows.h>

#include <string>

namespace harness {

// The Unix path Wine maps a Windows path to; empty when it has none.
std::string UnixPath(const std::string& windowsPath);

// Runs script with /bin/sh -c on the Linux side and waits until it has ended.
// Returns its exit status, or -1 when it could not start or did not end in
// time. The script may not contain double quotation marks; quote with single
// ones.
int RunShell(const std::string& script, DWORD timeoutMs = 60000);

struct WineDebugRun {
  int exitCode = -1;     // the program's exit code; -1 when it did not end
  std::string debug;     // what Wine wrote to the program's Unix standard error
};
// Runs a Windows program through wine with WINEDEBUG=channels (for example
// "-all,err+eventlog") and collects Wine's debug output. args must not contain
// quotation marks of either kind.
WineDebugRun RunWithWineDebug(const std::string& exe, const std::string& args, const std::string& channels,
                              DWORD timeoutMs = 60000);

}  // namespace harness
