// The window driving the real service program, the way an administrator
// goes through it, and pictures of what he sees.
#include "Desktop.h"
#include "Harness.h"
#include "KelvrinDriver.h"
#include "Scm.h"
#include "ServiceScene.h"
#include "Unix.h"

#include <gtest/gtest.h>

using namespace harness;
using namespace kelvrin;

namespace {

class ManagerScenario : public WithoutDravonel {
 protected:
  void SetUp() override {
    WithoutDravonel::SetUp();
    ResetTmp();
  }

  // Presses a button and waits for the state it leads to.
  static void Step(const KelvrinWindow& window, const std::string& button, const std::string& state,
                   const Buttons& enabled) {
    SCOPED_TRACE(button + " -> " + state);
    window.Click(button);
    ASSERT_TRUE(window.WaitForState(state)) << "the window shows " << window.State();
    EXPECT_EQ(window.Enabled(), enabled);
    EXPECT_EQ(window.Title(), "Svc status: " + state);
    EXPECT_EQ(WindowText(window.form()), "Kelvrin");
  }
};

TEST_F(ManagerScenario, InstallStartPauseResumeStopUninstall) {
  const std::string folder = AffinityFolder("manager-scenario");
  ASSERT_TRUE(FileExists(folder + "\\DravoskSvc.exe"));
  auto window = KelvrinWindow::Start(folder, folder + "\\Kelvrin.exe");
  ASSERT_NE(window->form(), nullptr);
  ASSERT_TRUE(window->WaitForState("NOT INSTALLED"));
  EXPECT_EQ(window->Enabled(), kOnlyInstall);

  // The service program registers the service from this folder and says so;
  // the window opens the service once its 2000 ms are up.
  window->Click("Install");
  const std::optional<MessageBoxView> installed = AnswerServiceProgramBox("Information");
  ASSERT_TRUE(installed);
  EXPECT_EQ(installed->text, "Service installed successfully");
  const std::optional<ServiceConfig> config = QueryConfig(kDravonel);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->binaryPath, "\"" + folder + "\\DravoskSvc.exe\"");
  if (window->NextPoll() == "UNDEFINED") {
    // The program took longer than the window's wait to register the service
    // (a busy machine): by design only a new start of the window opens it.
    RecordProperty("late_registration", "window restarted");
    window->process().Kill();
    window = KelvrinWindow::Start(folder, folder + "\\Kelvrin.exe");
    ASSERT_NE(window->form(), nullptr);
  }
  ASSERT_TRUE(window->WaitForState("STOPPED"));
  EXPECT_EQ(window->Enabled(), kStartAndUninstall);
  EXPECT_EQ(window->Title(), "Svc status: STOPPED");

  Step(*window, "Start", "RUNNING", kStopAndPause);
  EXPECT_EQ(ServiceStateOf(kDravonel), static_cast<DWORD>(SERVICE_RUNNING));
  Step(*window, "Pause", "PAUSED", kStopAndResume);
  EXPECT_EQ(ServiceStateOf(kDravonel), static_cast<DWORD>(SERVICE_PAUSED));
  Step(*window, "Resume", "RUNNING", kStopAndPause);
  Step(*window, "Stop", "STOPPED", kStartAndUninstall);
  EXPECT_EQ(ServiceStateOf(kDravonel), static_cast<DWORD>(SERVICE_STOPPED));
  // Stop is offered in PAUSED as well.
  Step(*window, "Start", "RUNNING", kStopAndPause);
  Step(*window, "Pause", "PAUSED", kStopAndResume);
  Step(*window, "Stop", "STOPPED", kStartAndUninstall);

  // Uninstall lets go of the service at once; the window shows UNDEFINED for
  // as long as the SCM still lists it, then NOT INSTALLED.
  window->Click("Uninstall");
  const std::optional<MessageBoxView> uninstalled = AnswerServiceProgramBox("Information");
  ASSERT_TRUE(uninstalled);
  EXPECT_EQ(uninstalled->text, "Service uninstalled successfully");
  const std::string afterUninstall = window->NextPoll();
  EXPECT_TRUE(afterUninstall == "UNDEFINED" || afterUninstall == "NOT INSTALLED") << afterUninstall;
  ASSERT_TRUE(window->WaitForState("NOT INSTALLED"));
  EXPECT_EQ(window->Enabled(), kOnlyInstall);
  EXPECT_EQ(window->Title(), "Svc status: NOT INSTALLED");
  EXPECT_FALSE(ServiceExists(kDravonel));
}

bool HaveDisplay() { return RunShell("test ${DISPLAY:-none} != none") == 0; }

// PNG files of the window in <build>/screenshots, so that anyone can look at
// what an administrator sees.
TEST_F(ManagerScenario, ScreenshotsNotInstalledAndRunning) {
  if (!HaveDisplay()) GTEST_SKIP() << "no X display";
  const std::string folder = AffinityFolder("manager-screenshots");
  {
    auto window = KelvrinWindow::Start(folder, folder + "\\Kelvrin.exe");
    ASSERT_NE(window->form(), nullptr);
    ASSERT_TRUE(window->WaitForState("NOT INSTALLED"));
    const std::optional<std::string> shot = window->Screenshot("not-installed");
    ASSERT_TRUE(shot);
    RecordProperty("not_installed", *shot);
  }
  ASSERT_TRUE(InstallDravonel());
  ASSERT_TRUE(StartDravonel());
  auto window = KelvrinWindow::Start(folder, folder + "\\Kelvrin.exe");
  ASSERT_NE(window->form(), nullptr);
  ASSERT_TRUE(window->WaitForState("RUNNING"));
  const std::optional<std::string> shot = window->Screenshot("running");
  ASSERT_TRUE(shot);
  RecordProperty("running", *shot);
}

}  // namespace
