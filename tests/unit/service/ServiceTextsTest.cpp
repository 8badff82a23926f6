// The service's own texts, byte for byte: administrators search for them.
#include <gtest/gtest.h>

#include "Exchange.h"
#include "ServiceTexts.h"

namespace {

using namespace ServiceTexts;

// LogLine adds the prefix in front and CR LF at the end, and leaves the text between them
// unchanged. The write-failure message ends with the error number in decimal and has no line end
// of its own.
TEST(ServiceTexts, LogLines) {
  EXPECT_EQ(LogLine("Kreiran direktorijum C:\\Tmp!"), "SVC: Kreiran direktorijum C:\\Tmp!\r\n");
  EXPECT_EQ(LogLine(kMsgWalkFailed), "SVC: Greska prilikom prikupljanja podataka o procesima!\r\n");
  EXPECT_EQ(Exchange::NextCoreWriteFailedMessage(32), "Greska pri upisu u NextCPU.txt: File access error 32");
  EXPECT_EQ(Exchange::NextCoreWriteFailedMessage(5), "Greska pri upisu u NextCPU.txt: File access error 5");
}

// The step name and the reason are joined after a colon. An empty value still shows its two
// quotes, so an empty variable can be told apart in the event log.
TEST(ServiceTexts, EventLogReports) {
  EXPECT_EQ(ServiceFailedText(kStepStart, NotValidIntegerText("abc")),
            "Service failed on start: 'abc' is not a valid integer value");
  EXPECT_EQ(ServiceFailedText(kStepStart, NotValidIntegerText("")),
            "Service failed on start: '' is not a valid integer value");
  EXPECT_EQ(ServiceFailedText(kStepExecute, kTimersExhausted), "Service failed on execute: Not enough timers available");
}

// SystemErrorText puts the code after two blanks and the system text on a new line after CR LF.
// The install and uninstall texts wrap that whole error, line end included, in double quotes.
TEST(ServiceTexts, InstallAndUninstallMessages) {
  const std::string error = SystemErrorText(1073, "The specified service already exists.");
  EXPECT_EQ(error, "System Error.  Code: 1073.\r\nThe specified service already exists.");
  EXPECT_EQ(InstallFailedText(error),
            "Service \"Dravonel\" failed to install with error: \"System Error.  Code: 1073.\r\n"
            "The specified service already exists.\"");
  EXPECT_EQ(UninstallFailedText(SystemErrorText(1060, "X")),
            "Service \"Dravonel\" failed to uninstall with error: \"System Error.  Code: 1060.\r\nX\"");
  // A zero code ignores the text passed in and gives one fixed sentence instead.
  EXPECT_EQ(SystemErrorText(0, "ignored"), "A call to an OS function failed");
  EXPECT_EQ(InstallFailedText(FailedToSetDataText(kDescriptionValue)),
            "Service \"Dravonel\" failed to install with error: \"Failed to set data for 'Description'\"");
  EXPECT_EQ(kInstalledOk, "Service installed successfully");
  EXPECT_EQ(kUninstalledOk, "Service uninstalled successfully");
  EXPECT_EQ(kDescription, "Zorvath App menadzer servis za CPU Affinity.");
}

// Only the end is trimmed: blanks before the final CR LF go with it, a CR LF inside the text
// stays, and an empty or line-end-only text becomes empty.
TEST(ServiceTexts, SystemTextsLoseOnlyTheirTrailingLineEnd) {
  EXPECT_EQ(TrimSystemText("Access is denied.\r\n"), "Access is denied.");
  EXPECT_EQ(TrimSystemText("Two lines.\r\nSecond.  \r\n"), "Two lines.\r\nSecond.");
  EXPECT_EQ(TrimSystemText(""), "");
  EXPECT_EQ(TrimSystemText("\r\n"), "");
}

}  // namespace
