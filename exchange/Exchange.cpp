/*
 * Builds the exact texts that the tool and the service leave in C:\Tmp: the mask in hex, probe
 * file names, the write-failure message and the four next-core file bodies. Both core bodies start
 * from CoreLines and both fallback bodies from FallbackLines. From there they differ only in their
 * trailer and in where the notes go.
 */
#include "Exchange.h"

#include <cstdio>

namespace Exchange {

std::string MaskText(int core) {
  char buf[24];
  // Core 4 gives 1ULL << 4 = 16, printed "10"; the buffer holds the 16 hex digits of core 63 plus
  // the terminator.
  std::snprintf(buf, sizeof buf, "%llX", 1ULL << core);
  return buf;
}

int CoreIndexOfMask(std::uint32_t mask) {
  int k = 31;
  while ((mask >> k) == 0) --k;  // mask > 0, so this stops at the top bit
  // log2(mask) rounds up exactly when mask^2 > 2^(2k+1); mask^2 < 2^64.
  const std::uint64_t square = std::uint64_t{mask} * mask;
  // Mask 3 has k = 1, and 9 > 2^3, so it gives 2; mask 4 has k = 2, and 16 is not > 32, so it
  // gives 2.
  return square > (std::uint64_t{1} << (2 * k + 1)) ? k + 1 : k;
}

std::string NextCoreWriteFailedMessage(std::uint32_t error) {
  return "Greska pri upisu u NextCPU.txt: File access error " + std::to_string(error);
}

std::string ProbeFileName(std::uint32_t n) {
  std::string name(kProbePrefix);
  name += std::to_string(n);
  name += kProbeSuffix;
  return name;
}

namespace {

// Core 4 gives "cpuHex=10", CR LF, "cpuDec=4", with no line end after it.
std::string CoreLines(int core) {
  std::string text(kHexKey);
  text += MaskText(core);
  text += kCrLf;
  text += kDecKey;
  text += std::to_string(core);
  return text;
}

std::string FallbackLines() {
  std::string text(kFallbackHexLine);
  text += kCrLf;
  text += kFallbackDecLine;
  return text;
}

}  // namespace

std::string ToolCoreText(int core, std::string_view notes) {
  std::string text = CoreLines(core);
  text += kCrLf;
  text += kTrailerTool;
  text += notes;
  return text;
}

std::string ToolFallbackText(std::string_view notes) {
  std::string text = FallbackLines();
  text += notes;
  text += kCrLf;
  text += kTrailerTool;
  return text;
}

std::string ServiceCoreText(int core) {
  std::string text = CoreLines(core);
  text += kCrLf;
  text += kTrailerServiceCore;
  return text;
}

// Unlike the tool's fallback, this one always carries the old-system note and names a different
// writer than the service's chosen-core text.
std::string ServiceFallbackText() {
  std::string text = FallbackLines();
  text += kCrLf;
  text += kNoteOldSystem;
  text += kCrLf;
  text += kTrailerServiceFallback;
  return text;
}

}  // namespace Exchange
