// A running Kelvrin.exe seen from outside, as an administrator sees it: the
// form, its controls, and the application window whose title the taskbar
// shows.
#pragma once

#include "Desktop.h"
#include "Harness.h"
#include "ServiceScene.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvrin {

// Generous limits: the machine is shared and Wine can be slow to start.
constexpr DWORD kWindowTimeoutMs = 60000;
constexpr DWORD kStateTimeoutMs = 60000;

// Enabled state of Install, Uninstall, Start, Stop, Pause, Resume.
using Buttons = std::array<bool, 6>;
constexpr Buttons kOnlyInstall = {true, false, false, false, false, false};
constexpr Buttons kStartAndUninstall = {false, true, true, false, false, false};
constexpr Buttons kStopAndPause = {false, false, false, true, true, false};
constexpr Buttons kStopAndResume = {false, false, false, true, false, true};
constexpr Buttons kNone = {false, false, false, false, false, false};

// A path where no program lies: test registrations must never start anything.
inline const std::string kNoProgram = "C:\\KvTest\\no-such-service.exe";

// No service "Dravonel" before or after the test.
class WithoutDravonel : public ::testing::Test {
 protected:
  void SetUp() override { harness::RemoveDravonel(); }
  void TearDown() override { harness::RemoveDravonel(); }
};

class KelvrinWindow {
 public:
  // Starts exe with the current directory cwd and waits until its form is
  // shown. form() is null when none was.
  static std::unique_ptr<KelvrinWindow> Start(const std::string& cwd,
                                              const std::string& exe = harness::BinFile("Kelvrin.exe"));

  harness::Process& process() { return process_; }
  HWND form() const { return form_; }
  HWND application() const { return application_; }  // the form's owner
  HWND edit() const { return edit_; }
  // A button by caption: "Install", "Uninstall", "Start", "Stop", "Pause",
  // "Resume", or the hidden "Button1".
  HWND button(const std::string& caption) const;

  std::string State() const { return harness::WindowText(edit_); }
  std::string Title() const { return harness::WindowText(application_); }
  Buttons Enabled() const;

  // Waits until the edit box reads text.
  bool WaitForState(const std::string& text, DWORD timeoutMs = kStateTimeoutMs) const;
  // Waits for one whole poll from now: types over the edit box and waits
  // until a poll has replaced the typing. Returns what the poll showed.
  std::string NextPoll() const;

  // Presses a button; returns when its handler has run.
  void Click(const std::string& caption) const;

  // Saves a PNG of the form as the X display shows it, as
  // <build>/screenshots/kelvrin-<name>.png; returns its path, or nothing
  // when the picture could not be taken.
  std::optional<std::string> Screenshot(const std::string& name) const;

 private:
  harness::Process process_;
  HWND form_ = nullptr;
  HWND application_ = nullptr;
  HWND edit_ = nullptr;
};

// A folder laid out as App\Sys\Affinity holding copies of Kelvrin.exe and
// DravoskSvc.exe from the build, so that whatever the window installs points
// there. Emptied first.
std::string AffinityFolder(const std::string& name);

// The recorder (kelvrin_recorder.exe) stands in for the service program where
// a test only needs to see how it is started: a fresh folder holding it as
// DravoskSvc.exe, which is all the window checks for at start-up.
std::string FolderWithRecorder(const std::string& name);

// One start of the recorder, from calls.txt beside it.
struct RecordedStart {
  std::string program;     // its own full path
  std::string parameters;  // the command line after the program and one blank
  std::string show;        // the show command it was given, or "none"
};
std::vector<RecordedStart> RecordedStarts(const std::string& folder);

// Waits for a message box of the service program started by the window
// (it is not the test's child, so it is found by caption), reads it and
// presses OK.
std::optional<harness::MessageBoxView> AnswerServiceProgramBox(const std::string& caption,
                                                                DWORD timeoutMs = kStateTimeoutMs);

}  // namespace kelvrin
