// The session queries against a real Terminal Services API (Wine's). Wine
// answers ProcessIdToSessionId with the caller's session for any process id
// and fails the window station, state and address classes, so what is
// checked here is the lookup and the texts Wine does give; the formatting
// of the other classes is covered by the native tests.
#include "WTSUtils.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Harness.h"

namespace {

using namespace harness;

TEST(Sessions, SessionOfARunningProcessIsTheSystemsAnswer) {
  Process idle = Process::Start(BinFile("idle.exe"));
  DWORD expected = 0xFFFFFFFF;
  ASSERT_TRUE(ProcessIdToSessionId(idle.id(), &expected));
  EXPECT_EQ(GetProcessSessionId(idle.id()), expected);
  EXPECT_EQ(GetProcessSessionId(GetCurrentProcessId()), expected);
}

TEST(Sessions, UserNameOfTheSessionIsTheLoggedOnUser) {
  char user[256];
  DWORD size = sizeof user;
  ASSERT_TRUE(GetUserNameA(user, &size));
  Process idle = Process::Start(BinFile("idle.exe"));
  EXPECT_EQ(GetSessionUserName(idle.id()), user);
}

TEST(Sessions, EveryAnswerIsEmptyOrOneOfTheKnownTexts) {
  Process idle = Process::Start(BinFile("idle.exe"));
  const std::set<std::string> states = {"",     "Active", "Connected", "ConnectQuery", "Shadow", "Disconnected",
                                        "Idle", "Listen", "Reset",     "Down",         "Init"};
  // Many rounds: a buffer released twice or never shows up under repetition.
  for (int round = 0; round < 200; ++round) {
    EXPECT_EQ(states.count(GetSessionConnectState(idle.id())), 1u);
    const std::string address = GetSessionClientAddress(idle.id());
    EXPECT_LE(address.size(), 59u);
    EXPECT_LE(GetSessionWinStationName(idle.id()).size(), 64u);
    EXPECT_LE(GetSessionClientName(idle.id()).size(), 64u);
  }
}

}  // namespace
