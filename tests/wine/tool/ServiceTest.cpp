// The service is running (a sweeper plays its 100 ms sweep of C:\Tmp\*.req):
// the tool passes its choice on as the exit code and writes nothing.
#include "ToolScene.h"

using namespace harness;
using namespace tooltest;

namespace {

class ToolWithService : public ToolScene {};

TEST_F(ToolWithService, ItsChoiceIsPassedOnAndItsFileLeftAlone) {
  // The service's fallback file holds -1. With a service running the tool returns -1, while the
  // round robin rejects the same value.
  const std::string serviceFallback =
      "cpuHex=-1\r\ncpuDec= __\r\nOS je Sever 2003, XP ili stariji.\r\nFajl generisao Dravonel.\r\n";
  struct Case { const char* name; std::string file; int code; };
  // With a service, the cpuHex text is read as a decimal number and returned unchanged: the file
  // for core 4 holds 10 and gives code 10. A blank before the value is accepted here, unlike in
  // the round robin.
  const Case cases[] = {
      {"core 4", ServiceFile("10", 4), 10},
      {"core 0", ServiceFile("1", 0), 1},
      {"core 31", ServiceFile("80000000", 31), 80000000},
      {"its fallback file", serviceFallback, -1},
      {"the tool's own file", ToolFile("200", 9), 200},
      {"LF line ends", "cpuHex=8\ncpuDec=3\n", 8},
      {"a blank before the value", "cpuHex= 20\r\n", 20},
  };
  // One Sweeper serves all the cases. It removes the .req files in C:\Tmp, and that is what
  // answers each run's probe.
  Sweeper service;
  for (const Case& c : cases) {
    WriteBytes(kNextCpu, c.file);
    const RunResult r = RunTool();
    EXPECT_EQ(Code(r), c.code) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(ReadBytes(kNextCpu), c.file) << c.name;
  }
  // Each of the seven cases makes at least one probe, so at least seven deletions are expected.
  EXPECT_GE(service.deleted(), 7) << "every run's probe was swept";
  EXPECT_TRUE(AffinityFiles().empty());
}

TEST_F(ToolWithService, ItAnswersBeforeTheFallbackRule) {
  // An answering service comes before both fallback triggers. One processor and a Windows XP
  // version still give the service's 2, and the file is left as it was.
  Sweeper service;
  WriteBytes(kNextCpu, ServiceFile("2", 1));
  {
    const RunResult r = RunTool({{"NUMBER_OF_PROCESSORS", "1"}});
    EXPECT_EQ(Code(r), 2) << "single processor";
  }
  {
    VersionOverride xp("Mirtavel.exe", "winxp64");
    const RunResult r = RunTool();
    EXPECT_EQ(Code(r), 2) << "Windows XP";
  }
  EXPECT_EQ(ReadBytes(kNextCpu), ServiceFile("2", 1));
}

// SaveSnapshot.req is also a .req file, so the sweeper clears it together with the probe. The tool
// must still return 4, the digits of core 2's mask.
TEST_F(ToolWithService, ASnapshotRequestDoesNotDisturbTheProbe) {
  Sweeper service;
  WriteBytes(kNextCpu, ServiceFile("4", 2));
  WriteBytes("C:\\Tmp\\SaveSnapshot.req", "");
  const RunResult r = RunTool();
  EXPECT_EQ(Code(r), 4);
  EXPECT_EQ(ListDir("C:\\Tmp"), std::vector<std::string>{"NextCPU.txt"});
}

TEST_F(ToolWithService, AValueThatIsNoDecimalNumberEndsTheRunWithOne) {
  struct Case { const char* name; std::string file; const char* shown; };
  // A CR with no LF after it stays in the value and is shown as \x0D.
  const Case cases[] = {
      {"hexadecimal digits", "cpuHex=FF\r\n", "\"FF\""},
      {"an empty file", "", "\"\""},
      {"a CR at the end of the file", "cpuHex=1\r", "\"1\\x0D\""},
  };
  Sweeper service;
  for (const Case& c : cases) {
    WriteBytes(kNextCpu, c.file);
    const RunResult r = RunTool();
    EXPECT_EQ(Code(r), 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, std::string("Mirtavel: the value ") + c.shown + " in C:\\Tmp\\NextCPU.txt is not a decimal number.\r\n")
        << c.name;
    EXPECT_EQ(ReadBytes(kNextCpu), c.file) << c.name;
  }
}

// The file cannot be read: missing, or held by a writer that lets others
// only read. The tool says so, pauses, and ends with -1 (no core).
TEST_F(ToolWithService, AnUnreadableFileGivesMinusOne) {
  // The missing file gives error 2 and the held file gives error 32. Both lines go to
  // kvt_WriteToFile.log, which is the only file in the affinity directory.
  Sweeper service;
  {
    const RunResult r = RunTool();
    EXPECT_EQ(Code(r), -1) << "missing";
    EXPECT_EQ(r.out, "Greska pri citanju iz NextCPU.txt: File access error 2\r\n");
    EXPECT_GE(r.elapsedMs, kFailurePauseMs);
    EXPECT_FALSE(FileExists(kNextCpu)) << "nothing written";
  }
  {
    WriteBytes(kNextCpu, ServiceFile("2", 1));
    HeldFile writer(kNextCpu, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_TRUE(writer.ok());
    const RunResult r = RunTool();
    EXPECT_EQ(Code(r), -1) << "held by a writer";
    EXPECT_EQ(r.out, "Greska pri citanju iz NextCPU.txt: File access error 32\r\n");
  }
  // This check runs after the writer's scope has closed its handle, so the file can be read again.
  EXPECT_EQ(ReadBytes(kNextCpu), ServiceFile("2", 1));
  EXPECT_EQ(Log("WriteToFile"),
            "kvt: Greska pri citanju iz NextCPU.txt: File access error 2\r\n"
            "kvt: Greska pri citanju iz NextCPU.txt: File access error 32\r\n");
  EXPECT_EQ(AffinityFiles(), std::vector<std::string>{"kvt_WriteToFile.log"});
}

}  // namespace
