// The harness itself: if these fail, no whole-program test can be trusted.
#include "Harness.h"

#include <gtest/gtest.h>

using namespace harness;

// Starts cmd.exe in a scratch directory with three variables set or removed, then checks that the
// exit code, stdout and stderr each come back separately.
TEST(Harness, ChildGetsTheChosenEnvironmentAndDirectory) {
  const std::string dir = ScratchDir("harness-env");
  RunOptions options;
  options.cwd = dir;
  // Four commands are joined by &: echo expands the variables, cd prints the working directory,
  // the second echo keeps its blank before 1>&2 and goes to stderr, and exit sets the code.
  options.args = "/c echo %NUMBER_OF_PROCESSORS%-%SESSIONNAME%-%KV_UNSET%& cd& echo oops 1>&2& exit 7";
  // A nullopt value removes the variable from the child's environment, so cmd leaves %KV_UNSET%
  // unexpanded in the expected output.
  options.env = {{"NUMBER_OF_PROCESSORS", "5"}, {"SESSIONNAME", "RDP-Tcp#3"}, {"KV_UNSET", std::nullopt}};
  RunResult r = RunProgram("C:\\windows\\system32\\cmd.exe", options);
  EXPECT_EQ(r.exitCode, 7u);
  EXPECT_EQ(r.out, "5-RDP-Tcp#3-%KV_UNSET%\r\n" + dir + "\r\n");
  EXPECT_EQ(r.err, "oops \r\n");
}

TEST(Harness, HeldFileWithoutWriteSharingRefusesAWriter) {
  ResetTmp();
  WriteBytes("C:\\Tmp\\held.txt", "x");
  // Held open with read access, sharing only reading, for the rest of the test body.
  HeldFile held("C:\\Tmp\\held.txt", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_TRUE(held.ok());
  // Asks for write access while the held handle does not share writing, so the open must fail with
  // a sharing violation.
  HANDLE h = CreateFileA("C:\\Tmp\\held.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

TEST(Harness, SweeperDeletesRequestFilesOnly) {
  ResetTmp();
  WriteBytes("C:\\Tmp\\a.req", "");
  WriteBytes("C:\\Tmp\\NextCPU.txt", "keep");
  Sweeper sweeper;
  // The sweeper works in the background, so the test polls for up to 2000 ms instead of checking
  // once.
  EXPECT_TRUE(WaitFor([] { return !FileExists("C:\\Tmp\\a.req"); }, 2000));
  EXPECT_TRUE(FileExists("C:\\Tmp\\NextCPU.txt"));
}

TEST(Harness, BackgroundProcessRunsUntilKilled) {
  Process p = Process::Start(BinFile("idle.exe"));
  EXPECT_TRUE(p.running());
  // Wait returns STILL_ACTIVE when the 200 ms pass with the process still running.
  EXPECT_EQ(p.Wait(200), static_cast<DWORD>(STILL_ACTIVE));
  p.Kill();
  EXPECT_FALSE(p.running());
}
