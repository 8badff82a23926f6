#include "CommandLine.h"

#include <algorithm>

namespace {

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool HasSwitch(const std::vector<std::string>& args, std::string_view word) {
  return std::any_of(args.begin(), args.end(), [&](const std::string& arg) { return IsSwitch(arg, word); });
}

}  // namespace

bool IsSwitch(std::string_view arg, std::string_view word) {
  if (arg.empty() || (arg.front() != '/' && arg.front() != '-')) return false;
  arg.remove_prefix(1);
  return arg.size() == word.size() &&
         std::equal(arg.begin(), arg.end(), word.begin(), [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
}

TCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  TCommandLine line;
  if (HasSwitch(args, "INSTALL")) {
    line.Role = TRole::Install;
  } else if (HasSwitch(args, "UNINSTALL")) {
    line.Role = TRole::Uninstall;
  }
  line.Silent = line.Role != TRole::Service && HasSwitch(args, "SILENT");
  return line;
}
