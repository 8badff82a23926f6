// On a single processor or an old Windows, with no service to answer, the
// tool chooses no core: it writes the fallback file and ends with -1.
#include "ToolScene.h"

using namespace harness;
using namespace tooltest;

namespace {

// The fallback file is built from these pieces in the order kHead, kSingle, kOld, kConsole,
// kTrailer. Each note appears only when its condition holds, and here the console note comes
// before the trailer, while in the round-robin file it comes after it.
const std::string kHead = "cpuHex=-1\r\ncpuDec= __\r\n";
const std::string kSingle = "Ovo NIJE MultiCore racunar.\r\n";
const std::string kOld = "OS je Sever 2003, XP ili stariji.\r\n";
const std::string kConsole = "App startovan u lokalu ili kroz LAN.\r\n";
const std::string kTrailer = "Fajl generisao Mirtavel.\r\n";

class ToolFallback : public ToolScene {};

TEST_F(ToolFallback, FewerThanTwoProcessors) {
  // Zero and negative counts take the single-processor branch just as 1 does. Only the session
  // "Console" adds the console note.
  struct Case { const char* name; const char* processors; const char* session; std::string file; };
  const Case cases[] = {
      {"one, remote", "1", "RDP-Tcp#1", kHead + kSingle + kTrailer},
      {"one, console", "1", "Console", kHead + kSingle + kConsole + kTrailer},
      {"zero", "0", "RDP-Tcp#1", kHead + kSingle + kTrailer},
      {"negative", "-3", "RDP-Tcp#1", kHead + kSingle + kTrailer},
  };
  for (const Case& c : cases) {
    // A valid previous file is written first, so each case shows that the fallback file replaces
    // it rather than appearing in an empty directory.
    WriteBytes(kNextCpu, ToolFile("2", 1));
    const RunResult r = RunTool({{"NUMBER_OF_PROCESSORS", c.processors}, {"SESSIONNAME", c.session}});
    EXPECT_EQ(Code(r), -1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(ReadBytes(kNextCpu), c.file) << c.name;
    EXPECT_EQ(ListDir("C:\\Tmp"), std::vector<std::string>{"NextCPU.txt"}) << c.name << ": the probe ran and is gone";
  }
}

TEST_F(ToolFallback, WindowsXPOrOlder) {
  struct Case { const char* name; const char* version; const char* processors; const char* session; std::string file; };
  const Case cases[] = {
      {"Server 2003, remote", "winxp64", "4", "RDP-Tcp#1", kHead + kOld + kTrailer},
      {"2000 at the console", "win2k", "4", "Console", kHead + kOld + kConsole + kTrailer},
      {"XP on one processor at the console", "winxp64", "1", "Console", kHead + kSingle + kOld + kConsole + kTrailer},
  };
  for (const Case& c : cases) {
    // VersionOverride lives for one iteration, so each case runs the tool under its own version. A
    // single processor and an old version each add their own note to the same file.
    VersionOverride old("Mirtavel.exe", c.version);
    const RunResult r = RunTool({{"NUMBER_OF_PROCESSORS", c.processors}, {"SESSIONNAME", c.session}});
    EXPECT_EQ(Code(r), -1) << c.name;
    EXPECT_EQ(ReadBytes(kNextCpu), c.file) << c.name;
  }
}

TEST_F(ToolFallback, VistaIsNotOld) {
  VersionOverride vista("Mirtavel.exe", "vista");
  // Vista is not in the fallback: the tool takes the round robin and returns 1, the mask of core
  // 0.
  const RunResult r = RunTool();
  EXPECT_EQ(Code(r), 1);
  EXPECT_EQ(ReadBytes(kNextCpu), ToolFile("1", 0));
}

// The fallback file cannot be written while another program reads the old
// one: the failure is reported and paused on, and the run still ends with -1.
TEST_F(ToolFallback, AFailedWriteStillEndsWithMinusOne) {
  WriteBytes(kNextCpu, ToolFile("2", 1));
  // Sharing only reads blocks the tool's write with error 32. The run still ends with -1, the old
  // content stays, and the failure line is logged.
  HeldFile reader(kNextCpu, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_TRUE(reader.ok());
  const RunResult r = RunTool({{"NUMBER_OF_PROCESSORS", "1"}});
  EXPECT_EQ(Code(r), -1);
  EXPECT_EQ(r.out, "Greska pri upisu u NextCPU.txt: File access error 32\r\n");
  EXPECT_GE(r.elapsedMs, kFailurePauseMs);
  EXPECT_EQ(ReadBytes(kNextCpu), ToolFile("2", 1));
  EXPECT_EQ(Log("WriteToFile"), "kvt: Greska pri upisu u NextCPU.txt: File access error 32\r\n");
}

}  // namespace
