// The running service's ticks against real processes and files: stand-ins
// saved as ntvdm.exe bound to the two cores of this machine, the sweep of
// request files, the rules for rewriting the next-core file, old systems.
#include <gtest/gtest.h>

#include "Fixture.h"

using namespace harness;
using namespace servicetest;

namespace {

const std::string kCore0 = CoreFile("1", "0");
const std::string kCore1 = CoreFile("2", "1");

class TickTest : public Installed {
 protected:
  void StartAndWaitForCore0() {
    ASSERT_TRUE(StartDravonel());
    ASSERT_TRUE(WaitForFile(kCore0));
  }
  static bool WaitForFile(const std::string& bytes) {
    return WaitFor([&] { return ReadBytes(kNextCore) == bytes; }, 30000);
  }
};

TEST_F(TickTest, TheChoiceFollowsTheStandInsFromCoreToCore) {
  StartAndWaitForCore0();

  StandIn a = StandIn::Start(0x1);
  EXPECT_TRUE(WaitForFile(kCore1)) << ReadBytes(kNextCore);
  StandIn b = StandIn::Start(0x2);
  EXPECT_TRUE(WaitForFile(kCore0)) << "a tie goes to the lower core";
  StandIn c = StandIn::Start(0x1);
  EXPECT_TRUE(WaitForFile(kCore1)) << ReadBytes(kNextCore);

  // Loads 2 and 0: still core 1, and the file stays as it is.
  b.Kill();
  ASSERT_TRUE(WaitForTicks(2));
  EXPECT_EQ(ReadBytes(kNextCore), kCore1);

  a.Kill();
  c.Kill();
  EXPECT_TRUE(WaitForFile(kCore0));
  EXPECT_FALSE(FileExists(kLog)) << ReadBytes(kLog);
}

TEST_F(TickTest, OnlyProcessesNamedExactlyNtvdmExeCount) {
  StartAndWaitForCore0();
  StandIn upper = StandIn::Start(0x1, "NTVDM.EXE", "C:\\KvTest\\standins-upper");
  StandIn app = StandIn::Start(0x1, "app.exe");
  StandIn similar = StandIn::Start(0x1, "ntvdm.exe.exe");
  ASSERT_TRUE(WaitForTicks(2));
  EXPECT_EQ(ReadBytes(kNextCore), kCore0);

  StandIn ntvdm = StandIn::Start(0x1);
  EXPECT_TRUE(WaitForFile(kCore1));
}

TEST_F(TickTest, AStandInSpanningBothCoresCountsOnNeither) {
  StartAndWaitForCore0();
  // Mask 3 rounds to core index 2, which this two-core machine does not scan.
  StandIn both = StandIn::Start(0x3);
  StandIn both2 = StandIn::Start(0x3);
  ASSERT_TRUE(WaitForTicks(2));
  EXPECT_EQ(ReadBytes(kNextCore), kCore0);

  StandIn on0 = StandIn::Start(0x1);
  EXPECT_TRUE(WaitForFile(kCore1));
}

TEST_F(TickTest, TheFileIsRewrittenOnlyWhenTheChoiceChangesOrItIsGone) {
  StartAndWaitForCore0();

  WriteBytes(kNextCore, "cpuHex=8\r\nsomeone else's\r\n");
  ASSERT_TRUE(WaitForTicks(2));
  EXPECT_EQ(ReadBytes(kNextCore), "cpuHex=8\r\nsomeone else's\r\n");

  DeleteFileA(kNextCore.c_str());
  EXPECT_TRUE(WaitForFile(kCore0));

  WriteBytes(kNextCore, "stale\r\n");
  StandIn on0 = StandIn::Start(0x1);
  EXPECT_TRUE(WaitForFile(kCore1)) << "a new choice replaces whatever is there";
}

TEST_F(TickTest, TheSweepDeletesRequestFilesOfEveryAttributeAndNothingElse) {
  StartAndWaitForCore0();
  const struct {
    const char* name;
    DWORD attributes;
  } requests[] = {
      {"IsServiceActive0.req", FILE_ATTRIBUTE_NORMAL},
      {"IsServiceActive98765.req", FILE_ATTRIBUTE_HIDDEN},
      {"SaveSnapshot.req", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN},
      {"x.REQ", FILE_ATTRIBUTE_ARCHIVE},
  };
  WriteBytes("C:\\Tmp\\Snapshot.res", "records");
  WriteBytes("C:\\Tmp\\keep.txt", "k");
  WriteBytes("C:\\Tmp\\x.req.txt", "k");
  WriteBytes("C:\\Tmp\\req", "k");
  WriteBytes("C:\\Tmp\\readonly.req", "r");
  SetFileAttributesA("C:\\Tmp\\readonly.req", FILE_ATTRIBUTE_READONLY);
  MakeDirs("C:\\Tmp\\folder.req");
  MakeDirs("C:\\Tmp\\sub");
  WriteBytes("C:\\Tmp\\folder.req\\inner.req", "");
  WriteBytes("C:\\Tmp\\sub\\inner.req", "");
  for (const auto& r : requests) {
    WriteBytes(std::string("C:\\Tmp\\") + r.name, "");
    SetFileAttributesA((std::string("C:\\Tmp\\") + r.name).c_str(), r.attributes);
  }

  ASSERT_TRUE(WaitForTicks(2));

  // Wine compares names case-insensitively, as Windows does: x.REQ goes too.
  EXPECT_EQ(ListDir("C:\\Tmp"), (std::vector<std::string>{"NextCPU.txt", "Snapshot.res", "folder.req", "keep.txt",
                                                          "readonly.req", "req", "sub", "x.req.txt"}));
  EXPECT_EQ(ListDir("C:\\Tmp\\folder.req"), std::vector<std::string>{"inner.req"});
  EXPECT_EQ(ListDir("C:\\Tmp\\sub"), std::vector<std::string>{"inner.req"});
  // The hidden system SaveSnapshot.req was a request all the same: answered
  // with a snapshot of no records, as no ntvdm.exe runs.
  EXPECT_EQ(ReadBytes("C:\\Tmp\\Snapshot.res"), "");
  EXPECT_EQ(ReadBytes(kNextCore), kCore0);
}

TEST_F(TickTest, ThousandsOfRequestFilesAreSweptAndTheServiceGoesOn) {
  StartAndWaitForCore0();
  for (int i = 0; i < 3000; ++i) WriteBytes("C:\\Tmp\\IsServiceActive" + std::to_string(i) + ".req", "");
  EXPECT_TRUE(WaitFor([] { return ListDir("C:\\Tmp") == std::vector<std::string>{"NextCPU.txt"}; }, 120000))
      << ListDir("C:\\Tmp").size() << " entries left";
  EXPECT_EQ(ServiceStateOf(kDravonel), static_cast<DWORD>(SERVICE_RUNNING));
  StandIn on0 = StandIn::Start(0x1);
  EXPECT_TRUE(WaitForFile(kCore1));
}

TEST_F(TickTest, AHeldNextCoreFileCostsOneLogLineAndKeepsItsContent) {
  const std::string old = "cpuHex=2\r\ncpuDec=1\r\nFajl generisao Mirtavel.\r\n";
  WriteBytes(kNextCore, old);
  {
    // A reader that lets nobody write: the service's open fails with 32.
    HeldFile held(kNextCore, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_TRUE(held.ok());
    ASSERT_TRUE(StartDravonel());
    const std::string line = "SVC: Greska pri upisu u NextCPU.txt: File access error 32\r\n";
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(kLog) == line; }, 30000)) << ReadBytes(kLog);
    ASSERT_TRUE(WaitForTicks(2));
    EXPECT_EQ(ReadBytes(kLog), line) << "not retried while the choice holds";
    EXPECT_EQ(ReadBytes(kNextCore), old);
  }
  // Released: the choice has not changed and the file exists, so it stays.
  ASSERT_TRUE(WaitForTicks(2));
  EXPECT_EQ(ReadBytes(kNextCore), old);

  DeleteFileA(kNextCore.c_str());
  EXPECT_TRUE(WaitForFile(kCore0));
}

