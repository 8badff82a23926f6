// The tool's decisions, checked natively: every text is a contract with
// Start.bat or an administrator, every conversion decides an exit code.
#include "Exchange.h"
#include "ToolLogic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Tool::FirstLine;

// Each condition note starts with CR LF. When several apply, they join in the order single core,
// old system, console.
const std::string kConsoleNote = "\r\nApp startovan u lokalu ili kroz LAN.";
const std::string kSingleCoreNote = "\r\nOvo NIJE MultiCore racunar.";
const std::string kOldSystemNote = "\r\nOS je Sever 2003, XP ili stariji.";

// ---- Command line -----------------------------------------------------------

TEST(HelpSwitch, OnlyTheExactSwitchesInEitherCase) {
  // Only "/?", "/h" and "/H" count. Any prefix, suffix, blank or dash form is rejected.
  struct Case { const char* arg; bool help; };
  const Case cases[] = {
      {"/?", true}, {"/h", true}, {"/H", true},
      {"", false}, {"/", false}, {"/hh", false}, {"/help", false}, {" /h", false},
      {"/h ", false}, {"-h", false}, {"-?", false}, {"h", false}, {"/x", false}, {"//", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Tool::IsHelpSwitch(c.arg), c.help) << '"' << c.arg << '"';
}

// The help text is split on CR LF; a final piece without CR LF fails the assertion. There are six
// lines, and the empty first line means the text opens with CR LF, which is why the first LF sits
// at index 1.
TEST(HelpText, SixLinesWithTheFixedExplanation) {
  const std::string text(Tool::kHelpText);
  std::vector<std::string> lines;
  // from moves past the two bytes of each CR LF.
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t end = text.find("\r\n", from);
    ASSERT_NE(end, std::string::npos) << "every line ends CR LF";
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "");
  EXPECT_FALSE(lines[1].empty()) << "banner";
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], "Generise u C:\\Tmp fajl NextCPU.txt iz kojeg Start.bat iscitava podatak");
  EXPECT_EQ(lines[4], "o narednom jezgru procesora za koji treba da se veze");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(text.find('\n', 0), 1u);
  // Apart from line ends, only printable ASCII (32 to 126) is allowed.
  for (char c : text) EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c <= 126)) << "plain ASCII";
}

// ---- Where the tool runs ------------------------------------------------------

TEST(AppDirTexts, LogAndConsoleFormsByteForByte) {
  // The log form breaks with CR LF and a five-space indent, while the console form joins the same
  // words with one blank.
  EXPECT_EQ(Tool::kMsgNotInAppDirLog,
            "Mirtavel.exe mora se nalaziti u direktorijumu \"<app_root>\\Sys\\Affinity\"\r\n"
            "     i mora da se startuje iz direktorijuma App kroz Start.bat!");
  EXPECT_EQ(Tool::kMsgNotInAppDirConsole,
            "Mirtavel.exe mora se nalaziti u direktorijumu \"<app_root>\\Sys\\Affinity\" "
            "i mora da se startuje iz direktorijuma App kroz Start.bat!");
  // The log line keeps its prefix on the first physical line only.
  EXPECT_EQ(Tool::LogLine(Tool::kMsgNotInAppDirLog),
            "kvt: Mirtavel.exe mora se nalaziti u direktorijumu \"<app_root>\\Sys\\Affinity\"\r\n"
            "     i mora da se startuje iz direktorijuma App kroz Start.bat!\r\n");
}

// ---- Session and conditions ---------------------------------------------------

