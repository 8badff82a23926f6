// The pure helpers of the service's file unit.
#include <gtest/gtest.h>

#include "KVTUtils.h"

namespace {

TEST(KVTUtils, PadLeftGivesExactlyWidthCharacters) {
  struct {
    const char* text;
    std::uint8_t width;
    char fill;
    std::string expected;
  } cases[] = {
      {"1. ", 7, ' ', "    1. "},
      {"abcd", 7, ' ', "   abcd"},
      {"abcdefgh", 7, ' ', "abcdefg"},
      {"", 7, ' ', "       "},
      {"abcdefg", 7, ' ', "abcdefg"},
      {"anything", 0, ' ', ""},
      {"", 0, ' ', ""},
      {"F", 4, '0', "000F"},
  };
  for (const auto& c : cases) EXPECT_EQ(PadLeft(c.text, c.width, c.fill), c.expected) << c.text << "/" << +c.width;
  EXPECT_EQ(PadLeft("x", 255, ' '), std::string(254, ' ') + "x");
}

TEST(KVTUtils, OldSystemsAreNtBelowVersion6) {
  EXPECT_TRUE(IsOldVersion(2, 4));   // NT 4
  EXPECT_TRUE(IsOldVersion(2, 5));   // 2000, XP, Server 2003
  EXPECT_FALSE(IsOldVersion(2, 6));  // Vista and later
  EXPECT_FALSE(IsOldVersion(2, 10));
  EXPECT_FALSE(IsOldVersion(1, 4));  // not the NT platform
  EXPECT_FALSE(IsOldVersion(0, 0));  // GetVersionExA failed and filled nothing
}

TEST(KVTUtils, OnlyPlainSingleLinkFilesMayBeWritten) {
  EXPECT_TRUE(IsPlainSingleLinkFile({0x20, 1}));    // archive
  EXPECT_TRUE(IsPlainSingleLinkFile({0x80, 1}));    // normal
  EXPECT_TRUE(IsPlainSingleLinkFile({0x23, 1}));    // hidden, read-only, archive
  EXPECT_FALSE(IsPlainSingleLinkFile({0x20, 2}));   // a hard link to another file
  EXPECT_FALSE(IsPlainSingleLinkFile({0x420, 1}));  // a symbolic link or junction
  EXPECT_FALSE(IsPlainSingleLinkFile({0x10, 1}));   // a directory
  EXPECT_FALSE(IsPlainSingleLinkFile({0x20, 0}));
}

TEST(KVTUtils, SearchPrefixEndsWithOneBackslash) {
  EXPECT_EQ(SearchPrefix("C:\\Tmp"), "C:\\Tmp\\");
  EXPECT_EQ(SearchPrefix("C:\\Tmp\\"), "C:\\Tmp\\");
  EXPECT_EQ(SearchPrefix(""), "\\");
}

}  // namespace
