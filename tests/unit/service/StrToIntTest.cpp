// NUMBER_OF_PROCESSORS as the start step converts it.
#include <gtest/gtest.h>

#include "LoadScan.h"

namespace {

struct Case {
  const char* text;
  std::optional<std::int32_t> value;
};

// Leading blanks, a sign, leading zeros and hexadecimal with either a $ or a 0x/0X prefix are all
// accepted. Hexadecimal is read as 32 bits, so $FFFFFFFF gives -1. Leading zeros do not count
// against the eight hex digits.
TEST(StrToInt, ConvertsWhatTheStartStepAccepts) {
  const Case cases[] = {
      {"4", 4},
      {"64", 64},
      {"0", 0},
      {"-1", -1},
      {"+2", 2},
      {"   8", 8},
      {"$10", 16},
      {"$ff", 255},
      {"0x10", 16},
      {"0X1F", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"$0000000010", 16},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"007", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToInt(c.text), c.value) << '"' << c.text << '"';
}

// Any failure gives nullopt rather than 0, so "0" and a failure stay distinct. Rejected are
// trailing or tab characters, a prefix or sign with no digits after it, decimal values outside the
// int32 range, and hex beyond eight significant digits.
TEST(StrToInt, RejectsEverythingElse) {
  const char* rejected[] = {"",    "abc", " ",   "4 ",  "\t4", "4x",  "$",           "0x",         "-",
                            "+",   "- 4", "1e3", "4.0", "$G",  "10a", "2147483648", "-2147483649", "$100000000",
                            "0x-1", "99999999999999999999"};
  for (const char* text : rejected) EXPECT_EQ(StrToInt(text), std::nullopt) << '"' << text << '"';
}

}  // namespace
