// The tool's edge to Windows: the console, the environment, the tool log, the
// next-core file, the probe file, the version test, and the operations of
// the run that touch them. Every failure is reported the tool's way (a log
// line, a console line and mostly a pause) and the run goes on; callers see
// failure only in a result.
#pragma once

#include "KVTInit.h"
#include "ToolLogic.h"

#include <string>
#include <string_view>

// ---- Console and environment ---------------------------------------------

// text + CR LF on standard output or standard error.
void WriteConsoleLine(std::string_view text);
void WriteErrorLine(std::string_view text);
// Writes text to standard output as it stands.
void WriteConsoleText(std::string_view text);
// The pause after a reported failure, so the user can read it.
void PauseAfterFailure();
// An unset variable reads as the empty string.
std::string GetEnv(const char* name);

// ---- Files (helpers of the run) -------------------------------------------

// Appends "kvt: " + message to the log of that name under run.LogDir. A
// failure is only printed: the log cannot report on itself.
void WriteToLog(const RunState& run, std::string_view name, std::string_view message);
// The first line of the next-core file (as far as its value goes), or "-1"
// after a reported failure.
std::string ReadFromFile(const RunState& run);
// Replaces the next-core file with text + CR LF. Failures are reported.
void WriteToFile(const RunState& run, std::string_view text);

// Creates the empty probe file, only if no file of that name exists yet, so
// two runs can never share one probe. A failure other than a taken name is
// reported.
Tool::ProbeClaim CreateReqFile(const RunState& run, const std::string& fileName);

// True on Windows NT of major version 5 or lower; false when the version
// cannot be read (after a log line).
bool OSisXPorLower(const RunState& run);

// ---- Operations of the run ---------------------------------------------------

// True when the working directory holds the file app.exe and the directory
// Sys\Affinity. Otherwise logs to kvt_Error.log in the working directory,
// prints, pauses and returns false.
bool CheckAppDir(RunState& run);
// SessionName and ClientName from SESSIONNAME, CLIENTNAME and COMPUTERNAME.
void ReadSessionNames(RunState& run);
// Creates C:\Tmp when it is missing; the run goes on either way.
void EnsureTmpDir(const RunState& run);
// Notes from ProcessorCount, the Windows version and SessionName.
void CollectConditions(RunState& run);
// The presence probe: true when the service swept the probe file away
// within the wait.
bool IsServiceActive(RunState& run);
// False after writing the fallback file, true when a core may be chosen.
bool CheckFallback(const RunState& run);
// Whether the next-core file exists.
bool NextCoreFileExists();
