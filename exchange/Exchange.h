// Names and texts of the exchange directory C:\Tmp, where the tool, the
// service, Start.bat and outside readers meet. Every byte here is a contract:
// Start.bat parses the next-core file, administrators grep the logs.
//
// Plain C++ only: this compiles natively for the unit tests as well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Exchange {

inline constexpr std::string_view kCrLf = "\r\n";

// Fixed paths. No setting, argument or environment variable changes them.
inline constexpr std::string_view kTmpDir = "C:\\Tmp";
inline constexpr std::string_view kNextCoreFile = "C:\\Tmp\\NextCPU.txt";
inline constexpr std::string_view kServiceLogFile = "C:\\Tmp\\NextCPU.log";
inline constexpr std::string_view kSnapshotRequestFile = "C:\\Tmp\\SaveSnapshot.req";
inline constexpr std::string_view kSnapshotFile = "C:\\Tmp\\Snapshot.res";
inline constexpr std::string_view kRequestMask = "*.req";
inline constexpr std::string_view kProbePrefix = "C:\\Tmp\\IsServiceActive";
inline constexpr std::string_view kProbeSuffix = ".req";
// Probe numbers are drawn from 0 up to, not including, this.
inline constexpr std::uint32_t kProbeRange = 99999;

// Log lines of whichever program finds C:\Tmp missing.
inline constexpr std::string_view kMsgTmpMissing = "Ne postoji direktorijum C:\\Tmp!";
inline constexpr std::string_view kMsgTmpCreated = "Kreiran direktorijum C:\\Tmp!";
inline constexpr std::string_view kMsgTmpCreateFailed = "Ne moze da se kreira direktorijum C:\\Tmp!";

// Next-core file pieces.
inline constexpr std::string_view kHexKey = "cpuHex=";
inline constexpr std::string_view kDecKey = "cpuDec=";
inline constexpr std::string_view kFallbackHexLine = "cpuHex=-1";
inline constexpr std::string_view kFallbackDecLine = "cpuDec= __";
inline constexpr std::string_view kNoteSingleCore = "Ovo NIJE MultiCore racunar.";
inline constexpr std::string_view kNoteOldSystem = "OS je Sever 2003, XP ili stariji.";
inline constexpr std::string_view kNoteConsole = "App startovan u lokalu ili kroz LAN.";
// The trailer names the writer; the service uses a different one for its
// fallback file than for a chosen core.
inline constexpr std::string_view kTrailerTool = "Fajl generisao Mirtavel.";
inline constexpr std::string_view kTrailerServiceCore = "Fajl generisao Dravosk.";
inline constexpr std::string_view kTrailerServiceFallback = "Fajl generisao Dravonel.";

// The core mask of a core index, 2^core computed in 64 bits, in upper-case
// hexadecimal without prefix or leading zeros ("1", "10", "80000000").
// core must be 0..63.
std::string MaskText(int core);

// The integer nearest to log2(mask) for mask > 0. For a one-bit mask this is
// the bit's number; for other shapes it rounds ("3" gives 2, "F" gives 4,
// "FFFFFFFF" gives 32). log2 of an integer is never exactly halfway, so
// there is no tie to break.
int CoreIndexOfMask(std::uint32_t mask);

// The log message of either writer when the next-core file cannot be written:
// "Greska pri upisu u NextCPU.txt: File access error <n>", n the Win32 error.
std::string NextCoreWriteFailedMessage(std::uint32_t error);

// The probe file name for a drawn number: "C:\Tmp\IsServiceActive<n>.req".
std::string ProbeFileName(std::uint32_t n);

// The texts of the next-core file, each without its final CR LF: the writer
// adds that as it writes.
//
// (a) the tool's chosen core; notes are appended after the trailer as they
//     stand (empty, or CR LF + the console note).
std::string ToolCoreText(int core, std::string_view notes);
// (b) the tool's fallback file; notes (each led by CR LF) go before the trailer.
std::string ToolFallbackText(std::string_view notes);
// (c) the service's chosen core.
std::string ServiceCoreText(int core);
// (d) the service's fallback file on old systems.
std::string ServiceFallbackText();

}  // namespace Exchange
