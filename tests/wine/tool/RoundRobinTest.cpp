// No service answers: each run takes the core after the one the previous
// next-core file names, writes its own file and returns the mask's digits.
#include "ToolScene.h"

#include <algorithm>
#include <thread>

using namespace harness;
using namespace tooltest;

namespace {

class ToolRoundRobin : public ToolScene {};

TEST_F(ToolRoundRobin, WithoutAPreviousFileItStartsAtCoreZero) {
  // With no previous file the tool starts at core 0 and returns 1 (mask 0x1). It writes no log,
  // and its probe file in C:\Tmp is removed.
  const RunResult r = RunTool();
  EXPECT_EQ(Code(r), 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadBytes(kNextCpu), "cpuHex=1\r\ncpuDec=0\r\nFajl generisao Mirtavel.\r\n");
  EXPECT_EQ(ListDir("C:\\Tmp"), std::vector<std::string>{"NextCPU.txt"}) << "the probe file is gone";
  EXPECT_TRUE(AffinityFiles().empty()) << "nothing to log";
}

TEST_F(ToolRoundRobin, SuccessiveRunsGoRoundTheCores) {
  struct Step { int code; const char* hex; int core; };
  // The fifth step wraps back to core 0, so the default environment of RunTool gives four
  // processors. Each exit code is the mask's hexadecimal digits read as a decimal number: core 3
  // has mask 0x8 and gives 8.
  const Step steps[] = {{1, "1", 0}, {2, "2", 1}, {4, "4", 2}, {8, "8", 3}, {1, "1", 0}};
  for (const Step& s : steps) {
    const RunResult r = RunTool();
    EXPECT_EQ(Code(r), s.code) << "core " << s.core;
    EXPECT_EQ(ReadBytes(kNextCpu), ToolFile(s.hex, s.core));
  }
}

TEST_F(ToolRoundRobin, ThePreviousFileDecidesTheNextCore) {
  // A 1 MiB line is used to check that a long first line is still read through to the = near its
  // end.
  const std::string megabyte(1 << 20, 'x');
  struct Case {
    const char* name;
    std::string previous;
    const char* processors;
    int code;
    std::string written;
  };
  // Traced cases: after 0x8 (core 3), 8 processors give core 4, mask 0x10, code 10, while 4
  // processors wrap to core 0. A mask that is not a power of two still picks a core: 0x3 leads to
  // core 3 and 0xff to core 9. "$10" counts as 16 processors, so core 15 wraps. "0x20" counts as
  // 32, so core 15 goes on to 16 (mask 0x10000, code 10000).
  const Case cases[] = {
      {"core 3 of 4 wraps", ToolFile("8", 3), "4", 1, ToolFile("1", 0)},
      {"core 3 of 8 goes on to 4", ToolFile("8", 3), "8", 10, ToolFile("10", 4)},
      {"core 8 to 9", ToolFile("100", 8), "16", 200, ToolFile("200", 9)},
      {"core 30 to 31", ToolFile("40000000", 30), "32", 80000000, ToolFile("80000000", 31)},
      {"core 31 wraps on 32 processors", ToolFile("80000000", 31), "32", 1, ToolFile("1", 0)},
      {"core 31 on 33 processors", ToolFile("80000000", 31), "33", 100000000, ToolFile("100000000", 32)},
      {"a core this machine lacks", ToolFile("80", 7), "4", 1, ToolFile("1", 0)},
      {"the service's file", ServiceFile("4", 2), "4", 8, ToolFile("8", 3)},
      {"a mask that is no power of two", "cpuHex=3\r\n", "8", 8, ToolFile("8", 3)},
      {"lower-case digits", "cpuHex=ff\r\n", "16", 200, ToolFile("200", 9)},
      {"LF line ends", "cpuHex=2\ncpuDec=1\n", "4", 4, ToolFile("4", 2)},
      {"no line end", "cpuHex=2", "4", 4, ToolFile("4", 2)},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF" "cpuHex=2\r\n", "4", 4, ToolFile("4", 2)},
      {"a first line without =", "2\r\n", "4", 4, ToolFile("4", 2)},
      {"a megabyte-long line, = at its end", megabyte + "=4\r\n", "4", 8, ToolFile("8", 3)},
      {"processors in hexadecimal", ToolFile("8000", 15), "$10", 1, ToolFile("1", 0)},
      {"processors after 0x", ToolFile("8000", 15), "0x20", 10000, ToolFile("10000", 16)},
      {"processors after a blank", ToolFile("4", 2), " 4", 8, ToolFile("8", 3)},
  };
  for (const Case& c : cases) {
    WriteBytes(kNextCpu, c.previous);
    // Only NUMBER_OF_PROCESSORS is overridden, and every case must run with nothing on either
    // output stream.
    const RunResult r = RunTool({{"NUMBER_OF_PROCESSORS", c.processors}});
    EXPECT_EQ(Code(r), c.code) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(ReadBytes(kNextCpu), c.written) << c.name;
  }
}

// A previous value that is not a mask ends the run with 1 and a line on
// standard error, and the file stays as it was until someone rewrites it.
TEST_F(ToolRoundRobin, APreviousValueThatIsNoMaskEndsTheRunWithOne) {
  const std::string megabyte(1 << 20, 'x');
  struct Case { const char* name; std::string previous; std::string value; };
  // The message quotes a rejected value and shows bytes outside plain text as \xNN. A CR is
  // dropped only directly before an LF, so the UTF-16 case still shows \x0D. The megabyte line
  // without = shows only its first eight characters. The tool's own "-1" is rejected as well.
  const Case cases[] = {
      {"the tool's fallback file",
       "cpuHex=-1\r\ncpuDec= __\r\nOvo NIJE MultiCore racunar.\r\nFajl generisao Mirtavel.\r\n", "\"-1\""},
      {"the service's fallback file",
       "cpuHex=-1\r\ncpuDec= __\r\nOS je Sever 2003, XP ili stariji.\r\nFajl generisao Dravonel.\r\n", "\"-1\""},
      {"an empty file", "", "\"\""},
      {"mask 0", "cpuHex=0\r\n", "\"0\""},
      {"eight zeros", "cpuHex=00000000\r\n", "\"00000000\""},
      {"not hexadecimal", "cpuHex=xyz\r\n", "\"xyz\""},
      {"a blank before the mask", "cpuHex= 4\r\n", "\" 4\""},
      {"binary", std::string("\x00\x01\xFF=\x80\x00\r\n", 8), "\"\\x80\\x00\""},
      {"UTF-16", std::string("\xFF\xFE" "c\0=\0" "1\0\r\0\n\0", 12), "\"\\x00" "1\\x00\\x0D\\x00\""},
      {"a megabyte-long line without =", megabyte + "\r\n", "\"xxxxxxxx\""},
  };
  for (const Case& c : cases) {
    WriteBytes(kNextCpu, c.previous);
    const RunResult r = RunTool();
    EXPECT_EQ(Code(r), 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, "Mirtavel: the value " + c.value + " in C:\\Tmp\\NextCPU.txt is not a core mask; no core chosen.\r\n")
        << c.name;
    // Comparing with the exact bytes written shows that a rejected value is never overwritten.
    EXPECT_EQ(ReadBytes(kNextCpu), c.previous) << c.name;
  }
}

TEST_F(ToolRoundRobin, AProcessorCountThatIsNoNumberEndsTheRunWithOne) {
  struct Case { const char* name; std::optional<std::string> processors; const char* shown; };
  // A leading blank is accepted in the cases above, but a trailing blank is not. 4294967296 is
  // 2^32, one past the largest unsigned 32-bit value.
  const Case cases[] = {
      {"unset", std::nullopt, "\"\""},
      {"empty", "", "\"\""},
      {"letters", "abc", "\"abc\""},
      {"a trailing blank", "4 ", "\"4 \""},
      {"too large", "4294967296", "\"4294967296\""},
  };
  // The file is written only once, before the loop. Any case that wrote to it would make the next
  // case's check fail.
  WriteBytes(kNextCpu, ToolFile("2", 1));
  for (const Case& c : cases) {
    const RunResult r = RunTool({{"NUMBER_OF_PROCESSORS", c.processors}});
    EXPECT_EQ(Code(r), 1) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, std::string("Mirtavel: NUMBER_OF_PROCESSORS ") + c.shown + " is not a number; no core chosen.\r\n")
        << c.name;
    EXPECT_EQ(ReadBytes(kNextCpu), ToolFile("2", 1)) << c.name << ": left alone";
    // No probe appears, so the processor count is checked before the probe file is created.
    EXPECT_EQ(ListDir("C:\\Tmp"), std::vector<std::string>{"NextCPU.txt"}) << c.name << ": no probe was made";
  }
}

