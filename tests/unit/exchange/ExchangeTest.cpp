// The next-core file is read by Start.bat and by the other program, so its
// texts are checked byte for byte.
#include "Exchange.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// The text is the mask 1 << core in upper-case hex with no padding. Core 32 gives the nine-digit
// "100000000", one past what 32 bits hold, so the text is not limited to a 32-bit mask.
TEST(MaskText, OneBitPerCoreInUpperCaseHexWithoutLeadingZeros) {
  struct Case { int core; const char* text; };
  const Case cases[] = {
      {0, "1"}, {1, "2"}, {2, "4"}, {3, "8"}, {4, "10"}, {9, "200"},
      {15, "8000"}, {30, "40000000"}, {31, "80000000"}, {32, "100000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Exchange::MaskText(c.core), c.text) << "core " << c.core;
}

// The index is log2 of the mask rounded to the nearest integer. 0x3 gives log2 3 ≈ 1.58, so 2, and
// 0x6 gives ≈ 2.58, so 3. The pair 0xB504F333 and 0xB504F334 sits on either side of 2^31.5 ≈
// 3037000499.98, so they round to 31 and 32. 0xFFFFFFFF also reaches 32, past the last bit.
TEST(CoreIndexOfMask, RoundsLog2ToTheNearestInteger) {
  struct Case { std::uint32_t mask; int core; };
  const Case cases[] = {
      {0x1, 0}, {0x2, 1}, {0x3, 2}, {0x4, 2}, {0x5, 2}, {0x6, 3}, {0x7, 3},
      {0xB, 3}, {0xC, 4}, {0xF, 4}, {0xFF, 8}, {0x10, 4}, {0x40000000, 30},
      {0x80000000, 31}, {0xB504F333, 31}, {0xB504F334, 32}, {0xFFFFFFFF, 32},
  };
  for (const Case& c : cases) EXPECT_EQ(Exchange::CoreIndexOfMask(c.mask), c.core) << std::hex << c.mask;
}

TEST(CoreIndexOfMask, EveryOneBitMaskGivesItsBit) {
  // A single bit is an exact power of two, so rounding never moves it off its own index.
  for (int bit = 0; bit < 32; ++bit) EXPECT_EQ(Exchange::CoreIndexOfMask(std::uint32_t{1} << bit), bit);
}

TEST(ProbeFileName, NumberWithoutLeadingZeros) {
  EXPECT_EQ(Exchange::ProbeFileName(0), "C:\\Tmp\\IsServiceActive0.req");
  EXPECT_EQ(Exchange::ProbeFileName(815), "C:\\Tmp\\IsServiceActive815.req");
  EXPECT_EQ(Exchange::ProbeFileName(99998), "C:\\Tmp\\IsServiceActive99998.req");
}

// Lines are joined by CR LF. The tool's core text appends its suffix after the generator line. The
// tool fallback puts the suffix right after "cpuDec= __" and adds a CR LF before the generator
// line.
TEST(NextCoreTexts, EveryVariantByteForByte) {
  const std::string console = std::string("\r\n") + "App startovan u lokalu ili kroz LAN.";
  struct Case { const char* name; std::string actual; const char* expected; };
  const Case cases[] = {
      {"tool core 4 in the console session", Exchange::ToolCoreText(4, console),
       "cpuHex=10\r\ncpuDec=4\r\nFajl generisao Mirtavel.\r\nApp startovan u lokalu ili kroz LAN."},
      {"tool core 0 in a remote session", Exchange::ToolCoreText(0, ""),
       "cpuHex=1\r\ncpuDec=0\r\nFajl generisao Mirtavel."},
      {"tool core 31", Exchange::ToolCoreText(31, ""),
       "cpuHex=80000000\r\ncpuDec=31\r\nFajl generisao Mirtavel."},
      {"tool fallback, one core in the console session",
       Exchange::ToolFallbackText("\r\nOvo NIJE MultiCore racunar." + console),
       "cpuHex=-1\r\ncpuDec= __\r\nOvo NIJE MultiCore racunar.\r\nApp startovan u lokalu ili kroz LAN.\r\n"
       "Fajl generisao Mirtavel."},
      {"service core 2", Exchange::ServiceCoreText(2),
       "cpuHex=4\r\ncpuDec=2\r\nFajl generisao Dravosk."},
      {"service fallback", Exchange::ServiceFallbackText(),
       "cpuHex=-1\r\ncpuDec= __\r\nOS je Sever 2003, XP ili stariji.\r\nFajl generisao Dravonel."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

}  // namespace
