// The tick over a scripted process list: the counting, the least-loaded
// choice, the rewrite rules of the next-core file, the old-system branch and
// the order of the steps.
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeTickSystem.h"
#include "ServiceTexts.h"

namespace {

// These are kept as std::string so that journal entries such as "exists " + kRequest can be built
// by concatenation.
const std::string kNextCore(Exchange::kNextCoreFile);
const std::string kRequest(Exchange::kSnapshotRequestFile);

// The one-bit mask of a core; shifting 1u keeps core 31 a valid unsigned value.
std::uint32_t Bit(int core) { return 1u << core; }

// The state as the start step leaves it.
TTickState Started(std::int32_t processorCount) {
  // Only ProcessorCount is set. PreviousCore keeps its initial value, -1 as the failed-snapshot
  // test expects, and no choice equals it, so the first tick always writes.
  TTickState state;
  state.ProcessorCount = processorCount;
  return state;
}

// The service variant of the next-core text, which is what a tick on a new system writes for its
// choice.
std::string CoreText(int core) { return Exchange::ServiceCoreText(core); }

// ---- The choice, one tick on a fresh start --------------------------------

struct ChoiceCase {
  const char* name;
  std::int32_t processorCount;
  std::vector<std::uint32_t> masks;  // one ntvdm.exe per mask
  int expectedCore;
};

// Both ends are inclusive: OnePerCore(0, 29) gives thirty masks, one on each of cores 0 to 29.
std::vector<std::uint32_t> OnePerCore(int from, int to) {
  std::vector<std::uint32_t> masks;
  for (int core = from; core <= to; ++core) masks.push_back(Bit(core));
  return masks;
}

// a is taken by value, so the caller's vector stays unchanged.
std::vector<std::uint32_t> Concat(std::vector<std::uint32_t> a, const std::vector<std::uint32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::uint32_t> Repeat(std::uint32_t mask, int n) { return std::vector<std::uint32_t>(n, mask); }

// gtest calls this to print a failing parameter by its name instead of its raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class Choice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(Choice, PicksTheLowestOfTheLeastLoadedScannedCores) {
  const ChoiceCase& c = GetParam();
  TFakeTickSystem system;
  system.AddNtvdms(c.masks);
  TTickState state = Started(c.processorCount);

  // Each case is one tick on fresh state, so the counts come only from c.masks.
  RunTick(state, system);

  EXPECT_EQ(state.ChosenCore, c.expectedCore);
  ASSERT_EQ(system.nextCoreWrites.size(), 1u) << "the first tick after a start always writes";
  EXPECT_EQ(system.nextCoreWrites[0], CoreText(c.expectedCore));
}

// Some traced cases. 0xF rounds to index 4, outside the scanned cores 0 to 3, so both instances
// are ignored and core 0 wins. A mask of 0 from an unopenable process counts on core 0, so two
// cores give core 1. A count of 64 is clamped to 32 cores, so with 0 to 30 taken the choice is 31.
// A count of 0 or below scans nothing and gives core 0. The lambda names each instance after its
// case.
INSTANTIATE_TEST_SUITE_P(
    LoadScan, Choice,
    testing::Values(
        ChoiceCase{"NoNtvdmGivesCore0", 4, {}, 0},
        ChoiceCase{"OneCoreAlwaysCore0", 1, {Bit(0), Bit(0), Bit(0)}, 0},
        ChoiceCase{"Cores0And1TakenGivesCore2", 4, {Bit(0), Bit(1)}, 2},
        ChoiceCase{"ThenCore2TakenGivesCore3", 4, {Bit(0), Bit(1), Bit(2)}, 3},
        ChoiceCase{"TieKeepsTheLowestCore", 4, {Bit(2), Bit(3), Bit(0), Bit(1)}, 0},
        ChoiceCase{"FewestWinsOverLowerNumber", 3, {Bit(0), Bit(0), Bit(1), Bit(1), Bit(2)}, 2},
        ChoiceCase{"UnopenableCountsOnCore0", 2, {0}, 1},
        ChoiceCase{"MaskSpanningFourCoresIsIndex4NotScanned", 4, {0xF, 0xF}, 0},
        ChoiceCase{"Mask3RoundsToIndex2", 4, {0x3, Bit(0), Bit(1)}, 3},
        ChoiceCase{"Mask6RoundsToIndex3", 4, {0x6, Bit(0), Bit(1), Bit(2)}, 0},
        ChoiceCase{"FullMaskIsIndex32AndNotCounted", 2, {0xFFFFFFFF, Bit(1)}, 0},
        // Core 30 is counted like any other: a 31-core machine moves on from
        // it once it carries as many instances as the rest.
        ChoiceCase{"Core30FreeIsChosen", 31, OnePerCore(0, 29), 30},
        ChoiceCase{"Core30CountedLikeTheRest", 31, OnePerCore(0, 30), 0},
        ChoiceCase{"Core31ChosenOn32Cores", 32, OnePerCore(0, 30), 31},
        ChoiceCase{"Mask80000000CountsOnCore31", 32, Concat(OnePerCore(0, 30), {0x80000000u}), 0},
        ChoiceCase{"MoreThan32CoresScansOnly32", 64, OnePerCore(0, 30), 31},
        ChoiceCase{"ProcessorCountZeroGivesCore0", 0, {Bit(0)}, 0},
        ChoiceCase{"ProcessorCountNegativeGivesCore0", -1, {Bit(0)}, 0},
        // A core with 1000 instances or more is passed over; when every core
        // has that many, core 0 is chosen even over a core with fewer.
        ChoiceCase{"BelowTheLimitIsChosen", 2, Concat(Repeat(Bit(0), 1000), Repeat(Bit(1), 999)), 1},
        ChoiceCase{"AllAtTheLimitGivesCore0", 2, Concat(Repeat(Bit(0), 1001), Repeat(Bit(1), 1000)), 0}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// ---- Counting --------------------------------------------------------------

TEST(LoadScan, CountsOnlyProcessesNamedNtvdmExeAfterTrimming) {
  TFakeTickSystem system;
  system.processes = {
      {"ntvdm.exe", 1, Bit(1)},       {"NTVDM.EXE", 2, Bit(1)},  {" ntvdm.exe\t", 3, Bit(1)},
      {std::string("\x01ntvdm.exe \x1f", 13), 4, Bit(1)},       {"ntvdm.ex", 5, Bit(1)},
      {"xntvdm.exe", 6, Bit(1)},      {"ntvdm.exe.exe", 7, Bit(1)}, {"app.exe", 8, Bit(1)},
      {"n tvdm.exe", 9, Bit(1)}};
  TTickState state = Started(4);

  RunTick(state, system);

  // Only pids 1, 3 and 4 count. Trimming drops blanks and control characters at both ends. The
  // explicit length 13 keeps the literal's terminating null byte in the name, so that byte is
  // trimmed too. The comparison is case-sensitive, so "NTVDM.EXE" is not counted.
  EXPECT_EQ(state.CoreLoad[1], 3);
  // Only the counted ones are opened at all.
  std::vector<std::string> opened;
  // rfind at position 0 is a starts-with test.
  for (const std::string& call : system.journal) {
    if (call.rfind("open ", 0) == 0) opened.push_back(call);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"open 1", "open 3", "open 4"}));
}

TEST(LoadScan, CoreIndexOfEveryMaskShape) {
  struct {
    std::uint32_t mask;
    int core;
  } cases[] = {{0, 0},   {1, 0},   {2, 1},     {3, 2},     {4, 2},          {5, 2},         {6, 3},
               {0xF, 4}, {0xFF, 8}, {0x10, 4}, {0xC0000000, 32}, {0x80000000, 31}, {0xFFFFFFFF, 32}};
  // Unlike log2, a mask of 0 maps to core 0. 0xC0000000 is about 2^31.58, so it rounds past the
  // last bit to 32.
  for (const auto& c : cases) EXPECT_EQ(CoreIndexOfProcessMask(c.mask), c.core) << std::hex << c.mask;
}

// Masks outside the four scanned cores still land in CoreLoad: 0xF at index 4, then Bit(5) and
// Bit(31). The counts are rebuilt every tick, so three ticks leave them at 2, 1 and 1 instead of
// growing, and the choice still ignores them.
TEST(LoadScan, CountsBeyondTheProcessorCountDoNotGrowFromTickToTick) {
  TFakeTickSystem system;
  system.AddNtvdms({0xF, 0xF, Bit(5), Bit(31)});
  TTickState state = Started(4);

  for (int tick = 0; tick < 3; ++tick) {
    RunTick(state, system);
    EXPECT_EQ(state.CoreLoad[4], 2) << "tick " << tick;
    EXPECT_EQ(state.CoreLoad[5], 1) << "tick " << tick;
    EXPECT_EQ(state.CoreLoad[31], 1) << "tick " << tick;
  }
  EXPECT_EQ(state.ChosenCore, 0);
}

TEST(LoadScan, CountsFollowTheProcessesAsTheyComeAndGo) {
  TFakeTickSystem system;
  system.AddNtvdms({Bit(0), Bit(1)});
  TTickState state = Started(2);
  RunTick(state, system);
  EXPECT_EQ(state.CoreLoad[0], 1);
  EXPECT_EQ(state.CoreLoad[1], 1);

  // Removing pid 100 empties core 0, so its count drops to 0 and the choice returns to core 0.
  system.processes.erase(system.processes.begin());
  RunTick(state, system);
  EXPECT_EQ(state.CoreLoad[0], 0);
  EXPECT_EQ(state.CoreLoad[1], 1);
  EXPECT_EQ(state.ChosenCore, 0);
}

// ---- The next-core file ----------------------------------------------------

TEST(LoadScan, FirstTickAfterAStartWritesEvenAnUnchangedFile) {
  TFakeTickSystem system;
  // The existing file does not matter, because PreviousCore still differs from the choice on the
  // first tick.
  system.files.insert(kNextCore);
  TTickState state = Started(2);

  RunTick(state, system);

  EXPECT_EQ(system.nextCoreWrites, std::vector<std::string>{"cpuHex=1\r\ncpuDec=0\r\nFajl generisao Dravosk."});
  // A write records its choice as PreviousCore.
  EXPECT_EQ(state.PreviousCore, 0);
}

TEST(LoadScan, RewritesOnlyWhenTheChoiceChangesOrTheFileIsGone) {
  TFakeTickSystem system;
  TTickState state = Started(4);
  RunTick(state, system);  // core 0
  ASSERT_EQ(system.nextCoreWrites.size(), 1u);

  // Same choice, file present: untouched, whatever someone else put there.
  RunTick(state, system);
  // No write: the choice equals PreviousCore and the existence test finds the file.
  EXPECT_EQ(system.nextCoreWrites.size(), 1u);

  // The file disappears: the next tick writes it again.
  system.files.erase(kNextCore);
  RunTick(state, system);
  ASSERT_EQ(system.nextCoreWrites.size(), 2u);
  EXPECT_EQ(system.nextCoreWrites[1], CoreText(0));

  // An instance lands on core 0: the choice moves to 1.
  system.AddNtvdms({Bit(0)});
  RunTick(state, system);
  ASSERT_EQ(system.nextCoreWrites.size(), 3u);
  // Core 1's mask is 2, hence cpuHex=2.
  EXPECT_EQ(system.nextCoreWrites[2], "cpuHex=2\r\ncpuDec=1\r\nFajl generisao Dravosk.");

  // Cores 0 and 1 taken: core 2, "cpuHex=4".
  system.AddNtvdms({Bit(1)});
  RunTick(state, system);
  ASSERT_EQ(system.nextCoreWrites.size(), 4u);
  EXPECT_EQ(system.nextCoreWrites[3], "cpuHex=4\r\ncpuDec=2\r\nFajl generisao Dravosk.");

  // Then core 2 as well: core 3, "cpuHex=8".
  system.AddNtvdms({Bit(2)});
  RunTick(state, system);
  ASSERT_EQ(system.nextCoreWrites.size(), 5u);
  EXPECT_EQ(system.nextCoreWrites[4], "cpuHex=8\r\ncpuDec=3\r\nFajl generisao Dravosk.");
}

TEST(LoadScan, TheExistenceTestIsMadeOnlyWhenTheChoiceIsUnchanged) {
  TFakeTickSystem system;
  TTickState state = Started(2);
  RunTick(state, system);
  // The first tick writes without asking, because its choice differs from PreviousCore. Only the
  // second tick, with the same choice, asks whether the file is still there.
  EXPECT_EQ(std::count(system.journal.begin(), system.journal.end(), "exists " + kNextCore), 0);
  RunTick(state, system);
  EXPECT_EQ(std::count(system.journal.begin(), system.journal.end(), "exists " + kNextCore), 1);
}

TEST(LoadScan, AFailedWriteIsNotRetriedWhileTheChoiceHoldsAndTheFileExists) {
  // Someone holds the file open: the write fails and the old file stays.
  TFakeTickSystem system;
  system.files.insert(kNextCore);
  system.nextCoreWritable = false;
  TTickState state = Started(2);
  RunTick(state, system);
  RunTick(state, system);
  RunTick(state, system);
  EXPECT_EQ(system.nextCoreWrites.size(), 1u);
  // PreviousCore is updated although the write failed, so later ticks with the same choice see an
  // existing file and do not try again.
  EXPECT_EQ(state.PreviousCore, 0);

  // A change of choice tries again.
  system.AddNtvdms({Bit(0)});
  RunTick(state, system);
  EXPECT_EQ(system.nextCoreWrites.size(), 2u);
}

TEST(LoadScan, AFailedWriteWithoutAFileIsRetriedEveryTick) {
  // C:\Tmp is gone: nothing can be written, and every tick finds the file missing.
  TFakeTickSystem system;
  system.nextCoreWritable = false;
  TTickState state = Started(2);
  for (int tick = 0; tick < 3; ++tick) RunTick(state, system);
  // The fake adds no file on a failed write, so each tick's existence test fails and the write is
  // repeated: three ticks, three writes.
  EXPECT_EQ(system.nextCoreWrites.size(), 3u);
}

// ---- Failures of the walk ------------------------------------------------

TEST(LoadScan, AFailedWalkIsLoggedInEveryTickAndChoosesCore0) {
  TFakeTickSystem system;
  system.AddNtvdms({Bit(0), Bit(0)});
  system.walkFails = true;
  TTickState state = Started(2);
  // PreviousCore starts at 1 so that the forced choice of core 0 differs and is written.
  state.PreviousCore = 1;

  RunTick(state, system);
  RunTick(state, system);

  // The failure is logged on both ticks, but only the first writes. The second has the same choice
  // and finds the file the first one created.
  EXPECT_EQ(system.logMessages, std::vector<std::string>(2, std::string(ServiceTexts::kMsgWalkFailed)));
  EXPECT_EQ(state.ChosenCore, 0);
  // CoreLoad stays zero although two instances sit on core 0, because nothing was walked.
  EXPECT_EQ(state.CoreLoad[0], 0);
  EXPECT_EQ(system.nextCoreWrites, std::vector<std::string>{CoreText(0)});
}

// ---- The sweep and the order of the steps ---------------------------------

TEST(LoadScan, EveryTickSweepsRequestFilesBeforeCounting) {
  TFakeTickSystem system;
  system.files = {"C:\\Tmp\\IsServiceActive815.req", kRequest, "C:\\Tmp\\NextCPU.log", "C:\\Tmp\\Snapshot.res"};
  TTickState state = Started(2);

  RunTick(state, system);

  // The sweep removes every .req file directly in C:\Tmp, the snapshot request included, and
  // leaves the other files. The next-core file comes from this tick's write.
  EXPECT_EQ(system.files, (std::set<std::string>{"C:\\Tmp\\NextCPU.log", "C:\\Tmp\\Snapshot.res", kNextCore}));
  // The request is tested before the sweep deletes it, so this tick still saves a snapshot, here
  // with 0 records, before the next-core write.
  const std::vector<std::string> expected = {"exists " + kRequest, "sweep C:\\Tmp\\*.req", "walk",
                                             "save 0", "write " + CoreText(0)};
  EXPECT_EQ(system.journal, expected);
}

// ---- Old systems -----------------------------------------------------------

TEST(LoadScan, OldSystemWritesTheFallbackFileOnlyWhenNoFileExists) {
  TFakeTickSystem system;
  system.oldSystem = true;
  system.AddNtvdms({Bit(0)});
  system.files.insert("C:\\Tmp\\IsServiceActive1.req");
  TTickState state = Started(2);

  RunTick(state, system);
  RunTick(state, system);

  // There is one write over two ticks, because the second tick finds the file the first created.
  // The sweep still runs on an old system; the walk never does.
  EXPECT_EQ(system.nextCoreWrites,
            std::vector<std::string>{"cpuHex=-1\r\ncpuDec= __\r\nOS je Sever 2003, XP ili stariji.\r\n"
                                     "Fajl generisao Dravonel."});
  EXPECT_FALSE(system.Has("C:\\Tmp\\IsServiceActive1.req")) << "the probe is still answered";
  EXPECT_EQ(std::count(system.journal.begin(), system.journal.end(), "walk"), 0) << "nothing is counted";
}

TEST(LoadScan, OldSystemLeavesAnExistingFileAlone) {
  TFakeTickSystem system;
  system.oldSystem = true;
  system.files.insert(kNextCore);
  TTickState state = Started(2);
  RunTick(state, system);
  // An old system writes the fallback only when no next-core file exists, whatever that file
  // holds.
  EXPECT_TRUE(system.nextCoreWrites.empty());
}

TEST(LoadScan, OldSystemRetriesAFailedFallbackWriteEveryTick) {
  TFakeTickSystem system;
  system.oldSystem = true;
  system.nextCoreWritable = false;
  TTickState state = Started(2);
  RunTick(state, system);
  RunTick(state, system);
  // No file is ever created, so each tick finds it missing and retries the fallback write.
  EXPECT_EQ(system.nextCoreWrites.size(), 2u);
}

TEST(LoadScan, OldSystemConsumesASnapshotRequestWithoutAnswer) {
  TFakeTickSystem system;
  system.oldSystem = true;
  system.files.insert(kRequest);
  system.AddNtvdms({Bit(0)});
  TTickState state = Started(2);
  RunTick(state, system);
  // The sweep deletes the request, but an old system never appends or saves, so the request goes
  // unanswered.
  EXPECT_FALSE(system.Has(kRequest));
  for (const std::string& call : system.journal) {
    EXPECT_NE(call.substr(0, 4), "save");
    EXPECT_NE(call.substr(0, 6), "append");
  }
}

// ---- Snapshot collection ---------------------------------------------------

TEST(LoadScan, ARequestCollectsEveryNtvdmWithTheCountsAfterItWasCounted) {
  TFakeTickSystem system;
  system.files.insert(kRequest);
  system.processes = {{"ntvdm.exe", 7, Bit(0)}, {"app.exe", 8, Bit(0)}, {"ntvdm.exe", 9, Bit(1)},
                      {"ntvdm.exe", 10, Bit(0)}};
  TTickState state = Started(4);

  RunTick(state, system);

  // app.exe is never opened. Each ntvdm.exe is opened and appended right after it is counted, in
  // walk order. The loads 2, 1, 0, 0 then choose core 2, written after the save.
  const std::vector<std::string> expected = {"exists " + kRequest, "sweep C:\\Tmp\\*.req", "walk",
                                             "open 7",  "append 7 1 0",  "open 9", "append 9 2 1",
                                             "open 10", "append 10 1 0", "save 3", "write " + CoreText(2)};
  EXPECT_EQ(system.journal, expected);
  ASSERT_EQ(system.appendedCounts.size(), 3u);
  // Only the first four cores exist on this machine.
  const auto counts = [](const std::array<std::int32_t, kMaxCores>& all) {
    return std::vector<std::int32_t>(all.begin(), all.begin() + 4);
  };
  // Each append sees CoreLoad with its own process already counted: pid 7 brings core 0 to one,
  // pid 9 brings core 1 to one, and pid 10 brings core 0 to two.
  EXPECT_EQ(counts(system.appendedCounts[0]), (std::vector<std::int32_t>{1, 0, 0, 0}));
  EXPECT_EQ(counts(system.appendedCounts[1]), (std::vector<std::int32_t>{1, 1, 0, 0}));
  EXPECT_EQ(counts(system.appendedCounts[2]), (std::vector<std::int32_t>{2, 1, 0, 0}));
  // A successful save releases the request.
  EXPECT_FALSE(state.SnapshotRequested);
  EXPECT_FALSE(system.Has(kRequest));

  // The next tick, without a request, collects nothing.
  system.journal.clear();
  RunTick(state, system);
  for (const std::string& call : system.journal) EXPECT_NE(call.substr(0, 6), "append");
}

TEST(LoadScan, AFailedSnapshotWriteEndsTheTickBeforeTheNextCoreStep) {
  TFakeTickSystem system;
  system.files.insert(kRequest);
  system.AddNtvdms({Bit(0)});
  system.saveFailure = "I/O error 32";
  TTickState state = Started(2);

  // The save's exception leaves RunTick, so the next-core step never runs and PreviousCore stays
  // -1.
  EXPECT_THROW(RunTick(state, system), std::runtime_error);
  EXPECT_TRUE(system.nextCoreWrites.empty());
  EXPECT_EQ(state.PreviousCore, -1);
  EXPECT_TRUE(state.SnapshotRequested) << "the records stay for the next attempt";

  // The next tick appends its walk and tries again; once it succeeds, the
  // next-core step runs as well.
  system.saveFailure.reset();
  system.journal.clear();
  RunTick(state, system);
  // The collection is still requested, so this tick appends its one instance to the record kept
  // from before, giving save 2. Core 0 carries one instance on two cores, so core 1 is written.
  EXPECT_NE(std::find(system.journal.begin(), system.journal.end(), "save 2"), system.journal.end());
  EXPECT_EQ(system.nextCoreWrites, std::vector<std::string>{CoreText(1)});
  EXPECT_FALSE(state.SnapshotRequested);
}

TEST(LoadScan, ANewRequestStartsTheCollectionAfresh) {
  TTickState state;
  state.SnapshotCount = 5;
  // Noting a request drops the record count left from an earlier collection.
  NoteSnapshotRequest(state);
  EXPECT_TRUE(state.SnapshotRequested);
  EXPECT_EQ(state.SnapshotCount, 0);
  ReleaseSnapshot(state);
  EXPECT_FALSE(state.SnapshotRequested);
}

// The count is clamped to 0 through 32, the number of bits in a mask, so even 2147483647 scans
// only 32 cores.
TEST(LoadScan, ScannedCoresStayWithin0To32) {
  EXPECT_EQ(ScannedCores(-5), 0);
  EXPECT_EQ(ScannedCores(0), 0);
  EXPECT_EQ(ScannedCores(2), 2);
  EXPECT_EQ(ScannedCores(32), 32);
  EXPECT_EQ(ScannedCores(33), 32);
  EXPECT_EQ(ScannedCores(2147483647), 32);
}

}  // namespace
