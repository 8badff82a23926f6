// The processor count as the service reads it from NUMBER_OF_PROCESSORS. A
// service gets the environment the Wine server's services.exe started with,
// so ProcessorCount.sh sets the value, restarts the server and runs this
// program once per value, naming the value in KV_SERVICE_PROCESSORS.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Fixture.h"

using namespace harness;
using namespace servicetest;

namespace {

struct Expectation {
  const char* value;
  bool starts;
  // The next-core file with two stand-ins on core 0 and one on core 1; the
  // two real cores of this machine would give core 1.
  std::string file;
};

const Expectation kExpectations[] = {
    {"4", true, CoreFile("4", "2")},    // cores 2 and 3 are free: the lower one
    {"$10", true, CoreFile("4", "2")},  // hexadecimal: 16 cores
    {"64", true, CoreFile("4", "2")},   // more than 32: the first 32 are scanned
    {"1", true, CoreFile("1", "0")},    // one core: core 0 whatever its load
    {"0", true, CoreFile("1", "0")},    // nothing scanned: core 0
    {"abc", false, ""},                 // no number: the start fails
};

TEST(ProcessorCount, TheServiceCountsTheCoresItsEnvironmentNames) {
  const char* value = std::getenv("KV_SERVICE_PROCESSORS");
  ASSERT_NE(value, nullptr) << "run through ProcessorCount.sh";
  const Expectation* expected = nullptr;
  for (const Expectation& e : kExpectations) {
    if (std::string(e.value) == value) expected = &e;
  }
  ASSERT_NE(expected, nullptr) << "no expectation for " << value;

  RemoveDravonel();
  ResetTmp();
  ASSERT_TRUE(InstallDravonel());
  StandIn on0 = StandIn::Start(0x1);
  StandIn on0too = StandIn::Start(0x1);
  StandIn on1 = StandIn::Start(0x2);
  ASSERT_EQ(StartServiceByName(kDravonel), 0u);

  if (expected->starts) {
    ASSERT_TRUE(WaitForServiceState(kDravonel, SERVICE_RUNNING));
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(kNextCore) == expected->file; }, 30000)) << ReadBytes(kNextCore);
    EXPECT_TRUE(WaitForTicks(2));
    EXPECT_EQ(ReadBytes(kNextCore), expected->file);
  } else {
    // From START_PENDING straight to STOPPED; no tick ever ran.
    EXPECT_TRUE(WaitForServiceState(kDravonel, SERVICE_STOPPED));
    EXPECT_EQ(ListDir("C:\\Tmp"), std::vector<std::string>{});
  }
  RemoveDravonel();
}

}  // namespace
