// The existence test must see every service the SCM lists, however many pages
// that takes, and must end even on an SCM that will not page.
#include "ServiceEnumeration.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kBuffer = 147492;

// A scripted SCM: answers the calls in order with prepared rounds and records
// what it was asked.
class FakeScm {
 public:
  explicit FakeScm(std::vector<EnumRound> rounds) : rounds_(std::move(rounds)) {}

  EnumCall Call() {
    return [this](std::uint32_t resume, std::uint32_t size) {
      asked_.push_back({resume, size});
      if (next_ >= rounds_.size()) ADD_FAILURE() << "asked after the last prepared round";
      return next_ < rounds_.size() ? rounds_[next_++] : EnumRound{};
    };
  }
  const std::vector<std::pair<std::uint32_t, std::uint32_t>>& asked() const { return asked_; }

 private:
  std::vector<EnumRound> rounds_;
  std::size_t next_ = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> asked_;
};

EnumRound Page(std::vector<const char*> names, bool more, std::uint32_t resumeAfter, std::uint32_t needed = 0) {
  EnumRound round;
  round.displayNames = std::move(names);
  round.moreData = more;
  round.resumeHandle = resumeAfter;
  round.bytesNeeded = needed;
  return round;
}

TEST(AnyDisplayNameEquals, OnePageWithTheName) {
  FakeScm scm({Page({"Plug and Play", "Dravonel", "Windows Update"}, false, 0)});
  EXPECT_TRUE(AnyDisplayNameEquals(scm.Call(), kBuffer, "Dravonel"));
  ASSERT_EQ(scm.asked().size(), 1u);
  EXPECT_EQ(scm.asked()[0], std::make_pair(0u, kBuffer));
}

// A server with more services than one buffer holds.
TEST(AnyDisplayNameEquals, FindsANameOnALaterPageByFollowingTheResumeHandle) {
  FakeScm scm({Page({"A", "B"}, true, 2), Page({"C", "D"}, true, 4), Page({"E", "Dravonel"}, false, 0)});
  EXPECT_TRUE(AnyDisplayNameEquals(scm.Call(), kBuffer, "Dravonel"));
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> asked = {{0, kBuffer}, {2, kBuffer}, {4, kBuffer}};
  EXPECT_EQ(scm.asked(), asked);
}

TEST(AnyDisplayNameEquals, FalseAfterTheLastPage) {
  FakeScm scm({Page({"A", "B"}, true, 2), Page({"C"}, false, 0)});
  EXPECT_FALSE(AnyDisplayNameEquals(scm.Call(), kBuffer, "Dravonel"));
  EXPECT_EQ(scm.asked().size(), 2u);
}

// An SCM that will not page (Wine 8): it fails with more data, leaves every
// record empty and does not move the resume handle. One more call with the
// size it asked for lists everything.
TEST(AnyDisplayNameEquals, AnScmThatWillNotPageIsAskedOnceMoreWithTheSizeItNeeds) {
  FakeScm scm({Page({nullptr, nullptr, nullptr}, true, 0, 400000), Page({"A", "Dravonel"}, false, 0)});
  EXPECT_TRUE(AnyDisplayNameEquals(scm.Call(), kBuffer, "Dravonel"));
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> asked = {{0, kBuffer}, {0, 400000}};
  EXPECT_EQ(scm.asked(), asked);
}

TEST(AnyDisplayNameEquals, EndsWhenTheResumeHandleStaysPutAfterTheLargerCall) {
  FakeScm scm({Page({nullptr, nullptr}, true, 0, 400000), Page({nullptr, nullptr}, true, 0, 800000)});
  EXPECT_FALSE(AnyDisplayNameEquals(scm.Call(), kBuffer, "Dravonel"));
  EXPECT_EQ(scm.asked().size(), 2u);
}

TEST(AnyDisplayNameEquals, EndsWhenTheResumeHandleStaysPutAndNoLargerBufferIsAskedFor) {
  FakeScm scm({Page({nullptr}, true, 7, 0), Page({nullptr}, true, 7, kBuffer)});
  EXPECT_FALSE(AnyDisplayNameEquals(scm.Call(), kBuffer, "Dravonel"));
  const std::vector<std::pair<std::uint32_t, std::uint32_t>> asked = {{0, kBuffer}, {7, kBuffer}};
  EXPECT_EQ(scm.asked(), asked);
}

// Empty records are skipped, not read, wherever they lie.
TEST(AnyDisplayNameEquals, SkipsEmptyRecords) {
  FakeScm scm({Page({nullptr, "A", nullptr, "Dravonel", nullptr}, false, 0)});
  EXPECT_TRUE(AnyDisplayNameEquals(scm.Call(), kBuffer, "Dravonel"));
}

TEST(AnyDisplayNameEquals, AFailedCallWithoutRecordsIsNotInstalled) {
  FakeScm scm({Page({}, false, 0)});
  EXPECT_FALSE(AnyDisplayNameEquals(scm.Call(), kBuffer, "Dravonel"));
  EXPECT_EQ(scm.asked().size(), 1u);
}

// Display names compare whole and exactly: case and blanks count.
TEST(AnyDisplayNameEquals, ComparesWholeTextsExactly) {
  struct Case { const char* listed; bool found; };
  const Case cases[] = {
      {"Dravonel", true}, {"dravonel", false}, {"DRAVONEL", false}, {"Dravonel ", false},
      {" Dravonel", false}, {"Dravone", false}, {"Dravonel2", false}, {"", false},
  };
  for (const Case& c : cases) {
    FakeScm scm({Page({c.listed}, false, 0)});
    EXPECT_EQ(AnyDisplayNameEquals(scm.Call(), kBuffer, "Dravonel"), c.found) << '"' << c.listed << '"';
  }
}

}  // namespace
