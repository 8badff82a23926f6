// Installing and uninstalling with DravoskSvc.exe: the registration the SCM
// holds afterwards, the message boxes, the failures, the switches.
#include <gtest/gtest.h>

#include "Desktop.h"
#include "Fixture.h"
#include "Unix.h"

using namespace harness;
using namespace servicetest;

namespace {

const std::string kServiceKey = "SYSTEM\\CurrentControlSet\\Services\\Dravonel";
const std::string kEventSources = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\";

RunResult RunSvc(const std::string& args) {
  RunOptions options;
  options.args = args;
  return RunProgram(DravoskSvcExe(), options);
}

// Starts DravoskSvc.exe with args, reads the message box it shows, presses OK
// and returns the box and the exit code.
struct BoxRun {
  MessageBoxView box;
  DWORD exitCode = STILL_ACTIVE;
};
BoxRun RunWithBox(const std::string& args) {
  RunOptions options;
  options.args = args;
  Process process = Process::Start(DravoskSvcExe(), options);
  BoxRun run;
  std::optional<MessageBoxView> box = WaitForMessageBox(process.id());
  if (!box) {
    ADD_FAILURE() << "no message box for " << args;
    return run;
  }
  run.box = *box;
  ClickButton(box->window, IDOK);
  run.exitCode = process.Wait(30000);
  return run;
}

using InstallTest = NoService;

TEST_F(InstallTest, SilentInstallRegistersTheServiceAsDefined) {
  const RunResult install = RunSvc("/install /silent");
  EXPECT_FALSE(install.timedOut) << "a silent install shows nothing to wait for";
  EXPECT_EQ(install.exitCode, 0u);

  const std::optional<ServiceConfig> config = QueryConfig(kDravonel);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->serviceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
  EXPECT_EQ(config->startType, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_EQ(config->errorControl, static_cast<DWORD>(SERVICE_ERROR_NORMAL));
  EXPECT_EQ(config->binaryPath, "\"" + DravoskSvcExe() + "\"");
  EXPECT_EQ(config->loadOrderGroup, "");
  EXPECT_EQ(config->tagId, 0u);
  EXPECT_TRUE(config->dependencies.empty());
  EXPECT_EQ(config->startName, "LocalSystem");
  EXPECT_EQ(config->displayName, "Dravonel");
  EXPECT_EQ(ServiceStateOf(kDravonel), static_cast<DWORD>(SERVICE_STOPPED));

  const std::optional<RegistryValue> description = ReadRegistryValue(HKEY_LOCAL_MACHINE, kServiceKey, "Description");
  ASSERT_TRUE(description);
  EXPECT_EQ(description->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(description->bytes, std::string("Zorvath App menadzer servis za CPU Affinity.\0", 45));

  // Both event sources point Event Viewer at the program's message table.
  for (const std::string source : {"Dravonel", "DravoskSvc.exe"}) {
    const std::optional<RegistryValue> file =
        ReadRegistryValue(HKEY_LOCAL_MACHINE, kEventSources + source, "EventMessageFile");
    ASSERT_TRUE(file) << source;
    EXPECT_EQ(file->type, static_cast<DWORD>(REG_EXPAND_SZ)) << source;
    EXPECT_EQ(file->bytes, DravoskSvcExe() + std::string(1, '\0')) << source;
  }

  const RunResult uninstall = RunSvc("/uninstall /silent");
  EXPECT_FALSE(uninstall.timedOut);
  EXPECT_EQ(uninstall.exitCode, 0u);
  EXPECT_TRUE(WaitFor([] { return !ServiceExists(kDravonel); }, 30000));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kServiceKey));
  for (const std::string source : {"Dravonel", "DravoskSvc.exe"}) {
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kEventSources + source)) << source;
  }
}