TEST(SessionName, LowerCasedAndTrimmedOfBlanksAndControls) {
  // Both ends are trimmed of blanks and control bytes, and only ASCII A–Z are lowered. Bytes of
  // 0x80 and above are neither trimmed nor changed: 0xA0 stays on both sides. The literal is split
  // after \x1f because C is a hex digit and would otherwise join the escape; the explicit 11 keeps
  // every byte.
  struct Case { const char* name; std::string raw; const char* session; };
  const Case cases[] = {
      {"console as Windows sets it", "Console", "console"},
      {"capitals and blanks", "  CONSOLE \t", "console"},
      {"control characters", std::string("\x01\x1f" "Console\r\n", 11), "console"},
      {"remote session", "RDP-Tcp#12", "rdp-tcp#12"},
      {"inner blank stays", " ICA Tcp ", "ica tcp"},
      {"unset", "", ""},
      {"blanks only", " \t ", ""},
      {"only ASCII letters change", "\xC4\xC5X", "\xC4\xC5x"},
      {"high bytes are not trimmed", "\xA0x\xA0", "\xA0x\xA0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tool::SessionNameOf(c.raw), c.session) << c.name;
}

// Only the exact session "console" takes COMPUTERNAME; anything else, including empty or
// "console2", takes CLIENTNAME. A chosen value that is empty or only blanks gives UNKNOWN.
// Otherwise it is returned unchanged, leading blank and case included.
TEST(ClientName, ClientRemotelyComputerAtTheConsoleUnknownWhenBlank) {
  struct Case { const char* name; const char* session; const char* client; const char* computer; const char* expected; };
  const Case cases[] = {
      {"remote session takes CLIENTNAME", "rdp-tcp#3", "THINCLIENT7", "SERVER", "THINCLIENT7"},
      {"console takes COMPUTERNAME", "console", "THINCLIENT7", "SERVER", "SERVER"},
      {"empty session counts as remote", "", "THINCLIENT7", "SERVER", "THINCLIENT7"},
      {"CLIENTNAME unset", "rdp-tcp#3", "", "SERVER", "UNKNOWN"},
      {"CLIENTNAME blanks only", "rdp-tcp#3", "  \t", "SERVER", "UNKNOWN"},
      {"COMPUTERNAME unset at the console", "console", "THINCLIENT7", "", "UNKNOWN"},
      {"leading blank is kept", "rdp-tcp#3", " pc1", "SERVER", " pc1"},
      {"case is kept", "rdp-tcp#3", "MixedCase", "SERVER", "MixedCase"},
      {"console must match exactly", "console2", "CLIENT", "SERVER", "CLIENT"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tool::ClientNameOf(c.session, c.client, c.computer), c.expected) << c.name;
}

// Any count below 2 adds the single-core note, down to INT32_MIN, while 33 adds nothing. The old
// flag adds its note, and only the session "console" adds the console note.
TEST(ConditionNotes, FixedOrderEachLedByCrLf) {
  struct Case { const char* name; std::int32_t processors; bool old; const char* session; std::string notes; };
  const Case cases[] = {
      {"four cores, Vista or later, remote", 4, false, "rdp-tcp#1", ""},
      {"four cores, console", 4, false, "console", kConsoleNote},
      {"one core, console", 1, false, "console", kSingleCoreNote + kConsoleNote},
      {"one core, XP, remote", 1, true, "rdp-tcp#1", kSingleCoreNote + kOldSystemNote},
      {"everything", 1, true, "console", kSingleCoreNote + kOldSystemNote + kConsoleNote},
      {"two cores, XP", 2, true, "", kOldSystemNote},
      {"zero processors", 0, false, "", kSingleCoreNote},
      {"negative count", -3, false, "", kSingleCoreNote},
      {"smallest count", INT32_MIN, false, "", kSingleCoreNote},
      {"33 processors", 33, false, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Tool::ConditionNotes(c.processors, c.old, c.session), c.notes) << c.name;
}

// A core may be chosen only when the notes are empty or exactly one console note with its CR LF. A
// second copy or a missing CR LF blocks it.
TEST(FallbackRule, OnlyTheConsoleNoteLetsACoreBeChosen) {
  struct Case { const char* name; std::string notes; bool mayChoose; };
  const Case cases[] = {
      {"no notes", "", true},
      {"console note alone", kConsoleNote, true},
      {"single core", kSingleCoreNote, false},
      {"old system", kOldSystemNote, false},
      {"single core and console", kSingleCoreNote + kConsoleNote, false},
      {"old system and console", kOldSystemNote + kConsoleNote, false},
      {"console note twice", kConsoleNote + kConsoleNote, false},
      {"console note without its CR LF", "App startovan u lokalu ili kroz LAN.", false},
  };
  for (const Case& c : cases) EXPECT_EQ(Tool::MayChooseCore(c.notes), c.mayChoose) << c.name;
}

// Only platform 2 with major version 5 or less counts as old. 0xFFFFFFFF does not count, so the
// major version is compared unsigned.
TEST(OldSystem, NtOfMajorVersionFiveOrLower) {
  struct Case { std::uint32_t platform; std::uint32_t major; bool old; };
  const Case cases[] = {
      {2, 4, true}, {2, 5, true}, {2, 6, false}, {2, 10, false},
      {1, 4, false},  // the Windows 9x line is not NT
      {0, 3, false}, {2, 0, true}, {2, 0xFFFFFFFF, false},
  };
  for (const Case& c : cases) EXPECT_EQ(Tool::IsOldSystem(c.platform, c.major), c.old) << c.platform << "." << c.major;
}

// ---- The next-core file's value -----------------------------------------------

TEST(CutValue, EightCharactersAfterTheFirstEqualsOrFromTheStart) {
  // The value is up to eight characters after the first '='; with no '=', it is the first eight of
  // the line. "a=b=c" gives "b=c", and blanks are kept.
  struct Case { const char* line; const char* value; };
  const Case cases[] = {
      {"cpuHex=10", "10"}, {"cpuHex=80000000", "80000000"}, {"cpuHex=-1", "-1"},
      {"cpuHex=123456789", "12345678"}, {"cpuHex=", ""}, {"=5", "5"}, {"a=b=c", "b=c"},
      {"no equals sign here", "no equal"}, {"short", "short"}, {"", ""},
      {"cpuHex= 10 ", " 10 "},
  };
  for (const Case& c : cases) EXPECT_EQ(Tool::CutValue(c.line), c.value) << '"' << c.line << '"';
}

// The first line as the simplest reader sees it: up to the first LF, without
// a CR right before it.
std::string WholeFirstLine(const std::string& bytes) {
  // The reference reading. With no LF, find gives npos and substr keeps the whole input. A CR is
  // dropped only when an LF follows it, so a CR at the very end of the file stays.
  std::string line = bytes.substr(0, bytes.find('\n'));
  if (bytes.find('\n') != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// The file is fed in pieces of pieceSize bytes and stops once the reader says the line is settled,
// so a megabyte line need not be fed whole.
std::string ValueOfFile(const std::string& bytes, std::size_t pieceSize) {
  FirstLine line;
  for (std::size_t from = 0; from < bytes.size() && !line.settled(); from += pieceSize) {
    line.Feed(std::string_view(bytes).substr(from, pieceSize));
  }
  return Tool::CutValue(line.Text());
}

struct FileCase { const char* name; std::string bytes; std::string value; };

std::vector<FileCase> FileCases() {
  // 1 MiB of 'x', so the reader has to cope with a line far longer than any piece.
  const std::string longLine(1 << 20, 'x');
  return {
      {"tool's file", "cpuHex=10\r\ncpuDec=4\r\nFajl generisao Mirtavel.\r\n", "10"},
      {"service's file", "cpuHex=4\r\ncpuDec=2\r\nFajl generisao Dravosk.\r\n", "4"},
      {"fallback file", "cpuHex=-1\r\ncpuDec= __\r\n", "-1"},
      {"core 31", "cpuHex=80000000\r\n", "80000000"},
      {"LF only", "cpuHex=20\ncpuDec=5\n", "20"},
      {"no line end", "cpuHex=40", "40"},
      {"CR at the end of the file stays", "cpuHex=40\r", "40\r"},
      {"CR not before LF stays", "cpuHex=4\rx\n", "4\rx"},
      {"empty file", "", ""},
      {"empty first line", "\r\ncpuHex=1\r\n", ""},
      {"no equals", "Fajl generisao Mirtavel.\r\n", "Fajl gen"},
      {"no equals, eight characters and CR LF", "abcdefgh\r\n", "abcdefgh"},
      {"no equals, seven characters and CR LF", "abcdefg\r\n", "abcdefg"},
      {"no equals, CR in the eighth place", "abcdefg\rX\r\n", "abcdefg\r"},
      {"equals only on the second line", "cpuHex\r\n=10\r\n", "cpuHex"},
      {"value with CR in the eighth place, then LF", "cpuHex=1234567\r\n", "1234567"},
      {"value with CR in the eighth place, then more", "cpuHex=1234567\rX\r\n", "1234567\r"},
      {"value longer than eight", "cpuHex=123456789ABC\r\n", "12345678"},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF" "cpuHex=8\r\n", "8"},
      {"UTF-16 text", std::string("c\0=\0" "1\0\r\0\n\0", 10), std::string("\0" "1\0\r\0", 5)},
      {"binary", std::string("\x00\xFF\x01=\x80\x00\x7F\n", 8), std::string("\x80\x00\x7F", 3)},
      {"megabyte line without equals", longLine + "\r\n", "xxxxxxxx"},
      {"megabyte line, equals at its end", longLine + "=10\r\n", "10"},
      {"megabyte line, no line end", longLine, "xxxxxxxx"},
  };
}

// Each case is first checked against the reference reading, then against the piecewise reader.
// Piece sizes 1, 2, 3, 7 and 4096 split CR LF, the byte-order mark and '=' across pieces.
TEST(FirstLine, ValueOfEveryKindOfFileInAnyPieces) {
  for (const FileCase& c : FileCases()) {
    ASSERT_EQ(Tool::CutValue(WholeFirstLine(c.bytes)), c.value) << "the case itself: " << c.name;
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096}}) {
      EXPECT_EQ(ValueOfFile(c.bytes, piece), c.value) << c.name << ", pieces of " << piece;
    }
  }
}

// Feed returns true once the value can no longer change. atLineEnd settles at the LF, and later
// bytes leave Text as it was.
TEST(FirstLine, StopsAsSoonAsTheValueIsSettled) {
  FirstLine atLineEnd;
  EXPECT_FALSE(atLineEnd.Feed("cpuHex=10"));
  EXPECT_TRUE(atLineEnd.Feed("\r\ncpuDec=4"));
  EXPECT_EQ(atLineEnd.Text(), "cpuHex=10");
  EXPECT_TRUE(atLineEnd.Feed("=more")) << "later bytes change nothing";
  EXPECT_EQ(atLineEnd.Text(), "cpuHex=10");

  FirstLine longValue;
  // Nine characters follow '=', so all eight value characters are known without any line end.
  EXPECT_TRUE(longValue.Feed("x=123456789"));  // nine after "=": the eighth cannot end the line
  EXPECT_EQ(Tool::CutValue(longValue.Text()), "12345678");

  FirstLine noEquals;
  // With no '=' yet, the reader cannot settle, but it keeps at most nine bytes however long the
  // input grows.
  EXPECT_FALSE(noEquals.Feed(std::string(100000, 'y'))) << "an \"=\" may still come";
  EXPECT_LE(noEquals.Text().size(), 9u) << "keeps only what the value needs";
}

// Accepts one to eight hex digits in either case, with no sign, prefix or blanks. Eight digits are
// read as a 32-bit pattern, so "80000000" gives INT32_MIN and "ffffffff" gives −1. Nine digits are
// rejected.
TEST(HexToInt, OneToEightHexDigitsAsASigned32BitPattern) {
  struct Case { const char* text; std::optional<std::int32_t> value; };
  const Case cases[] = {
      {"1", 1}, {"10", 16}, {"a", 10}, {"A", 10}, {"Ff", 255}, {"40000000", 0x40000000},
      {"80000000", INT32_MIN}, {"ffffffff", -1}, {"FFFFFFFF", -1}, {"00000001", 1}, {"0", 0},
      {"", std::nullopt}, {"-1", std::nullopt}, {"+1", std::nullopt}, {"10 ", std::nullopt},
      {" 10", std::nullopt}, {"$10", std::nullopt}, {"0x10", std::nullopt}, {"g", std::nullopt},
      {"123456789", std::nullopt}, {"1\r", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Tool::HexToInt(c.text), c.value) << '"' << c.text << '"';
}

// Accepts leading blanks (but not tabs), an optional sign, then decimal, or hex after $ or 0x;
// trailing characters are rejected. Decimal must fit int32. Hex takes up to eight digits as a bit
// pattern, with the sign applied after, so "-$10" is −16 and "$FFFFFFFF" is −1. "0010" is decimal
// 10.
TEST(ProcessorCount, DecimalOrHexWithLeadingBlanksAndSign) {
  struct Case { const char* text; std::optional<std::int32_t> count; };
  const Case cases[] = {
      {"4", 4}, {"2", 2}, {"1", 1}, {"0", 0}, {"-3", -3}, {"+8", 8}, {"33", 33},
      {" 4", 4}, {"   16", 16}, {"$10", 16}, {"0x20", 32}, {"0X20", 32}, {"$ff", 255},
      {"-$10", -16}, {" -0x2", -2}, {"$FFFFFFFF", -1}, {"0010", 10},
      {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"", std::nullopt}, {"abc", std::nullopt}, {"4 ", std::nullopt}, {"\t4", std::nullopt},
      {"- 4", std::nullopt}, {"$", std::nullopt}, {"0x", std::nullopt}, {"$123456789", std::nullopt},
      {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"99999999999999999999", std::nullopt},
      {"4x", std::nullopt}, {"--4", std::nullopt}, {"x20", std::nullopt}, {"$-1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Tool::ProcessorCountOf(c.text), c.count) << '"' << c.text << '"';
}

// Accepts signed decimal with leading blanks; trailing blanks, CR or hex digits are rejected.
// "80000000" is eighty million here.
TEST(DecimalExitValue, SignedDecimalOnly) {
  struct Case { const char* text; std::optional<std::int32_t> code; };
  const Case cases[] = {
      {"1", 1}, {"10", 10}, {"200", 200}, {"80000000", 80000000}, {"-1", -1}, {" 10", 10},
      {"100000000", 100000000},
      {"", std::nullopt}, {"A", std::nullopt}, {"FF", std::nullopt}, {"$10", std::nullopt},
      {"0x10", std::nullopt}, {"10\r", std::nullopt}, {"1 ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Tool::DecimalOf(c.text), c.code) << '"' << c.text << '"';
}

// ---- The round robin -------------------------------------------------------------

// What one round-robin run does with a previous value: the next core, or
// nothing when the value is not a mask.
std::optional<int> RoundRobin(const std::string& previousValue, std::int32_t processors) {
  // A value that is not a mask (−1, zero, empty, not hex) gives no core. Otherwise the mask's core
  // index is passed to NextCoreAfter.
  const std::optional<std::uint32_t> mask = Tool::MaskOfValue(previousValue);
  if (!mask) return std::nullopt;
  return Tool::NextCoreAfter(Exchange::CoreIndexOfMask(*mask), processors);
}

// A mask with several bits still maps to one core: 3 and 5 to core 2, 6 to core 3, ff to core 8,
// all bits to 32. The next core is the index plus one, wrapping to 0 when that reaches the
// processor count: mask 80 (core 7) on 4 processors gives 0.
TEST(RoundRobin, TheCoreAfterThePreviousOneWrappingToZero) {
  struct Case { const char* name; const char* previous; std::int32_t processors; std::optional<int> next; };
  const Case cases[] = {
      {"core 0 to 1", "1", 4, 1},
      {"core 2 to 3", "4", 4, 3},
      {"last core wraps", "8", 4, 0},
      {"core 3 of 8 to 4", "8", 8, 4},
      {"two cores alternate", "2", 2, 0},
      {"core this machine lacks", "80", 4, 0},
      {"3 rounds to core 2", "3", 4, 3},
      {"5 rounds to core 2", "5", 8, 3},
      {"6 rounds to core 3", "6", 8, 4},
      {"lower case digits", "ff", 16, 9},
      {"core 30 to 31", "40000000", 32, 31},
      {"core 31 wraps to 0", "80000000", 32, 0},
      {"core 31 on a machine of 33", "80000000", 33, 32},
      {"all bits count as core 32", "FFFFFFFF", 32, 0},
      {"all bits with 34 processors", "FFFFFFFF", 34, 33},
      {"fallback value", "-1", 4, std::nullopt},
      {"failed read", "-1", 2, std::nullopt},
      {"zero mask", "0", 4, std::nullopt},
      {"eight zeros", "00000000", 4, std::nullopt},
      {"empty value", "", 4, std::nullopt},
      {"not hexadecimal", "xyz", 4, std::nullopt},
      {"leading blank", " 1", 4, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundRobin(c.previous, c.processors), c.next) << c.name;
}

// Each answer is turned back into its mask text and fed in again. The walk covers cores 1 to 31,
// then wraps to 0.
TEST(RoundRobin, EveryCoreOfA32WayMachineInTurn) {
  std::string value = "1";
  for (int expected = 1; expected <= 32; ++expected) {
    const std::optional<int> next = RoundRobin(value, 32);
    ASSERT_TRUE(next) << value;
    EXPECT_EQ(*next, expected % 32);
    value = Exchange::MaskText(*next);
  }
}

// The exit code reads the mask's hex digits as decimal: core 4 has mask "10", giving exit code 10.
// Core 33 gives nine digits, 200000000, which still fits int32.
TEST(ExitCode, TheMaskDigitsReadAsADecimalNumber) {
  struct Case { int core; std::int32_t code; };
  const Case cases[] = {
      {0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 10}, {5, 20}, {8, 100}, {9, 200},
      {30, 40000000}, {31, 80000000}, {32, 100000000}, {33, 200000000},
  };
  for (const Case& c : cases) EXPECT_EQ(Tool::DecimalOf(Exchange::MaskText(c.core)), c.code) << "core " << c.core;
}

// ---- The probe -----------------------------------------------------------------

TEST(ProbeNumber, AlwaysBelow99999AndFreshForNeighbouringSeeds) {
  // 20000 consecutive seeds and the extreme seeds must all stay below 99999. More than 16000
  // distinct results are required, and the same seed must give the same number.
  std::set<std::uint32_t> seen;
  for (std::uint32_t seed = 0; seed < 20000; ++seed) {
    const std::uint32_t n = Tool::DrawProbeNumber(seed);
    ASSERT_LT(n, 99999u);
    seen.insert(n);
  }
  for (std::uint32_t seed : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu}) EXPECT_LT(Tool::DrawProbeNumber(seed), 99999u);
  // Consecutive counter readings must not give consecutive or equal names.
  EXPECT_GT(seen.size(), 16000u);
  EXPECT_EQ(Tool::DrawProbeNumber(12345), Tool::DrawProbeNumber(12345)) << "one seed, one number";
}

TEST(ProbeNumber, SpreadEvenlyOverTheRange) {
  constexpr int kBuckets = 10;
  constexpr int kDraws = 200000;
  int counts[kBuckets] = {};
  std::uint32_t lowest = 99999;
  std::uint32_t highest = 0;
  for (std::uint32_t seed = 0; seed < kDraws; ++seed) {
    // Multiplying by 2654435761 scatters consecutive seeds over the 32-bit range.
    const std::uint32_t n = Tool::DrawProbeNumber(seed * 2654435761u);
    // Because n stays below 99999, n·10/99999 gives a bucket from 0 to 9.
    ++counts[n * kBuckets / 99999];
    lowest = std::min(lowest, n);
    highest = std::max(highest, n);
  }
  double chiSquare = 0;
  for (int count : counts) {
    // 200000 draws over 10 buckets put 20000 in each when perfectly even.
    const double expected = double(kDraws) / kBuckets;
    chiSquare += (count - expected) * (count - expected) / expected;
  }
  EXPECT_LT(chiSquare, 40.0) << "nine degrees of freedom; 40 is far beyond chance";
  // The extremes must come within 50 of each end of the range.
  EXPECT_LT(lowest, 50u);
  EXPECT_GT(highest, 99948u);
}

// Plays C:\Tmp for the probe: names in use, and names another run takes
// between this run's test and its creation.
struct ProbeScene {
  // The first draw uses seed 100, matching ProbeOfSeed(100) in the cases; seeds counts every draw.
  std::uint32_t nextSeed = 100;
  int seeds = 0;
  std::set<std::string> inUse;
  std::set<std::string> takenByOthers;
  bool creationFails = false;
  std::vector<std::string> created;

  // The creation lambda records every name it is asked to create. When creationFails is set, it
  // reports Failed even for a name marked as taken.
  std::optional<std::string> Claim() {
    return Tool::ClaimProbeName(
        [this] {
          ++seeds;
          return nextSeed++;
        },
        [this](const std::string& name) { return inUse.count(name) != 0; },
        [this](const std::string& name) {
          created.push_back(name);
          if (creationFails) return Tool::ProbeClaim::Failed;
          return takenByOthers.count(name) ? Tool::ProbeClaim::NameTaken : Tool::ProbeClaim::Created;
        });
  }
};

// The name a draw from this seed is expected to produce.
std::string ProbeOfSeed(std::uint32_t seed) { return Exchange::ProbeFileName(Tool::DrawProbeNumber(seed)); }

TEST(ProbeClaim, AFreeNameAtTheFirstDraw) {
  ProbeScene scene;
  EXPECT_EQ(scene.Claim(), ProbeOfSeed(100));
  EXPECT_EQ(scene.seeds, 1);
  EXPECT_EQ(scene.created, std::vector<std::string>{ProbeOfSeed(100)});
}

// The 50 names in use are drawn and skipped without any creation attempt, so 51 seeds are used in
// all.
TEST(ProbeClaim, NamesInUseAreNeverCreated) {
  ProbeScene scene;
  for (std::uint32_t seed = 100; seed < 150; ++seed) scene.inUse.insert(ProbeOfSeed(seed));
  EXPECT_EQ(scene.Claim(), ProbeOfSeed(150));
  EXPECT_EQ(scene.seeds, 51) << "a fresh seed for every draw";
  EXPECT_EQ(scene.created, std::vector<std::string>{ProbeOfSeed(150)});
}

// A creation that reports NameTaken leads to a new draw, so three creation attempts are recorded.
TEST(ProbeClaim, ANameAnotherRunCreatesFirstIsDrawnAgain) {
  ProbeScene scene;
  scene.takenByOthers = {ProbeOfSeed(100), ProbeOfSeed(101)};
  EXPECT_EQ(scene.Claim(), ProbeOfSeed(102));
  EXPECT_EQ(scene.created, (std::vector<std::string>{ProbeOfSeed(100), ProbeOfSeed(101), ProbeOfSeed(102)}));
}

// One Failed creation ends the claim with nullopt; no further names are tried.
TEST(ProbeClaim, AFailedCreationEndsTheDraws) {
  ProbeScene scene;
  scene.creationFails = true;
  EXPECT_EQ(scene.Claim(), std::nullopt);
  EXPECT_EQ(scene.created.size(), 1u);
}

// ---- Log and console texts -------------------------------------------------------

TEST(LogFileName, UnderTheLogDirectoryWithUnsafeCharactersReplaced) {
  struct Case { const char* dir; std::string name; const char* file; };
  const Case cases[] = {
      {"Sys\\Affinity\\", "THINCLIENT7", "Sys\\Affinity\\kvt_THINCLIENT7.log"},
      {"Sys\\Affinity\\", "WriteToFile", "Sys\\Affinity\\kvt_WriteToFile.log"},
      {"", "Error", "kvt_Error.log"},
      {"Sys\\Affinity\\", " pc1", "Sys\\Affinity\\kvt_ pc1.log"},
      {"Sys\\Affinity\\", "..\\..\\Windows\\x", "Sys\\Affinity\\kvt_.._.._Windows_x.log"},
      {"Sys\\Affinity\\", "a/b:c*d?e\"f<g>h|i", "Sys\\Affinity\\kvt_a_b_c_d_e_f_g_h_i.log"},
      {"Sys\\Affinity\\", std::string("tab\there\x01", 9), "Sys\\Affinity\\kvt_tab_here_.log"},
      {"Sys\\Affinity\\", "pc.domain-1_x", "Sys\\Affinity\\kvt_pc.domain-1_x.log"},
  };
  for (const Case& c : cases) EXPECT_EQ(Tool::LogFileName(c.dir, c.name), c.file) << c.name;
}

// LogLine adds the "kvt: " prefix and a CR LF. The other messages are fixed texts or texts around
// an error number.
TEST(Messages, EveryReportedTextByteForByte) {
  struct Case { std::string actual; const char* expected; };
  const Case cases[] = {
      {Tool::LogLine("Kreiran direktorijum C:\\Tmp!"), "kvt: Kreiran direktorijum C:\\Tmp!\r\n"},
      {Tool::LogFailedMessage(32), "Greska pri upisu u Log fajl: File access error 32!"},
      {Tool::ReadFailedMessage(2), "Greska pri citanju iz NextCPU.txt: File access error 2"},
      {Tool::WriteFailedMessage(5), "Greska pri upisu u NextCPU.txt: File access error 5"},
      {Tool::VersionFailedMessage(87), "Function GetVersionEx fails, LastError = 87 (function OSisXPorLower)"},
      {std::string(Tool::kMsgEmptySession), "DOS promenljiva SESSION vraca prazan string!"},
      {std::string(Tool::kMsgCannotCreateProbe), "Ne moze da se kreira fajl \"isServiceActive\"!"},
      {std::string(Tool::kMsgCannotDeleteProbe), "Ne moze da se obrise fajl \"isServiceActive\"!"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

// The quoted value shows NUL, CR, the quote, backslash and high bytes as \xHH. A value over 40
// characters is cut to 40 and followed by "...".
TEST(Messages, ConversionFailuresQuoteTheValueReadably) {
  EXPECT_EQ(Tool::BadProcessorCountMessage("abc"), "Mirtavel: NUMBER_OF_PROCESSORS \"abc\" is not a number; no core chosen.");
  EXPECT_EQ(Tool::BadMaskMessage("-1"),
            "Mirtavel: the value \"-1\" in C:\\Tmp\\NextCPU.txt is not a core mask; no core chosen.");
  EXPECT_EQ(Tool::BadExitValueMessage("FF"), "Mirtavel: the value \"FF\" in C:\\Tmp\\NextCPU.txt is not a decimal number.");
  EXPECT_EQ(Tool::BadMaskMessage(std::string("\0\r\"\\\xFF", 5)),
            "Mirtavel: the value \"\\x00\\x0D\\x22\\x5C\\xFF\" in C:\\Tmp\\NextCPU.txt is not a core mask; no core chosen.");
  EXPECT_EQ(Tool::BadProcessorCountMessage(std::string(100, '9')),
            "Mirtavel: NUMBER_OF_PROCESSORS \"" + std::string(40, '9') + "\"... is not a number; no core chosen.");
}

}  // namespace