TEST_F(TickTest, TmpDeletedWhileRunningLosesNothingButTheLinesOfTheGap) {
  StartAndWaitForCore0();
  RemoveTree("C:\\Tmp");
  // Ticks go on without C:\Tmp; nothing can be swept or written, and the
  // service does not create it again by itself.
  Sleep(1000);
  EXPECT_EQ(ServiceStateOf(kDravonel), static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_FALSE(DirectoryExists("C:\\Tmp"));

  MakeDirs("C:\\Tmp");
  EXPECT_TRUE(WaitForFile(kCore0));
  EXPECT_TRUE(WaitForTicks(2));
  EXPECT_FALSE(FileExists(kLog)) << "the failures while C:\\Tmp was gone could not be logged: " << ReadBytes(kLog);
}

TEST_F(TickTest, OnAnOldSystemOnlyTheFallbackFileIsWrittenAndOnlyWhenMissing) {
  const std::string fallback =
      "cpuHex=-1\r\ncpuDec= __\r\nOS je Sever 2003, XP ili stariji.\r\nFajl generisao Dravonel.\r\n";
  VersionOverride xp("DravoskSvc.exe", "winxp64");
  ASSERT_TRUE(StartDravonel());
  EXPECT_TRUE(WaitForFile(fallback));

  // Nothing is counted there, and an existing file is never changed.
  StandIn on0 = StandIn::Start(0x1);
  WriteBytes(kNextCore, "mine\r\n");
  ASSERT_TRUE(WaitForTicks(2)) << "the probe is still answered";
  EXPECT_EQ(ReadBytes(kNextCore), "mine\r\n");

  DeleteFileA(kNextCore.c_str());
  EXPECT_TRUE(WaitForFile(fallback));
  EXPECT_FALSE(FileExists(kLog)) << ReadBytes(kLog);
}

}  // namespace
