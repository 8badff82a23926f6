// TServiceManager and ServiceExists against Wine's SCM, with services the
// test registers itself and the recorder standing in for the service program.
#include "Application.h"
#include "Desktop.h"
#include "Harness.h"
#include "KelvrinDriver.h"
#include "Scm.h"
#include "ServiceManagerClass.h"
#include "ServiceScene.h"
#include "SvcUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace harness;
using namespace kelvrin;

namespace {

using ServiceManager = WithoutDravonel;

bool IsScmState(DWORD code) { return code >= 1 && code <= 7; }

TEST_F(ServiceManager, WithoutAServiceHandleEveryOperationFails) {
  TServiceManager manager;
  EXPECT_FALSE(IsScmState(manager.QueryState()));
  EXPECT_FALSE(manager.Start());
  EXPECT_FALSE(manager.StartWithArgs(1, "x"));
  EXPECT_FALSE(manager.Stop());
  EXPECT_FALSE(manager.Pause());
  EXPECT_FALSE(manager.Continue());
  EXPECT_FALSE(manager.SendControl(128));
  // No connection yet, so no service can be opened either.
  RegisteredService service(kDravonel, kDravonel, kNoProgram);
  ASSERT_TRUE(service.ok()) << service.error();
  EXPECT_FALSE(manager.OpenServiceByName(kDravonel));
}

// The window's connection carries only SC_MANAGER_CONNECT; the service is
// opened with all access through it.
TEST_F(ServiceManager, OpensARegisteredServiceThroughAConnectOnlyConnection) {
  RegisteredService service(kDravonel, kDravonel, kNoProgram);
  ASSERT_TRUE(service.ok()) << service.error();
  TServiceManager manager;
  ASSERT_TRUE(manager.OpenManager(nullptr, nullptr, SC_MANAGER_CONNECT));
  ASSERT_TRUE(manager.OpenServiceByName(kDravonel));
  EXPECT_EQ(manager.QueryState(), static_cast<DWORD>(SERVICE_STOPPED));
  EXPECT_FALSE(manager.Stop());   // not running
  EXPECT_FALSE(manager.Start());  // its program does not exist
  // A failed open leaves no handle behind.
  EXPECT_FALSE(manager.OpenServiceByName("KvNoSuchService"));
  EXPECT_FALSE(IsScmState(manager.QueryState()));
}

// Install runs the program, waits, and then opens the service under the given
// name: here the service is registered already, so the open cannot miss it.
TEST_F(ServiceManager, InstallRunsTheProgramThenOpensTheService) {
  RegisteredService service(kDravonel, kDravonel, kNoProgram);
  ASSERT_TRUE(service.ok()) << service.error();
  const std::string folder = FolderWithRecorder("manager-scm-install");
  TServiceManager manager;
  ASSERT_TRUE(manager.OpenManager(nullptr, nullptr, SC_MANAGER_CONNECT));
  EXPECT_FALSE(IsScmState(manager.QueryState()));

  manager.Install(folder + "\\DravoskSvc.exe", false, kDravonel);
  EXPECT_EQ(manager.QueryState(), static_cast<DWORD>(SERVICE_STOPPED));
  manager.Install(folder + "\\DravoskSvc.exe", true, kDravonel);

  ASSERT_TRUE(WaitFor([&] { return RecordedStarts(folder).size() == 2; }, kStateTimeoutMs));
  const std::vector<RecordedStart> starts = RecordedStarts(folder);
  EXPECT_EQ(starts[0].parameters, "/install");
  EXPECT_EQ(starts[1].parameters, "/install /silent");
  EXPECT_EQ(starts[1].show, std::to_string(SW_HIDE));
}

// Uninstall lets go of the service at once, before the service program has
// even started; the service stays registered until that program removes it.
TEST_F(ServiceManager, UninstallRunsTheProgramAndClosesTheServiceHandleAtOnce) {
  RegisteredService service(kDravonel, kDravonel, kNoProgram);
  ASSERT_TRUE(service.ok()) << service.error();
  const std::string folder = FolderWithRecorder("manager-scm-uninstall");
  TServiceManager manager;
  ASSERT_TRUE(manager.OpenManager(nullptr, nullptr, SC_MANAGER_CONNECT));
  ASSERT_TRUE(manager.OpenServiceByName(kDravonel));

  manager.Uninstall(folder + "\\DravoskSvc.exe", false);
  EXPECT_FALSE(IsScmState(manager.QueryState()));
  EXPECT_TRUE(ServiceExists(kDravonel));
  // Nothing waits for the started program, so let the first one record
  // itself before the second starts: otherwise their order is a race.
  ASSERT_TRUE(WaitFor([&] { return RecordedStarts(folder).size() == 1; }, kStateTimeoutMs));
  manager.Uninstall(folder + "\\DravoskSvc.exe", true);

  ASSERT_TRUE(WaitFor([&] { return RecordedStarts(folder).size() == 2; }, kStateTimeoutMs));
  const std::vector<RecordedStart> starts = RecordedStarts(folder);
  EXPECT_EQ(starts[0].parameters, "/uninstall");
  EXPECT_EQ(starts[1].parameters, "/uninstall /silent");
}

// Answers every message box of this process while it lives, and keeps the
// last one it saw.
class BoxAnswerer {
 public:
  BoxAnswerer()
      : thread_([this] {
          while (!stop_) {
            std::optional<MessageBoxView> box = WaitForMessageBox(GetCurrentProcessId(), 100);
            if (!box) continue;
            seen_ = *box;
            ++count_;
            ClickButton(box->window, IDOK);
            WaitFor([&] { return !IsWindow(box->window); }, 10000);
          }
        }) {}
  ~BoxAnswerer() {
    stop_ = true;
    thread_.join();
  }
  int count() const { return count_; }
  const MessageBoxView& seen() const { return seen_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> count_{0};
  MessageBoxView seen_;
  std::thread thread_;
};

// The message is captioned with the application title of that moment, the
// last state the taskbar showed.
TEST_F(ServiceManager, ClosingAConnectionThatNeverOpenedTellsTheUserOnce) {
  TApplication application(GetModuleHandleA(nullptr));
  application.SetTitle("Svc status: RUNNING");
  TServiceManager manager;
  BoxAnswerer answerer;
  manager.CloseManager();
  EXPECT_EQ(answerer.count(), 1);
  EXPECT_EQ(answerer.seen().caption, "Svc status: RUNNING");
  EXPECT_EQ(answerer.seen().text, "Service Control Manager Handle close faild!");
  EXPECT_EQ(answerer.seen().icon, nullptr);
  EXPECT_EQ(answerer.seen().buttons, std::vector<std::string>{"OK"});
}

TEST_F(ServiceManager, ClosingAnOpenConnectionSaysNothing) {
  TServiceManager manager;
  ASSERT_TRUE(manager.OpenManager(nullptr, nullptr, SC_MANAGER_CONNECT));
  BoxAnswerer answerer;
  manager.CloseManager();
  EXPECT_EQ(answerer.count(), 0);
}

struct ExistsCase {
  const char* name;
  const char* serviceName;  // null: register nothing
  const char* displayName;
  DWORD type;
  DWORD state;
  bool exists;
};

TEST_F(ServiceManager, ServiceExistsComparesDisplayNamesExactlyWithinTheFilters) {
  const ExistsCase cases[] = {
      {"nothing registered", nullptr, nullptr, SERVICE_WIN32, SERVICE_STATE_ALL, false},
      {"our display name", "Dravonel", "Dravonel", SERVICE_WIN32, SERVICE_STATE_ALL, true},
      {"our display name under another service name", "KvOtherName", "Dravonel", SERVICE_WIN32, SERVICE_STATE_ALL,
       true},
      {"our service name with another display name", "Dravonel", "Dravonel Copy", SERVICE_WIN32, SERVICE_STATE_ALL,
       false},
      {"display name differing in case alone", "KvCaseName", "dravonel", SERVICE_WIN32, SERVICE_STATE_ALL, false},
      {"a stopped service, active ones asked for", "Dravonel", "Dravonel", SERVICE_WIN32, SERVICE_ACTIVE, false},
      {"a stopped service, inactive ones asked for", "Dravonel", "Dravonel", SERVICE_WIN32, SERVICE_INACTIVE, true},
      {"drivers asked for", "Dravonel", "Dravonel", SERVICE_DRIVER, SERVICE_STATE_ALL, false},
  };
  for (const ExistsCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<RegisteredService> service;
    if (c.serviceName) {
      service = std::make_unique<RegisteredService>(c.serviceName, c.displayName, kNoProgram);
      ASSERT_TRUE(service->ok()) << service->error();
    }
    EXPECT_EQ(::ServiceExists("", c.type, c.state, "Dravonel"), c.exists);
  }
}

}  // namespace
