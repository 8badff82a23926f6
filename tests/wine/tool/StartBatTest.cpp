// The example Start.bat of examples/, run as a user's shortcut runs it: it
// must start app.exe bound to the core the tool chose, and unbound when the
// tool chose none. (The example lies outside the system; this keeps it
// honest.) Wine's start accepts /affinity but ignores it, so the test reads
// the start command the batch file runs, echoed by cmd, rather than the
// mask of the started process.
#include "ToolScene.h"

#include <tlhelp32.h>

#include <set>

using namespace harness;
using namespace tooltest;

namespace {

std::set<DWORD> ProcessesNamed(const char* exe) {
  std::set<DWORD> ids;
  Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
    if (_stricmp(entry.szExeFile, exe) == 0) ids.insert(entry.th32ProcessID);
  }
  return ids;
}

// What Start.bat leaves running: app.exe in a console of its own. A started
// program creates its console host only as it starts up, so the test waits
// for both before it goes on, and ends both with the test: an orphaned host
// would keep the test's output open.
class StartedApps {
 public:
  ~StartedApps() {
    for (const char* exe : {"app.exe", "conhost.exe"}) {
      for (DWORD id : New(exe)) {
        Handle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
        TerminateProcess(process.get(), 0);
        WaitForSingleObject(process.get(), 5000);
      }
    }
  }

  // True once n app.exe have started since the test began, each with its
  // console host.
  bool Started(std::size_t n) const { return New("app.exe").size() == n && New("conhost.exe").size() == n; }

 private:
  std::set<DWORD> New(const char* exe) const {
    std::set<DWORD> ids;
    for (DWORD id : ProcessesNamed(exe)) {
      if (!before_.count(id)) ids.insert(id);
    }
    return ids;
  }

  std::set<DWORD> before_ = [] {
    std::set<DWORD> ids = ProcessesNamed("app.exe");
    for (DWORD id : ProcessesNamed("conhost.exe")) ids.insert(id);
    return ids;
  }();
};

class ExampleStartBat : public ToolScene {
 protected:
  void SetUp() override {
    ToolScene::SetUp();
    ASSERT_TRUE(CopyFileA(BinFile("idle.exe").c_str(), (appDir_ + "\\app.exe").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(BinFile("Mirtavel.exe").c_str(), (AffinityDir() + "\\Mirtavel.exe").c_str(), FALSE));
    // The example as it is, but with its commands echoed.
    std::string batch = ReadBytes(BinFile("Start.bat"));
    ASSERT_EQ(batch.rfind("@echo off\r\n", 0), 0u);
    WriteBytes(appDir_ + "\\Start.bat", "@echo on" + batch.substr(9));
  }

  // Runs Start.bat from another directory, as a shortcut would.
  RunResult RunStartBat(const char* processors) {
    RunOptions options;
    options.args = "/c \"" + appDir_ + "\\Start.bat\"";
    options.cwd = ScratchDir("Desktop");
    options.env = {{"NUMBER_OF_PROCESSORS", processors}, {"SESSIONNAME", "RDP-Tcp#1"}, {"CLIENTNAME", "PC1"}};
    return RunProgram("C:\\windows\\system32\\cmd.exe", options);
  }
};

TEST_F(ExampleStartBat, StartsTheApplicationOnTheChosenCore) {
  struct Step { const char* name; std::string previous; const char* processors; const char* start; };
  const Step steps[] = {
      {"no previous file: core 0", "", "8", "start \"\" /affinity 1 app.exe"},
      {"after core 3: core 4, mask 10", ToolFile("8", 3), "8", "start \"\" /affinity 10 app.exe"},
      {"after core 30: core 31", ToolFile("40000000", 30), "32", "start \"\" /affinity 80000000 app.exe"},
      {"single processor: no core", ToolFile("2", 1), "1", "start \"\" app.exe"},
      {"a fallback file in place: exit code 1, but no core",
       "cpuHex=-1\r\ncpuDec= __\r\nOvo NIJE MultiCore racunar.\r\nFajl generisao Mirtavel.\r\n", "4",
       "start \"\" app.exe"},
  };
  StartedApps apps;
  std::size_t started = 0;
  for (const Step& s : steps) {
    if (s.previous.empty()) {
      RemoveTree(kNextCpu);
    } else {
      WriteBytes(kNextCpu, s.previous);
    }
    const RunResult r = RunStartBat(s.processors);
    EXPECT_EQ(r.exitCode, 0u) << s.name;
    EXPECT_NE(r.out.find(std::string(">") + s.start + " "), std::string::npos) << s.name << "\n" << r.out;
    ++started;
    EXPECT_TRUE(WaitFor([&] { return apps.Started(started); }, 10000)) << s.name << ": app.exe was started";
  }
}

TEST_F(ExampleStartBat, WithoutTheToolTheApplicationStillStarts) {
  RemoveTree(AffinityDir() + "\\Mirtavel.exe");
  StartedApps apps;
  const RunResult r = RunStartBat("4");
  EXPECT_NE(r.out.find(">start \"\" app.exe "), std::string::npos) << r.out;
  EXPECT_TRUE(WaitFor([&] { return apps.Started(1); }, 10000));
}

}  // namespace
