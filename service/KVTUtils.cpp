// The platform-free half of KVTUtils.
#include "KVTUtils.h"

namespace {

// FILE_ATTRIBUTE_* values, spelled out so this file needs no Win32 header.
constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kAttributeReparsePoint = 0x400;
// VER_PLATFORM_WIN32_NT
constexpr std::uint32_t kPlatformNt = 2;

}  // namespace

std::string PadLeft(std::string_view text, std::uint8_t width, char fill) {
  // Text at or over width is cut, not padded: PadLeft("12345", 3, '0') gives "123".
  if (text.size() >= width) return std::string(text.substr(0, width));
  // PadLeft("7", 3, '0') builds "00" here, then appends the text, giving "007".
  std::string padded(width - text.size(), fill);
  padded += text;
  return padded;
}

bool IsOldVersion(std::uint32_t platformId, std::uint32_t majorVersion) {
  // Platform 2 with major version 5 counts as old; major 6 or a non-NT platform does not.
  return platformId == kPlatformNt && majorVersion < 6;
}

bool IsPlainSingleLinkFile(const TFileFacts& facts) {
  // Two links fail even with plain attributes, since a write would also change the file under its
  // other name.
  return (facts.Attributes & (kAttributeDirectory | kAttributeReparsePoint)) == 0 && facts.Links == 1;
}

std::string SearchPrefix(std::string_view directory) {
  std::string prefix(directory);
  // "C:\Tmp" and "C:\Tmp\" both give "C:\Tmp\"; an empty directory gives "\".
  if (prefix.empty() || prefix.back() != '\\') prefix += '\\';
  return prefix;
}