TEST_F(ToolRoundRobin, TheConsoleSessionAddsItsNoteAfterTheTrailer) {
  WriteBytes(kNextCpu, ToolFile("1", 0));
  // Blanks around SESSIONNAME and its letter case do not stop the console match. With CLIENTNAME
  // unset nothing is logged, because this run has nothing to log.
  const RunResult r = RunTool({{"SESSIONNAME", " CONSOLE\t"}, {"CLIENTNAME", std::nullopt}});
  EXPECT_EQ(Code(r), 2);
  EXPECT_EQ(ReadBytes(kNextCpu), "cpuHex=2\r\ncpuDec=1\r\nFajl generisao Mirtavel.\r\nApp startovan u lokalu ili kroz LAN.\r\n");
  EXPECT_TRUE(AffinityFiles().empty());
}

// Runs in several sessions at once, with no service: each must end with a
// core of its own choosing, none may leave a probe behind, and the file
// must be one whole text, never a torn one.
TEST_F(ToolRoundRobin, ConcurrentRunsLeaveOneWholeFile) {
  constexpr int kRuns = 4;
  RunResult results[kRuns];
  std::vector<std::thread> runs;
  for (int i = 0; i < kRuns; ++i) {
    // Each thread writes only its own slot of results, and every join finishes before any slot is
    // read.
    runs.emplace_back([this, i, &results] {
      results[i] = RunTool({{"CLIENTNAME", "CLIENT" + std::to_string(i)}});
    });
  }
  for (std::thread& t : runs) t.join();
  // Any one of the four whole files is accepted, because the order in which the runs finish is not
  // fixed.
  const std::vector<std::string> whole = {ToolFile("1", 0), ToolFile("2", 1), ToolFile("4", 2), ToolFile("8", 3)};
  for (const RunResult& r : results) {
    EXPECT_TRUE(r.exitCode == 1 || r.exitCode == 2 || r.exitCode == 4 || r.exitCode == 8) << r.exitCode;
    // Two runs writing at the same moment collide; the loser says so.
    EXPECT_TRUE(r.out.empty() || r.out.rfind("Greska pri ", 0) == 0) << r.out;
  }
  EXPECT_NE(std::find(whole.begin(), whole.end(), ReadBytes(kNextCpu)), whole.end()) << ReadBytes(kNextCpu);
  EXPECT_EQ(ListDir("C:\\Tmp"), std::vector<std::string>{"NextCPU.txt"});
}

}  // namespace