TEST_F(InstallTest, InstallAndUninstallReportSuccessInABox) {
  const BoxRun install = RunWithBox("/install");
  EXPECT_EQ(install.box.caption, "Information");
  EXPECT_EQ(install.box.text, "Service installed successfully");
  EXPECT_NE(install.box.icon, nullptr);
  EXPECT_EQ(install.box.buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(install.exitCode, 0u);
  EXPECT_TRUE(ServiceExists(kDravonel));

  const BoxRun uninstall = RunWithBox("/uninstall");
  EXPECT_EQ(uninstall.box.caption, "Information");
  EXPECT_EQ(uninstall.box.text, "Service uninstalled successfully");
  EXPECT_NE(uninstall.box.icon, nullptr);
  EXPECT_EQ(uninstall.exitCode, 0u);
  EXPECT_TRUE(WaitFor([] { return !ServiceExists(kDravonel); }, 30000));
}

// A second install and the uninstall of an absent service fail with the
// SCM's error, shown even when silent; the exit code stays 0.
TEST_F(InstallTest, FailuresAreShownWithTheScmErrorEvenWhenSilent) {
  const auto failed = [](const std::string& action, DWORD code) {
    return "Service \"Dravonel\" failed to " + action + " with error: \"System Error.  Code: " +
           std::to_string(code) + ".\r\n" + SystemText(code) + "\"";
  };
  const struct {
    bool installedBefore;
    const char* args;
    std::string text;
  } cases[] = {
      {true, "/install", failed("install", 1073)},
      {true, "/install /silent", failed("install", 1073)},
      {false, "/uninstall", failed("uninstall", 1060)},
      {false, "-uninstall -silent", failed("uninstall", 1060)},
  };
  for (const auto& c : cases) {
    RemoveDravonel();
    if (c.installedBefore) {
      ASSERT_TRUE(InstallDravonel());
    }
    const BoxRun run = RunWithBox(c.args);
    EXPECT_EQ(run.box.caption, "Error") << c.args;
    EXPECT_EQ(run.box.text, c.text) << c.args;
    EXPECT_NE(run.box.icon, nullptr) << c.args;
    EXPECT_EQ(run.box.buttons, std::vector<std::string>{"OK"}) << c.args;
    EXPECT_EQ(run.exitCode, 0u) << c.args;
    EXPECT_EQ(ServiceExists(kDravonel), c.installedBefore) << c.args;
  }
}

TEST_F(InstallTest, SwitchesWorkInAnyCaseWithEitherPrefixInAnyOrder) {
  const struct {
    const char* args;
    bool installedAfter;
  } cases[] = {
      {"-INSTALL -Silent", true},
      {"-UnInstall /SILENT", false},
      {"/silent /Install", true},
      {"/SILENT -uninstall", false},
      {"extra /uninstall /install /silent", true},  // install wins
  };
  for (const auto& c : cases) {
    const RunResult run = RunSvc(c.args);
    EXPECT_FALSE(run.timedOut) << c.args;
    EXPECT_EQ(run.exitCode, 0u) << c.args;
    EXPECT_TRUE(WaitFor([&] { return ServiceExists(kDravonel) == c.installedAfter; }, 30000)) << c.args;
  }
}

// A run that is not an install or uninstall tries to connect to the SCM as
// the service; started by hand it fails with 1063, reports that to the event
// log under the program's file name and ends with 0. Wine's event log writes
// its reports to the debug channel "eventlog".
TEST_F(InstallTest, AnythingElseRunsAsTheServiceAndReportsToTheEventLog) {
  // Each run can wait seconds in Wine's dispatcher; the parsing itself has its unit tests.
  for (const std::string args : {"", "/silent", "-uninstallx /silent"}) {
    const WineDebugRun run = RunWithWineDebug(DravoskSvcExe(), args, "-all,err+eventlog,fixme+advapi");
    EXPECT_EQ(run.exitCode, 0) << args;
    EXPECT_NE(run.debug.find("RegisterEventSourceA ((null),\"DravoskSvc.exe\")"), std::string::npos)
        << args << "\n" << run.debug;
    // An error event, category 0, identifier 0, no user, one string, no data.
    EXPECT_NE(run.debug.find(",0x0001,0x0000,0x00000000,0000000000000000,0x0001,0x00000000,"), std::string::npos)
        << args << "\n" << run.debug;
    EXPECT_NE(run.debug.find("ReportEventW L\"" + SystemText(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT) + "\""),
              std::string::npos)
        << args << "\n" << run.debug;
    EXPECT_FALSE(ServiceExists(kDravonel)) << args;
  }
}

}  // namespace
