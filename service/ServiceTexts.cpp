/*
 * Builds the service's fixed-format messages by appending pieces in order. SystemErrorText is the
 * only builder that picks its wording by input, and TrimSystemText is the only one that removes
 * characters.
 */
#include "ServiceTexts.h"

namespace ServiceTexts {

std::string LogLine(std::string_view message) {
  std::string line(kLogPrefix);
  line += message;
  line += "\r\n";
  return line;
}

std::string ServiceFailedText(std::string_view step, std::string_view message) {
  std::string text = "Service failed on ";
  text += step;
  text += ": ";
  text += message;
  return text;
}

std::string NotValidIntegerText(std::string_view text) {
  std::string message = "'";
  message += text;
  message += "' is not a valid integer value";
  return message;
}

std::string SystemErrorText(std::uint32_t code, std::string_view systemText) {
  // Code 0 means the failed call left no error, so the system text is not used.
  if (code == 0) return "A call to an OS function failed";
  std::string text = "System Error.  Code: ";
  text += std::to_string(code);
  text += ".\r\n";
  text += systemText;
  return text;
}

std::string FailedToSetDataText(std::string_view valueName) {
  std::string text = "Failed to set data for '";
  text += valueName;
  text += "'";
  return text;
}

namespace {

std::string ServiceActionFailedText(std::string_view action, std::string_view message) {
  std::string text = "Service \"";
  // Install and uninstall failures name the display name, not the service name.
  text += kDisplayName;
  text += "\" failed to ";
  text += action;
  text += " with error: \"";
  text += message;
  text += "\"";
  return text;
}

}  // namespace

std::string InstallFailedText(std::string_view message) { return ServiceActionFailedText("install", message); }

std::string UninstallFailedText(std::string_view message) { return ServiceActionFailedText("uninstall", message); }

std::string TrimSystemText(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace ServiceTexts
