// The decisions of the core picker tool, as plain functions over texts and
// numbers: what the help switch is, how names and notes are formed, how the
// next-core file's value is cut and converted, which core comes next. No
// Win32 here, so all of it is checked natively.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Tool {

// ---- Command line ---------------------------------------------------------

// True when the first argument, lower-cased, is exactly "/?" or "/h".
bool IsHelpSwitch(std::string_view firstArgument);

// Six lines, each ending CR LF.
extern const std::string_view kHelpText;

// ---- Where the tool runs --------------------------------------------------

inline constexpr std::string_view kAppFile = "app.exe";
// The log directory, relative to the App directory the tool is started in.
inline constexpr std::string_view kAffinityDir = "Sys\\Affinity";
inline constexpr std::string_view kLogDir = "Sys\\Affinity\\";

// Told when the tool is not started from the App directory. The tool cannot
// know the App directory then, so both texts name it "<app_root>". The log
// gets two physical lines, the console one.
inline constexpr std::string_view kMsgNotInAppDirLog =
    "Mirtavel.exe mora se nalaziti u direktorijumu \"<app_root>\\Sys\\Affinity\"\r\n"
    "     i mora da se startuje iz direktorijuma App kroz Start.bat!";
inline constexpr std::string_view kMsgNotInAppDirConsole =
    "Mirtavel.exe mora se nalaziti u direktorijumu \"<app_root>\\Sys\\Affinity\""
    " i mora da se startuje iz direktorijuma App kroz Start.bat!";

// ---- Session and conditions -----------------------------------------------

inline constexpr std::string_view kConsoleSession = "console";
inline constexpr std::string_view kUnknownClient = "UNKNOWN";

// SESSIONNAME lower-cased (ASCII letters) and trimmed of every character up
// to a blank (codes 0 to 32) at both ends.
std::string SessionNameOf(std::string_view sessionVariable);

// The client the log is named after: the remote client in a terminal
// session, this computer at the console. Kept exactly as read, unless it is
// blank, then "UNKNOWN".
std::string ClientNameOf(std::string_view sessionName, std::string_view clientVariable,
                         std::string_view computerVariable);

// The condition notes, each led by CR LF, in their fixed order: single core,
// old system, console session.
std::string ConditionNotes(std::int32_t processorCount, bool oldSystem, std::string_view sessionName);

// The fallback rule: a core may be chosen unless a note other than the
// console note holds (a single processor or an old Windows).
bool MayChooseCore(std::string_view notes);

// NT of major version 5 or lower (2000, XP, Server 2003) cannot bind
// processes the way the application needs.
bool IsOldSystem(std::uint32_t platformId, std::uint32_t majorVersion);

// ---- The next-core file's value -------------------------------------------

// The value in a first line: up to 8 characters after its first "=", or its
// first 8 characters when it holds no "=".
std::string CutValue(std::string_view line);

// Collects the first line of a file fed in pieces. A first line can be any
// length, its value never is, so only what the value depends on is kept,
// and the reader may stop as soon as the rest cannot change it.
class FirstLine {
 public:
  // Takes the next bytes; returns true once the value is settled.
  bool Feed(std::string_view bytes);
  bool settled() const { return settled_; }
  // The line without its line end, shortened where that does not matter:
  // CutValue(Text()) equals CutValue of the whole line.
  std::string Text() const;

 private:
  std::string head_;  // the line's first characters, up to its first "="
  std::string tail_;  // characters after the first "="
  bool seenEquals_ = false;
  bool settled_ = false;
};

// "$" + text as the string-to-integer conversion reads it: one to eight
// hexadecimal digits of either case, as a signed 32-bit pattern. Anything
// else (empty, sign, blank, other characters) fails.
std::optional<std::int32_t> HexToInt(std::string_view text);

// NUMBER_OF_PROCESSORS: leading blanks, an optional sign, then decimal
// digits, or hexadecimal ones after "$" or "0x". Nothing may follow.
std::optional<std::int32_t> ProcessorCountOf(std::string_view text);

// The exit code passed on for a cpuHex value: the same conversion, decimal
// only, so "10" gives 10 and "-1" gives -1.
std::optional<std::int32_t> DecimalOf(std::string_view text);

// ---- The round robin -------------------------------------------------------

// The previous mask, read back as an unsigned 32-bit number so that core 31
// ("80000000") still has a successor. A mask of 0 has no core.
std::optional<std::uint32_t> MaskOfValue(std::string_view value);

// The core after prevCore, wrapping to 0 after the last processor; a core
// this machine does not have also gives 0.
int NextCoreAfter(int prevCore, std::int32_t processorCount);

// ---- The probe ---------------------------------------------------------------

// A probe number from 0 up to, not including, 99999, drawn uniformly by a
// generator freshly seeded with seed.
std::uint32_t DrawProbeNumber(std::uint32_t seed);

// What became of an attempt to create a probe file that must not exist yet.
enum class ProbeClaim { Created, NameTaken, Failed };

// Draws probe names, each from a fresh seed, until one is claimed. A name in
// use is skipped, and so is one that another run claims between the test
// and the creation: two runs never share a probe, or the one that woke
// second would find the file gone and take the service for present.
// Returns the claimed name, or nothing when a creation failed.
std::optional<std::string> ClaimProbeName(const std::function<std::uint32_t()>& seed,
                                          const std::function<bool(const std::string&)>& inUse,
                                          const std::function<ProbeClaim(const std::string&)>& create);

// ---- Log and console texts --------------------------------------------------

// The log file of a name: "kvt_" + name + ".log" under logDir. The name
// comes from the client's environment, so characters that would make it a
// path (or an alternate stream) are replaced with "_".
std::string LogFileName(std::string_view logDir, std::string_view name);

// One event in the log: "kvt: " + message + CR LF.
std::string LogLine(std::string_view message);

// Log names of the failures every client shares.
inline constexpr std::string_view kLogError = "Error";
inline constexpr std::string_view kLogWriteToFile = "WriteToFile";
inline constexpr std::string_view kLogCreateReqFile = "CreateReqFile";

inline constexpr std::string_view kMsgEmptySession = "DOS promenljiva SESSION vraca prazan string!";
inline constexpr std::string_view kMsgCannotCreateProbe = "Ne moze da se kreira fajl \"isServiceActive\"!";
inline constexpr std::string_view kMsgCannotDeleteProbe = "Ne moze da se obrise fajl \"isServiceActive\"!";

// "Greska pri upisu u Log fajl: File access error <n>!"
std::string LogFailedMessage(std::uint32_t error);
// "Greska pri citanju iz NextCPU.txt: File access error <n>"
std::string ReadFailedMessage(std::uint32_t error);
// "Greska pri upisu u NextCPU.txt: File access error <n>"
std::string WriteFailedMessage(std::uint32_t error);
// "Function GetVersionEx fails, LastError = <n> (function OSisXPorLower)"
std::string VersionFailedMessage(std::uint32_t error);

// Lines for standard error when a text does not convert; the run then ends
// with exit code 1.
std::string BadProcessorCountMessage(std::string_view value);
std::string BadMaskMessage(std::string_view value);
std::string BadExitValueMessage(std::string_view value);

}  // namespace Tool
