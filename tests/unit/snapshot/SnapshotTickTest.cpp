// The snapshot steps of the tick over a scripted machine: a request noted
// before the sweep, one record per ntvdm.exe in walk order, the file written
// before the next-core step, and what happens while it cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Exchange.h"
#include "FakeTickSystem.h"
#include "Fixtures.h"
#include "Snapshot.h"

namespace {

// The request and next-core file names as std::string, so a test can insert them into the fake's
// file set and look them up with Has.
const std::string kRequest(Exchange::kSnapshotRequestFile);
const std::string kNextCore(Exchange::kNextCoreFile);

// The scripted machine with the real record append: session answers by
// process id, and every snapshot file it was asked to write.
class SnapshotMachine : public TFakeTickSystem {
 public:
  // Scripted session answers keyed by process id. std::map::operator[] inserts a default
  // TSessionAnswers for an id with no script. That is why process 10 in the first test gets empty
  // texts in its record.
  std::map<std::uint32_t, TSessionAnswers> sessions;
  // The computer name passed into every record.
  std::string computerName = "TS01";
  // One entry per SaveSnapshot call that got past the base call, holding that call's records as
  // raw bytes laid end to end.
  std::vector<std::string> savedFiles;

  // The base call runs first so the fake's own bookkeeping still happens. The decrement then
  // cancels the fake's count, so each appended record raises SnapshotCount by exactly one; three
  // ntvdm.exe records end at 3 in the first test.
  void AppendSnapshotRecord(TTickState& state, const TCountedProcess& process) override {
    TFakeTickSystem::AppendSnapshotRecord(state, process);
    --state.SnapshotCount;  // the fake counts too; the real append does that here
    AddSnapshotRecord(state, process, sessions[process.ProcessId], computerName);
  }
  // The base call comes first. While saveFailure is set, the tests expect it to throw, so nothing
  // is pushed and savedFiles holds only the writes that went through, as the failed-write test
  // checks with size 1 after two throws.
  void SaveSnapshot(TTickState& state) override {
    TFakeTickSystem::SaveSnapshot(state);
    std::string bytes;
    // Each record is copied as its in-memory bytes. The helpers below read it at a fixed 244 bytes
    // per record.
    for (const Exchange::TSnapshotRecord& r : state.SnapshotRecords) {
      bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    savedFiles.push_back(bytes);
  }

  // Puts the request file into the fake's file set, where the tick finds it before its sweep.
  void Request() { files.insert(kRequest); }
};

// A fresh tick state with only the processor count set. Everything else keeps its default, so no
// request is noted yet.
TTickState Started(std::int32_t processors) {
  TTickState state;
  state.ProcessorCount = processors;
  return state;
}

// A single-core affinity mask: core 0 gives 1, core 1 gives 2, core 4 gives 0x10.
std::uint32_t Bit(int core) { return 1u << core; }

// The texts of a record at index i of a file, as a reader sees them.
std::string Field(const std::string& file, std::size_t record, std::size_t offset) {
  // Records sit back to back at 244 bytes each. A text field is a length byte followed by its
  // characters, so field offset 8 of record 1 starts at 252, and the length byte there says how
  // many characters follow it.
  const std::size_t at = record * 244 + offset;
  return file.substr(at + 1, static_cast<unsigned char>(file[at]));
}

// Per-core counts are 32-bit little-endian values starting at byte 116 of a record, core c at 116
// + 4c. The loop starts from the most significant byte (b = 3) and shifts each earlier byte in, so
// bytes 02 00 00 00 give 2. The shift runs on an unsigned value so the top byte cannot overflow a
// signed int.
std::int32_t Count(const std::string& file, std::size_t record, int core) {
  std::int32_t value = 0;
  for (int b = 3; b >= 0; --b) {
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 8 |
                                      static_cast<unsigned char>(file[record * 244 + 116 + 4 * core + b]));
  }
  return value;
}

// Only ntvdm.exe processes get records, in walk order: ids 7, 9 and 10 on cores 0, 1 and 0;
// app.exe is skipped. The counts are running totals within the walk, so the third record shows
// core 0 at 2 and core 1 at 1. The location text is cut to 15 characters.
TEST(SnapshotTick, ThreeProcessesOnCores010GiveGrowingCounts) {
  SnapshotMachine machine;
  machine.processes = {{"ntvdm.exe", 7, Bit(0)}, {"app.exe", 8, Bit(1)}, {"ntvdm.exe", 9, Bit(1)},
                       {"ntvdm.exe", 10, Bit(0)}};
  machine.sessions[7] = {"marko", "Console", "unused", "Active", "Unspecified (console and listener session have no address)"};
  machine.sessions[9] = {"ana", "RDP-Tcp#12", "PC-ANA", "Disconnected", "10.1.2.3"};
  machine.Request();
  TTickState state = Started(4);

  RunTick(state, machine);

  ASSERT_EQ(machine.savedFiles.size(), 1u);
  const std::string& file = machine.savedFiles[0];
  std::string first = fixture::Record({"    1. ", "          0", "     0001", "marko", "TS01", "        7", "Console",
                                       "Active", "Unspecified (co"});
  fixture::PutCount(first, 0, 1);
  std::string second = fixture::Record({"    2. ", "          1", "     0002", "ana", "PC-ANA", "        9",
                                        "RDP-Tcp#12", "Disconnected", "10.1.2.3"});
  fixture::PutCount(second, 0, 1);
  fixture::PutCount(second, 1, 1);
  std::string third = fixture::Record({"    3. ", "          0", "     0001", "", "", "       10", "", "", ""});
  fixture::PutCount(third, 0, 2);
  fixture::PutCount(third, 1, 1);
  // The whole file must equal the three fixture records laid end to end, byte for byte.
  EXPECT_EQ(file, first + second + third);

  // Written, then released; the last described window station stays.
  EXPECT_FALSE(state.SnapshotRequested);
  EXPECT_TRUE(state.SnapshotRecords.empty());
  EXPECT_EQ(state.LastWinStation, "");
  EXPECT_EQ(state.SnapshotCount, 3);
}

// Name matching is case-sensitive here: NTVDM.EXE gets no record, yet the request still produces
// one file of zero bytes.
TEST(SnapshotTick, RequestWithoutNtvdmWritesAnEmptyFile) {
  SnapshotMachine machine;
  machine.processes = {{"app.exe", 8, Bit(0)}, {"NTVDM.EXE", 9, Bit(0)}};
  machine.Request();
  TTickState state = Started(2);
  RunTick(state, machine);
  EXPECT_EQ(machine.savedFiles, std::vector<std::string>{""});
}

// Even when the process walk fails, the request is answered with a file holding no records.
TEST(SnapshotTick, AFailedWalkStillWritesAnEmptySnapshot) {
  SnapshotMachine machine;
  machine.walkFails = true;
  machine.Request();
  TTickState state = Started(2);
  RunTick(state, machine);
  EXPECT_EQ(machine.savedFiles, std::vector<std::string>{""});
}

// A process whose affinity cannot be read (nullopt) is recorded with core index 0 and mask 0000,
// and it is counted on core 0.
TEST(SnapshotTick, ProcessThatCannotBeOpenedIsMask0000OnCore0) {
  SnapshotMachine machine;
  machine.processes = {{"ntvdm.exe", 40, std::nullopt}};
  machine.Request();
  TTickState state = Started(2);
  RunTick(state, machine);
  ASSERT_EQ(machine.savedFiles.size(), 1u);
  EXPECT_EQ(Field(machine.savedFiles[0], 0, 8), "          0");
  EXPECT_EQ(Field(machine.savedFiles[0], 0, 20), "     0000");
  EXPECT_EQ(Count(machine.savedFiles[0], 0, 0), 1);
}

// Mask 0xF is recorded as core index 4 and all 32 bits as index 32. Only the core-4 slot is 1 in
// record 1, so index 32 lands in none of the 32 slots read here. The two earlier ticks without a
// request leave no counts behind, so the values are 1, not 3.
TEST(SnapshotTick, MaskOverManyCoresCountsWhereItsIndexPointsThisWalkOnly) {
  SnapshotMachine machine;
  machine.processes = {{"ntvdm.exe", 40, 0xF}, {"ntvdm.exe", 41, 0xFFFFFFFF}};
  TTickState state = Started(4);
  RunTick(state, machine);
  RunTick(state, machine);
  machine.Request();
  RunTick(state, machine);
  ASSERT_EQ(machine.savedFiles.size(), 1u);
  const std::string& file = machine.savedFiles[0];
  EXPECT_EQ(Field(file, 0, 8), "          4");
  EXPECT_EQ(Field(file, 0, 20), "     000F");
  EXPECT_EQ(Count(file, 0, 4), 1) << "every walk starts its counts afresh";
  EXPECT_EQ(Field(file, 1, 8), "         32");
  for (int core = 0; core < 32; ++core) EXPECT_EQ(Count(file, 1, core), core == 4 ? 1 : 0) << core;
}

// Sequence numbers restart at 1 for each request. The tick in between has no request, so exactly
// two files are written.
TEST(SnapshotTick, EachRequestStartsAtSequenceOne) {
  SnapshotMachine machine;
  machine.AddNtvdms({Bit(0), Bit(1)});
  TTickState state = Started(2);
  machine.Request();
  RunTick(state, machine);
  RunTick(state, machine);  // no request: nothing written
  machine.Request();
  RunTick(state, machine);
  ASSERT_EQ(machine.savedFiles.size(), 2u);
  for (const std::string& file : machine.savedFiles) {
    // Two ntvdm.exe processes give two 244-byte records and nothing more.
    ASSERT_EQ(file.size(), 2u * 244);
    EXPECT_EQ(Field(file, 0, 0), "    1. ");
    EXPECT_EQ(Field(file, 1, 0), "    2. ");
  }
}

// A failing save throws out of RunTick but keeps its records, and the next walk appends to them: 2
// records after two failures, 3 when the write finally works. Because each walk's counts start at
// zero, every record shows core 1 at 1.
TEST(SnapshotTick, AFailedWriteKeepsTheRecordsAndTheNextWalkAddsItsOwn) {
  SnapshotMachine machine;
  machine.AddNtvdms({Bit(1)});
  machine.saveFailure = "Cannot write C:\\Tmp\\Snapshot.res: I/O error 32";
  TTickState state = Started(2);
  machine.Request();

  EXPECT_THROW(RunTick(state, machine), std::runtime_error);
  EXPECT_THROW(RunTick(state, machine), std::runtime_error);
  EXPECT_TRUE(machine.nextCoreWrites.empty()) << "no next-core step in a tick whose snapshot failed";
  EXPECT_EQ(state.SnapshotRecords.size(), 2u);

  machine.saveFailure.reset();
  RunTick(state, machine);
  ASSERT_EQ(machine.savedFiles.size(), 1u);
  const std::string& file = machine.savedFiles.back();
  ASSERT_EQ(file.size(), 3u * 244);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Field(file, i, 0), "    " + std::to_string(i + 1) + ". ");
    EXPECT_EQ(Count(file, i, 1), 1) << "each walk counts afresh";
  }
  // Only the tick whose write succeeded reaches the next-core step, and it writes once.
  EXPECT_EQ(machine.nextCoreWrites, std::vector<std::string>{Exchange::ServiceCoreText(0)});
  EXPECT_TRUE(state.SnapshotRecords.empty());
}

