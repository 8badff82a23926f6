// The service program's command line: the same executable registers the
// service, removes it, or runs as it.
//
// Plain C++ only: compiled natively for the unit tests as well.
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class TRole { Service, Install, Uninstall };

struct TCommandLine {
  TRole Role = TRole::Service;
  // No message box on success; failures are still shown.
  bool Silent = false;
};

// True when arg is "/" or "-" followed by word, compared without regard to
// case. "install", "/inst" and "/installx" are no switches.
bool IsSwitch(std::string_view arg, std::string_view word);

// Reads every argument after the program name. Position does not matter and
// other arguments are ignored; install wins over uninstall, and silent means
// nothing without one of them.
TCommandLine ParseCommandLine(const std::vector<std::string>& args);
