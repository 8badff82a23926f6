// How a run starts: the help switch, and the refusal to run anywhere but in
// the App directory.
#include "ToolLogic.h"
#include "ToolScene.h"

#include <algorithm>

using namespace harness;
using namespace tooltest;

namespace {

// What the refusal must print on standard output, byte for byte with its CR LF; the test compares
// r.out against it exactly.
const std::string kNotInAppDirConsole =
    "Mirtavel.exe mora se nalaziti u direktorijumu \"<app_root>\\Sys\\Affinity\" "
    "i mora da se startuje iz direktorijuma App kroz Start.bat!\r\n";
// The log form starts with the "kvt: " prefix, and its second line is indented by five spaces so
// it lines up under the text after that prefix.
const std::string kNotInAppDirLog =
    "kvt: Mirtavel.exe mora se nalaziti u direktorijumu \"<app_root>\\Sys\\Affinity\"\r\n"
    "     i mora da se startuje iz direktorijuma App kroz Start.bat!\r\n";

class ToolStart : public ToolScene {};

// Each of these runs outside the App directory. A pass shows that the help switch is answered
// before the directory check: the run creates no C:\Tmp and writes no log.
TEST_F(ToolStart, HelpSwitchShowsTheTextAndTouchesNothing) {
  // Removed first, so its absence at the end proves the help run never created it.
  RemoveTree("C:\\Tmp");
  const std::string elsewhere = ScratchDir("NotApp");
  for (const char* args : {"/?", "/h", "/H", "/? more", "\"/h\""}) {
    const RunResult r = RunTool({}, args, elsewhere);
    EXPECT_EQ(Code(r), 0) << args;
    EXPECT_EQ(r.out, Tool::kHelpText) << args;
    EXPECT_EQ(r.err, "") << args;
  }
  EXPECT_FALSE(DirectoryExists("C:\\Tmp")) << "no check, no file";
  EXPECT_TRUE(ListDir(elsewhere).empty()) << "no log";
}

// Each of these fails the two-character help test; for example "\" /h\"" keeps its blank. The run
// goes on in the App directory and, with no earlier next-core file, picks core 0 with mask 1.
TEST_F(ToolStart, OtherFirstArgumentsGiveANormalRun) {
  for (const char* args : {"/hx", "/help", "\" /h\"", "x /?", "-h", "/"}) {
    const RunResult r = RunTool({}, args);
    EXPECT_EQ(Code(r), 1) << args << ": core 0, as for a run without arguments";
    EXPECT_EQ(r.out, "") << args;
    EXPECT_EQ(ReadBytes(kNextCpu), ToolFile("1", 0)) << args;
    // Removed so the next case also starts without a previous core.
    RemoveTree(kNextCpu);
  }
}

// Each case starts the tool where it does not belong; it must say so, log
// into the directory it was started in, pause and end with 0, and leave
// C:\Tmp alone.
TEST_F(ToolStart, OutsideTheAppDirectoryItRefusesToRun) {
  struct Case {
    const char* name;
    void (*arrange)(const std::string& dir);
  };
  // Each case breaks one of the two conditions, either by leaving a part out or by making it the
  // wrong kind of entry.
  const Case cases[] = {
      {"no app.exe", [](const std::string& dir) { MakeDirs(dir + "\\Sys\\Affinity"); }},
      {"no Sys\\Affinity", [](const std::string& dir) { WriteBytes(dir + "\\app.exe", "MZ"); }},
      {"app.exe is a directory",
       [](const std::string& dir) {
         MakeDirs(dir + "\\app.exe");
         MakeDirs(dir + "\\Sys\\Affinity");
       }},
      {"Sys\\Affinity is a file",
       [](const std::string& dir) {
         WriteBytes(dir + "\\app.exe", "MZ");
         MakeDirs(dir + "\\Sys");
         WriteBytes(dir + "\\Sys\\Affinity", "");
       }},
  };
  for (const Case& c : cases) {
    RemoveTree("C:\\Tmp");
    const std::string dir = ScratchDir("NotApp");
    c.arrange(dir);
    // The snapshot lets the listing check prove that the log is the only new entry.
    const std::vector<std::string> before = ListDir(dir);
    const RunResult r = RunTool({}, "", dir);
    EXPECT_EQ(Code(r), 0) << c.name;
    EXPECT_EQ(r.out, kNotInAppDirConsole) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    // With LogDir emptied, the log name has no directory part, so the log lands in the working
    // directory.
    EXPECT_EQ(ReadBytes(dir + "\\kvt_Error.log"), kNotInAppDirLog) << c.name;
    std::vector<std::string> after = before;
    after.push_back("kvt_Error.log");
    // The expected list is sorted, so this check holds only when ListDir returns names in that
    // order.
    std::sort(after.begin(), after.end());
    EXPECT_EQ(ListDir(dir), after) << c.name << ": nothing else written there";
    EXPECT_FALSE(DirectoryExists("C:\\Tmp")) << c.name;
    EXPECT_GE(r.elapsedMs, kFailurePauseMs) << c.name << ": the message stays readable";
  }
}

// The log is opened at its end, so the earlier line stays in front of the new one.
TEST_F(ToolStart, EveryRefusalAddsToTheErrorLog) {
  const std::string dir = ScratchDir("NotApp");
  WriteBytes(dir + "\\kvt_Error.log", "kvt: earlier\r\n");
  RunTool({}, "", dir);
  EXPECT_EQ(ReadBytes(dir + "\\kvt_Error.log"), "kvt: earlier\r\n" + kNotInAppDirLog);
}

}  // namespace