// For attempts 1 to kSnapshotWriteAttempts − 1, the request stays and one record piles up per
// tick. The last failing attempt still throws, but it drops both the request and the held records.
TEST(SnapshotTick, TenFailedTicksInARowGiveTheRequestUp) {
  SnapshotMachine machine;
  machine.AddNtvdms({Bit(0)});
  machine.saveFailure = "Cannot write C:\\Tmp\\Snapshot.res: I/O error 32";
  TTickState state = Started(2);
  machine.Request();
  for (int tick = 1; tick < kSnapshotWriteAttempts; ++tick) {
    EXPECT_THROW(RunTick(state, machine), std::runtime_error);
    EXPECT_TRUE(state.SnapshotRequested) << tick;
    EXPECT_EQ(state.SnapshotRecords.size(), static_cast<std::size_t>(tick));
  }
  // The last attempt still fails out of its tick, but leaves nothing held.
  EXPECT_THROW(RunTick(state, machine), std::runtime_error);
  EXPECT_FALSE(state.SnapshotRequested);
  EXPECT_TRUE(state.SnapshotRecords.empty());
  EXPECT_TRUE(machine.nextCoreWrites.empty());

  // From then on the ticks run as without a request.
  RunTick(state, machine);
  RunTick(state, machine);
  // rfind with position 0 succeeds only at index 0, so this counts the journal entries that start
  // with "save ". There must be exactly one per attempt, and none after the request was given up.
  const auto saves = std::count_if(machine.journal.begin(), machine.journal.end(),
                                   [](const std::string& call) { return call.rfind("save ", 0) == 0; });
  EXPECT_EQ(saves, kSnapshotWriteAttempts);
  EXPECT_EQ(machine.nextCoreWrites, std::vector<std::string>{Exchange::ServiceCoreText(1)});
}

