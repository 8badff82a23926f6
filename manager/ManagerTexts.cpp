#include "ManagerTexts.h"

namespace {

std::string WithSilent(std::string_view command, bool silent) {
  std::string text(command);
  if (silent) {
    text += ' ';
    text += kSilentSwitch;
  }
  return text;
}

}  // namespace

std::string InstallParameters(bool silent) { return WithSilent(kInstallSwitch, silent); }

std::string UninstallParameters(bool silent) { return WithSilent(kUninstallSwitch, silent); }

std::string ApplicationTitle(std::string_view stateText) {
  std::string title(kTitlePrefix);
  title += stateText;
  return title;
}

std::string DefaultApplicationTitle(std::string_view modulePath) {
  const std::size_t slash = modulePath.find_last_of("\\/:");
  std::string_view name = slash == std::string_view::npos ? modulePath : modulePath.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}
