// The service program's own names and texts: the service definition, the
// service log's messages, the event-log reports and the install and uninstall
// messages. Administrators search logs and Event Viewer for these exact
// bytes, and the manager window finds the service by its display name, so
// each text lives here once. The texts of C:\Tmp itself are in Exchange.h.
//
// Plain C++ only: compiled natively for the unit tests as well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ServiceTexts {

// The service definition.
inline constexpr std::string_view kServiceName = "Dravonel";
inline constexpr std::string_view kDisplayName = "Dravonel";
inline constexpr std::string_view kDescription = "Zorvath App menadzer servis za CPU Affinity.";
inline constexpr std::string_view kDescriptionValue = "Description";
// The service's key below HKEY_LOCAL_MACHINE.
inline constexpr std::string_view kServicesKey = "SYSTEM\\CurrentControlSet\\Services\\";
// Where Event Viewer looks up the message table of an event source.
inline constexpr std::string_view kEventSourcesKey = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\";

// Service log: every line is the prefix, the message and CR LF.
inline constexpr std::string_view kLogPrefix = "SVC: ";
inline constexpr std::string_view kMsgWalkFailed = "Greska prilikom prikupljanja podataka o procesima!";

// "SVC: " + message + CR LF.
std::string LogLine(std::string_view message);

// Event-log reports.
inline constexpr std::string_view kStepStart = "start";
inline constexpr std::string_view kStepExecute = "execute";
inline constexpr std::string_view kTimersExhausted = "Not enough timers available";
// "Service failed on <step>: <message>".
std::string ServiceFailedText(std::string_view step, std::string_view message);
// "'<text>' is not a valid integer value".
std::string NotValidIntegerText(std::string_view text);

// Install and uninstall.
inline constexpr std::string_view kCaptionInformation = "Information";
inline constexpr std::string_view kCaptionError = "Error";
inline constexpr std::string_view kCaptionApplicationError = "Application Error";
inline constexpr std::string_view kInstalledOk = "Service installed successfully";
inline constexpr std::string_view kUninstalledOk = "Service uninstalled successfully";
// The message of a failed Win32 call: "System Error.  Code: <code>.\r\n<system text>",
// or "A call to an OS function failed" when the call left no error code.
std::string SystemErrorText(std::uint32_t code, std::string_view systemText);
// "Failed to set data for '<value>'".
std::string FailedToSetDataText(std::string_view valueName);
// "Service \"<display name>\" failed to install with error: \"<message>\"".
std::string InstallFailedText(std::string_view message);
// "Service \"<display name>\" failed to uninstall with error: \"<message>\"".
std::string UninstallFailedText(std::string_view message);

// The system's message text as FormatMessage delivers it, without the line
// end (and blanks) it puts after the last sentence.
std::string TrimSystemText(std::string_view text);

}  // namespace ServiceTexts