// After kSnapshotWriteAttempts − 1 failures, the next tick succeeds, which resets the failure
// count. A new request then survives the same number of failures again.
TEST(SnapshotTick, ASucceedingWriteStartsTheFailureCountAfresh) {
  SnapshotMachine machine;
  machine.AddNtvdms({Bit(0)});
  TTickState state = Started(2);
  machine.saveFailure = "I/O error 32";
  machine.Request();
  for (int tick = 1; tick < kSnapshotWriteAttempts; ++tick) EXPECT_THROW(RunTick(state, machine), std::runtime_error);
  machine.saveFailure.reset();
  RunTick(state, machine);  // written at the last attempt
  machine.saveFailure = "I/O error 32";
  machine.Request();
  for (int tick = 1; tick < kSnapshotWriteAttempts; ++tick) EXPECT_THROW(RunTick(state, machine), std::runtime_error);
  EXPECT_TRUE(state.SnapshotRequested) << "nine failures of a new request are not ten";
}

// Two failed ticks leave records held. The new request drops them, so the file holds just the 2
// records of the new walk, numbered from 1.
TEST(SnapshotTick, ANewRequestDropsRecordsStillHeldFromAnUnwrittenOne) {
  SnapshotMachine machine;
  machine.AddNtvdms({Bit(0), Bit(1)});
  TTickState state = Started(2);
  machine.saveFailure = "I/O error 32";
  machine.Request();
  EXPECT_THROW(RunTick(state, machine), std::runtime_error);
  EXPECT_THROW(RunTick(state, machine), std::runtime_error);
  machine.saveFailure.reset();
  machine.Request();
  RunTick(state, machine);
  ASSERT_EQ(machine.savedFiles.back().size(), 2u * 244);
  EXPECT_EQ(Field(machine.savedFiles.back(), 0, 0), "    1. ");
}

