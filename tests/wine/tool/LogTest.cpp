// The tool log beside the tool: one file per client, what lands in it, and
// what happens when it cannot be written.
#include "ToolScene.h"

using namespace harness;
using namespace tooltest;

namespace {

const std::string kEmptySession = "kvt: DOS promenljiva SESSION vraca prazan string!\r\n";
const std::string kTmpCreated = "kvt: Ne postoji direktorijum C:\\Tmp!\r\nkvt: Kreiran direktorijum C:\\Tmp!\r\n";

class ToolLog : public ToolScene {};

// SESSIONNAME unset: the run says so in the log of the client it names.
TEST_F(ToolLog, TheLogIsNamedAfterTheClient) {
  struct Case { const char* name; std::optional<std::string> client; const char* file; };
  const Case cases[] = {
      {"CLIENTNAME", "THINCLIENT7", "kvt_THINCLIENT7.log"},
      {"CLIENTNAME unset", std::nullopt, "kvt_UNKNOWN.log"},
      {"CLIENTNAME blanks only", "  ", "kvt_UNKNOWN.log"},
      {"a leading blank is kept", " pc1", "kvt_ pc1.log"},
      {"a name that would be a path", "\\..\\..\\..\\evil", "kvt__.._.._.._evil.log"},
  };
  for (const Case& c : cases) {
    RemoveTree(AffinityDir());
    MakeDirs(AffinityDir());
    const RunResult r = RunTool({{"SESSIONNAME", std::nullopt}, {"CLIENTNAME", c.client}});
    EXPECT_EQ(Code(r), 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(AffinityFiles(), std::vector<std::string>{c.file}) << c.name;
    EXPECT_EQ(ReadBytes(AffinityDir() + "\\" + c.file), kEmptySession) << c.name;
    RemoveTree(kNextCpu);
  }
  EXPECT_FALSE(FileExists(appDir_ + "\\evil.log"));
  EXPECT_FALSE(FileExists("C:\\KvTest\\evil.log"));
}

TEST_F(ToolLog, AtTheConsoleTheComputerNamesTheLog) {
  RemoveTree("C:\\Tmp");
  const RunResult r = RunTool({{"SESSIONNAME", "console"}});
  EXPECT_EQ(Code(r), 1);
  EXPECT_EQ(Log("TERMSRV"), kTmpCreated);
  EXPECT_EQ(ReadBytes(kNextCpu), ToolConsoleFile("1", 0));
}

TEST_F(ToolLog, LinesAreAppended) {
  WriteBytes(AffinityDir() + "\\kvt_THINCLIENT7.log", "kvt: from an earlier run\r\n");
  RunTool({{"SESSIONNAME", std::nullopt}});
  RunTool({{"SESSIONNAME", ""}});
  EXPECT_EQ(Log("THINCLIENT7"), "kvt: from an earlier run\r\n" + kEmptySession + kEmptySession);
}

// A log held open by someone else: each line becomes a console line, without
// a pause, and the run goes on unchanged.
TEST_F(ToolLog, ALogThatCannotBeWrittenGoesToTheConsole) {
  RemoveTree("C:\\Tmp");
  HeldFile other(AffinityDir() + "\\kvt_THINCLIENT7.log", GENERIC_READ, 0);
  ASSERT_TRUE(other.ok());
  const RunResult r = RunTool({{"SESSIONNAME", std::nullopt}});
  EXPECT_EQ(Code(r), 1);
  const std::string failed = "Greska pri upisu u Log fajl: File access error 32!\r\n";
  EXPECT_EQ(r.out, failed + failed + failed) << "C:\\Tmp missing, created, and the empty session";
  EXPECT_EQ(ReadBytes(kNextCpu), ToolFile("1", 0));
}

// Windows ignores the read-only attribute of a directory for the files in
// it, and so does the tool.
TEST_F(ToolLog, AReadOnlyAffinityDirectoryChangesNothing) {
  ASSERT_TRUE(SetFileAttributesA(AffinityDir().c_str(), FILE_ATTRIBUTE_READONLY));
  const RunResult r = RunTool({{"SESSIONNAME", std::nullopt}});
  SetFileAttributesA(AffinityDir().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(Code(r), 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Log("THINCLIENT7"), kEmptySession);
}

}  // namespace
