// Every poll applies one row of the state table: the text an administrator
// reads and the buttons he may press. A wrong row offers an action that the
// SCM refuses, or hides the one that is needed.
#include "StateTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct Row {
  std::uint32_t code;
  bool registered;
  const char* text;
  // Install Uninstall Start Stop Pause Resume
  ButtonStates enabled;
};

constexpr bool on = true;
constexpr bool off = false;

std::string Describe(const Row& row) {
  return "code " + std::to_string(row.code) + (row.registered ? ", registered" : ", not registered");
}

TEST(StateTable, EveryCodeWithTheExistenceTestsAnswer) {
  const Row rows[] = {
      {0, false, "NOT INSTALLED", {on, off, off, off, off, off}},
      {0, true, "UNDEFINED", {off, off, off, off, off, off}},
      {1, false, "STOPPED", {off, on, on, off, off, off}},
      {1, true, "STOPPED", {off, on, on, off, off, off}},
      {2, false, "START_PENDING", {off, off, off, off, off, off}},
      {2, true, "START_PENDING", {off, off, off, off, off, off}},
      {3, false, "STOP_PENDING", {off, off, off, off, off, off}},
      {3, true, "STOP_PENDING", {off, off, off, off, off, off}},
      {4, false, "RUNNING", {off, off, off, on, on, off}},
      {4, true, "RUNNING", {off, off, off, on, on, off}},
      {5, false, "CONTINUE_PENDING", {off, off, off, off, off, off}},
      {5, true, "CONTINUE_PENDING", {off, off, off, off, off, off}},
      {6, false, "PAUSE_PENDING", {off, off, off, off, off, off}},
      {6, true, "PAUSE_PENDING", {off, off, off, off, off, off}},
      {7, false, "PAUSED", {off, off, off, on, off, on}},
      {7, true, "PAUSED", {off, off, off, on, off, on}},
      {8, false, "NOT INSTALLED", {on, off, off, off, off, off}},
      {8, true, "UNDEFINED", {off, off, off, off, off, off}},
      {0x7FFFFFFF, false, "NOT INSTALLED", {on, off, off, off, off, off}},
      {0xFFFFFFFF, true, "UNDEFINED", {off, off, off, off, off, off}},
  };
  for (const Row& row : rows) {
    const StateView view = StateViewOf(row.code, row.registered);
    EXPECT_EQ(std::string(view.text), row.text) << Describe(row);
    EXPECT_EQ(view.enabled, row.enabled) << Describe(row);
  }
}

// Only codes outside the SCM's seven states may cost the existence test its
// walk over every service.
TEST(StateTable, OnlyTheSevenScmStatesSkipTheExistenceTest) {
  for (std::uint32_t code : {0u, 8u, 9u, 128u, 0xFFFFFFFFu}) EXPECT_FALSE(IsServiceStateCode(code)) << code;
  for (std::uint32_t code = 1; code <= 7; ++code) EXPECT_TRUE(IsServiceStateCode(code)) << code;
}

}  // namespace