// On an old system, the request file is removed but no walk records are kept and nothing is saved.
TEST(SnapshotTick, OldSystemConsumesTheRequestWithoutRecords) {
  SnapshotMachine machine;
  machine.oldSystem = true;
  machine.AddNtvdms({Bit(0)});
  machine.Request();
  TTickState state = Started(2);
  RunTick(state, machine);
  EXPECT_TRUE(machine.savedFiles.empty());
  EXPECT_FALSE(machine.Has(kRequest));
  EXPECT_TRUE(state.SnapshotRecords.empty());
}

// Sessions are scripted for ids 100 and 101, and the station of 101, described last, is kept. A
// tick without a request describes nothing and so leaves the value alone.
TEST(SnapshotTick, LastWinStationFollowsTheLastDescribedProcess) {
  SnapshotMachine machine;
  machine.AddNtvdms({Bit(0), Bit(1)});
  machine.sessions[100] = {"a", "RDP-Tcp#1", "PC-A", "Active", ""};
  machine.sessions[101] = {"b", "Console", "", "Active", ""};
  TTickState state = Started(2);
  machine.Request();
  RunTick(state, machine);
  EXPECT_EQ(state.LastWinStation, "Console");
  RunTick(state, machine);  // no request: no record, no change
  EXPECT_EQ(state.LastWinStation, "Console");
}

// The message is built from the error number alone, around the fixed file path.
TEST(SnapshotTick, WriteFailureMessageNamesTheFileAndTheError) {
  EXPECT_EQ(SnapshotWriteFailedText(32), "Cannot write C:\\Tmp\\Snapshot.res: I/O error 32");
}

}  // namespace
