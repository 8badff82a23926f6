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

// Another program writes the next-core file and lets others only read it:
// the round robin cannot read it, so it has no previous core.
TEST_F(ToolExchangeDir, AFileHeldByAWriterCannotBeRead) {
  WriteBytes(kNextCpu, ToolFile("2", 1));
  HeldFile writer(kNextCpu, GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_TRUE(writer.ok());
  const RunResult r = RunTool();
  EXPECT_EQ(Code(r), 1);
  EXPECT_EQ(r.out, "Greska pri citanju iz NextCPU.txt: File access error 32\r\n");
  EXPECT_EQ(r.err, "Mirtavel: the value \"-1\" in C:\\Tmp\\NextCPU.txt is not a core mask; no core chosen.\r\n");
  EXPECT_GE(r.elapsedMs, kFailurePauseMs);
  EXPECT_EQ(Log("WriteToFile"), "kvt: Greska pri citanju iz NextCPU.txt: File access error 32\r\n");
  EXPECT_EQ(ReadBytes(kNextCpu), ToolFile("2", 1));
}

// Another program reads the next-core file: the tool reads it too, but may
// not replace it under the reader. It reports that and still returns the
// core it chose.
TEST_F(ToolExchangeDir, AFileHeldByAReaderCannotBeReplaced) {
  WriteBytes(kNextCpu, ToolFile("2", 1));
  HeldFile reader(kNextCpu, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_TRUE(reader.ok());
  const RunResult r = RunTool();
  EXPECT_EQ(Code(r), 4);
  EXPECT_EQ(r.out, "Greska pri upisu u NextCPU.txt: File access error 32\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_GE(r.elapsedMs, kFailurePauseMs);
  EXPECT_EQ(Log("WriteToFile"), "kvt: Greska pri upisu u NextCPU.txt: File access error 32\r\n");
  EXPECT_EQ(ReadBytes(kNextCpu), ToolFile("2", 1));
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
