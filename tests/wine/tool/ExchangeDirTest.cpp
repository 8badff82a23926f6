// C:\Tmp and what the tool does in it: creating the directory, the file
// sharing on the next-core file, and probe files that are not its own.
#include "ToolScene.h"


using namespace harness;
using namespace tooltest;

namespace {

class ToolExchangeDir : public ToolScene {};

TEST_F(ToolExchangeDir, AMissingDirectoryIsCreatedAndLogged) {
  RemoveTree("C:\\Tmp");
  const RunResult r = RunTool();
  EXPECT_EQ(Code(r), 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Log("THINCLIENT7"), "kvt: Ne postoji direktorijum C:\\Tmp!\r\nkvt: Kreiran direktorijum C:\\Tmp!\r\n");
  EXPECT_EQ(ListDir("C:\\Tmp"), std::vector<std::string>{"NextCPU.txt"});
  EXPECT_EQ(ReadBytes(kNextCpu), ToolFile("1", 0));
}

// A file where C:\Tmp should be: every step that needs the directory fails,
// says so and pauses, and the run still ends with core 0's code.
TEST_F(ToolExchangeDir, AFileInPlaceOfTheDirectory) {
  RemoveTree("C:\\Tmp");
  WriteBytes("C:\\Tmp", "not a directory");
  const RunResult r = RunTool();
  RemoveTree("C:\\Tmp");
  EXPECT_EQ(Code(r), 1);
  EXPECT_EQ(r.out,
            "Ne moze da se kreira direktorijum C:\\Tmp!\r\n"
            "Ne moze da se kreira fajl \"isServiceActive\"!\r\n"
            "Greska pri upisu u NextCPU.txt: File access error 3\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_GE(r.elapsedMs, 3 * kFailurePauseMs);
  EXPECT_EQ(Log("THINCLIENT7"),
            "kvt: Ne postoji direktorijum C:\\Tmp!\r\nkvt: Ne moze da se kreira direktorijum C:\\Tmp!\r\n");
  EXPECT_EQ(Log("CreateReqFile"), "kvt: Ne moze da se kreira fajl \"isServiceActive\"!\r\n");
  EXPECT_EQ(Log("WriteToFile"), "kvt: Greska pri upisu u NextCPU.txt: File access error 3\r\n");
}

// Another program has the next-core file open and lets others only read it.
// Held by a writer, the round robin cannot read it and so has no previous
// core; held by a reader, the tool reads it but may not replace it, and
// still returns the core it chose. Either way the failure is told, logged
// and paused on, and the file is left as it was.
TEST_F(ToolExchangeDir, AFileHeldByAnotherProgram) {
  struct Case {
    const char* name;
    DWORD access;
    int code;
    const char* message;
    const char* err;
  };
  const Case cases[] = {
      {"held by a writer", GENERIC_WRITE, 1, "Greska pri citanju iz NextCPU.txt: File access error 32",
       "Mirtavel: the value \"-1\" in C:\\Tmp\\NextCPU.txt is not a core mask; no core chosen.\r\n"},
      {"held by a reader", GENERIC_READ, 4, "Greska pri upisu u NextCPU.txt: File access error 32", ""},
  };
  for (const Case& c : cases) {
    RemoveTree(AffinityDir() + "\\kvt_WriteToFile.log");
    WriteBytes(kNextCpu, ToolFile("2", 1));
    HeldFile other(kNextCpu, c.access, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_TRUE(other.ok()) << c.name;
    const RunResult r = RunTool();
    EXPECT_EQ(Code(r), c.code) << c.name;
    EXPECT_EQ(r.out, std::string(c.message) + "\r\n") << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_GE(r.elapsedMs, kFailurePauseMs) << c.name;
    EXPECT_EQ(Log("WriteToFile"), "kvt: " + std::string(c.message) + "\r\n") << c.name;
    EXPECT_EQ(ReadBytes(kNextCpu), ToolFile("2", 1)) << c.name;
  }
}

// A reader that lets others write, as a batch file reading the file does,
// is no obstacle to the tool's read or to its write.
TEST_F(ToolExchangeDir, AReaderThatAllowsWritingIsNoObstacle) {
  WriteBytes(kNextCpu, ToolFile("1", 0));
  HeldFile reader(kNextCpu, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_TRUE(reader.ok());
  const RunResult r = RunTool();
  EXPECT_EQ(Code(r), 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ReadBytes(kNextCpu), ToolFile("2", 1));
}

// Probe files of other runs, or left behind, take up names. The tool must
// find a free one without touching any of them, and remove only its own.
// (Wine looks a missing name up by reading the whole directory, so a
// directory of tens of thousands of names is too slow to set up here; the
// drawing again is checked natively.)
TEST_F(ToolExchangeDir, ProbeNamesInUseAreLeftAlone) {
  constexpr unsigned kTaken = 3000;
  std::vector<std::string> taken;
  for (unsigned i = 0; i < kTaken; ++i) taken.push_back("C:\\Tmp\\IsServiceActive" + std::to_string(i * 33) + ".req");
  for (const std::string& name : taken) WriteBytes(name, "other run");
  for (int run = 0; run < 3; ++run) {
    const RunResult r = RunTool();
    EXPECT_EQ(Code(r), 1 << run) << "run " << run;
    EXPECT_EQ(r.out, "") << "run " << run;
  }
  EXPECT_EQ(ListDir("C:\\Tmp").size(), kTaken + 1) << "the other files and NextCPU.txt, no probe of the tool's";
  unsigned intact = 0;
  for (const std::string& name : taken) intact += ReadBytes(name) == "other run";
  EXPECT_EQ(intact, kTaken);
  EXPECT_EQ(ReadBytes(kNextCpu), ToolFile("4", 2));
  ResetTmp();
}

}  // namespace
