// The service's life under the SCM: start, the first tick, pause and
// continue with the ticks going on, interrogate, user codes, stop.
#include <gtest/gtest.h>

#include "Fixture.h"

using namespace harness;
using namespace servicetest;

namespace {

using LifecycleTest = Installed;

const std::string kCore0 = "cpuHex=1\r\ncpuDec=0\r\nFajl generisao Dravosk.\r\n";

// The service process, for waiting on its end.
Handle ServiceProcess() {
  ScHandle service = OpenServiceHandle(kDravonel, SERVICE_QUERY_STATUS);
  SERVICE_STATUS_PROCESS status{};
  DWORD needed = 0;
  if (!service || !QueryServiceStatusEx(service.get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                                        sizeof status, &needed)) {
    return Handle();
  }
  return Handle(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, status.dwProcessId));
}

// The file's time of last write; with setTo2001, first set to a day in 2001.
FILETIME LastWriteTime(const std::string& path, bool setTo2001 = false) {
  Handle file(CreateFileA(path.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
  FILETIME time{};
  if (setTo2001) {
    SYSTEMTIME day{2001, 1, 1, 1, 12, 0, 0, 0};
    SystemTimeToFileTime(&day, &time);
    SetFileTime(file.get(), nullptr, nullptr, &time);
  }
  GetFileTime(file.get(), nullptr, nullptr, &time);
  return time;
}

// In the given state the ticks go on: probe files disappear and a deleted
// next-core file comes back. Interrogate reports the state again, and a user
// code changes nothing.
void ExpectTicksGoOnIn(DWORD state) {
  EXPECT_TRUE(WaitForTicks(2)) << state;
  DeleteFileA(kNextCore.c_str());
  EXPECT_TRUE(WaitFor([] { return ReadBytes(kNextCore) == kCore0; }, 30000)) << state;

  SERVICE_STATUS answer{};
  EXPECT_EQ(ControlServiceByName(kDravonel, SERVICE_CONTROL_INTERROGATE, &answer), 0u) << state;
  EXPECT_EQ(answer.dwCurrentState, state);
  EXPECT_EQ(ControlServiceByName(kDravonel, 128, &answer), 0u) << state;
  EXPECT_TRUE(WaitForTicks(2)) << state;
  EXPECT_EQ(ServiceStateOf(kDravonel), state);
}

TEST_F(LifecycleTest, StartReportsRunningAndTheFirstTickWritesTheFile) {
  // The first tick after a start writes the file even when it holds the very
  // same text: its time of last write moves on from an old one.
  WriteBytes(kNextCore, kCore0);
  const FILETIME old = LastWriteTime(kNextCore, /*setTo2001=*/true);
  ASSERT_TRUE(StartDravonel());

  const std::optional<SERVICE_STATUS> status = QueryStatus(kDravonel);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->dwServiceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
  EXPECT_EQ(status->dwControlsAccepted,
            static_cast<DWORD>(SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE | SERVICE_ACCEPT_SHUTDOWN));
  EXPECT_EQ(status->dwWin32ExitCode, 0u);
  EXPECT_EQ(status->dwCheckPoint, 0u);
  EXPECT_EQ(status->dwWaitHint, 5000u);

  EXPECT_TRUE(WaitFor(
      [&] {
        const FILETIME now = LastWriteTime(kNextCore);
        return CompareFileTime(&old, &now) < 0;
      },
      30000));
  EXPECT_TRUE(WaitForTicks(2));
  EXPECT_EQ(ReadBytes(kNextCore), kCore0);
  EXPECT_FALSE(FileExists(kLog)) << "nothing to report: " << ReadBytes(kLog);
}

TEST_F(LifecycleTest, AMissingTmpIsCreatedAndStartsANewLog) {
  RemoveTree("C:\\Tmp");
  ASSERT_TRUE(StartDravonel());
  EXPECT_TRUE(WaitFor([] { return ReadBytes(kNextCore) == kCore0; }, 30000));
  // "missing" could not be written: the log did not exist yet.
  EXPECT_EQ(ReadBytes(kLog), "SVC: Kreiran direktorijum C:\\Tmp!\r\n");
}

TEST_F(LifecycleTest, PausedTheTicksGoOnAndContinueReturnsToRunning) {
  ASSERT_TRUE(StartDravonel());
  ASSERT_TRUE(WaitFor([] { return ReadBytes(kNextCore) == kCore0; }, 30000));

  EXPECT_EQ(ControlServiceByName(kDravonel, SERVICE_CONTROL_PAUSE), 0u);
  ASSERT_TRUE(WaitForServiceState(kDravonel, SERVICE_PAUSED));
  ExpectTicksGoOnIn(SERVICE_PAUSED);

  // Pausing again keeps it paused.
  EXPECT_EQ(ControlServiceByName(kDravonel, SERVICE_CONTROL_PAUSE), 0u);
  EXPECT_TRUE(WaitForServiceState(kDravonel, SERVICE_PAUSED));

  EXPECT_EQ(ControlServiceByName(kDravonel, SERVICE_CONTROL_CONTINUE), 0u);
  ASSERT_TRUE(WaitForServiceState(kDravonel, SERVICE_RUNNING));
  ExpectTicksGoOnIn(SERVICE_RUNNING);
}

TEST_F(LifecycleTest, StopEndsTheTicksAndTheProgramWithExitCode0) {
  for (const bool pausedFirst : {false, true}) {
    ResetTmp();
    ASSERT_TRUE(StartDravonel());
    ASSERT_TRUE(WaitFor([] { return ReadBytes(kNextCore) == kCore0; }, 30000));
    Handle process = ServiceProcess();
    ASSERT_TRUE(process);
    if (pausedFirst) {
      EXPECT_EQ(ControlServiceByName(kDravonel, SERVICE_CONTROL_PAUSE), 0u);
      ASSERT_TRUE(WaitForServiceState(kDravonel, SERVICE_PAUSED));
    }

    ASSERT_TRUE(StopDravonel()) << "paused first: " << pausedFirst;
    ASSERT_EQ(WaitForSingleObject(process.get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeProcess(process.get(), &exitCode);
    EXPECT_EQ(exitCode, 0u);

    // With the program gone, nobody sweeps.
    WriteBytes("C:\\Tmp\\IsServiceActive5.req", "");
    Sleep(1000);
    EXPECT_TRUE(FileExists("C:\\Tmp\\IsServiceActive5.req"));
  }
}

TEST_F(LifecycleTest, EachStartIsANewProcessThatWritesTheFileAgain) {
  ASSERT_TRUE(StartDravonel());
  ASSERT_TRUE(WaitFor([] { return ReadBytes(kNextCore) == kCore0; }, 30000));
  ASSERT_TRUE(StopDravonel());
  WriteBytes(kNextCore, "edited\r\n");
  ASSERT_TRUE(StartDravonel());
  EXPECT_TRUE(WaitFor([] { return ReadBytes(kNextCore) == kCore0; }, 30000));
}

}  // namespace
