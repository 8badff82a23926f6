// The running service answering snapshot requests: stand-ins saved as
// ntvdm.exe bound to the two cores of this machine, a snapshot file that is
// held open or replaced by a link, an old system. (Under Wine the window
// station, state and address queries fail, so those fields are empty here;
// the native tests carry their formatting.)
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exchange.h"
#include "Fixture.h"
#include "SnapshotFile.h"

using namespace harness;
using namespace servicetest;

namespace {

const std::string kRequest(Exchange::kSnapshotRequestFile);
const std::string kSnapshot(Exchange::kSnapshotFile);
const std::string kCore0 = CoreFile("1", "0");
const std::string kCore1 = CoreFile("2", "1");

// The raw text of a short-string field of record i.
std::string FieldAt(const std::string& file, std::size_t record, std::size_t offset) {
  const std::size_t at = record * 244 + offset;
  return file.substr(at + 1, static_cast<unsigned char>(file[at]));
}

// The process ids of the running ntvdm.exe processes, in the order a walk
// of the process list meets them.
std::vector<std::string> NtvdmsInWalkOrder() {
  std::vector<std::string> pids;
  Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL ok = Process32First(snapshot.get(), &entry); ok; ok = Process32Next(snapshot.get(), &entry)) {
    if (std::string(entry.szExeFile) == "ntvdm.exe") pids.push_back(std::to_string(entry.th32ProcessID));
  }
  return pids;
}

std::string UserName() {
  char user[256];
  DWORD size = sizeof user;
  return GetUserNameA(user, &size) ? user : "";
}

class SnapshotTest : public Installed {
 protected:
  void StartAndWaitForFirstTick() {
    ASSERT_TRUE(StartDravonel());
    ASSERT_TRUE(WaitFor([] { return FileExists(kNextCore); }, 30000));
  }

  // Places the request file and waits until the tick that swept it has
  // ended; that tick wrote the snapshot, if it could.
  static void Request() {
    WriteBytes(kRequest, "");
    ASSERT_TRUE(WaitFor([] { return !FileExists(kRequest); }, 30000)) << "the request was not swept";
    ASSERT_TRUE(WaitForTicks(1));
  }

  static snapshot::ParseResult Parse(const std::string& bytes) {
    snapshot::ParseResult parsed = snapshot::ParseSnapshot(bytes);
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed;
  }
};

TEST_F(SnapshotTest, RequestWithNoNtvdmWritesAnEmptyFile) {
  StartAndWaitForFirstTick();
  WriteBytes(kSnapshot, "an older snapshot");
  Request();
  EXPECT_TRUE(FileExists(kSnapshot));
  EXPECT_EQ(ReadBytes(kSnapshot), "");
}

TEST_F(SnapshotTest, StandInsAreRecordedInWalkOrderWithGrowingCounts) {
  StandIn on0 = StandIn::Start(0x1);
  StandIn on1 = StandIn::Start(0x2);
  StartAndWaitForFirstTick();
  const std::vector<std::string> order = NtvdmsInWalkOrder();
  ASSERT_EQ(order.size(), 2u);

  for (int request = 0; request < 2; ++request) {
    Request();
    const std::string bytes = ReadBytes(kSnapshot);
    ASSERT_EQ(bytes.size(), 2u * 244) << "request " << request;
    // Each snapshot numbers its records from 1 again.
    EXPECT_EQ(FieldAt(bytes, 0, 0), "    1. ");
    EXPECT_EQ(FieldAt(bytes, 1, 0), "    2. ");

    const snapshot::ParseResult parsed = Parse(bytes);
    ASSERT_EQ(parsed.entries.size(), 2u);
    int counted[2] = {0, 0};
    for (std::size_t i = 0; i < 2; ++i) {
      const snapshot::Entry& e = parsed.entries[i];
      EXPECT_EQ(e.pid, order[i]) << "walk order";
      const int core = e.pid == std::to_string(on0.id()) ? 0 : 1;
      EXPECT_EQ(e.core, std::to_string(core));
      EXPECT_EQ(e.mask, core == 0 ? "0001" : "0002");
      EXPECT_EQ(FieldAt(bytes, i, 20), core == 0 ? "     0001" : "     0002");
      EXPECT_EQ(FieldAt(bytes, i, 62), std::string(9 - e.pid.size(), ' ') + e.pid);
      EXPECT_EQ(e.user, UserName());
      // The counts as they stood right after this process was counted.
      ++counted[core];
      EXPECT_EQ(e.counts[0], counted[0]) << "record " << i + 1;
      EXPECT_EQ(e.counts[1], counted[1]) << "record " << i + 1;
      for (int c = 2; c < 32; ++c) EXPECT_EQ(e.counts[c], 0) << c;
    }
  }
}

TEST_F(SnapshotTest, AReaderThatLetsOthersWriteMayKeepTheFileOpen) {
  StandIn on0 = StandIn::Start(0x1);
  StartAndWaitForFirstTick();
  WriteBytes(kSnapshot, std::string(3 * 244, 'x'));
  HeldFile reader(kSnapshot, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
  ASSERT_TRUE(reader.ok()) << reader.error();
  Request();
  // Truncated and rewritten under the open reader.
  const snapshot::ParseResult parsed = Parse(ReadBytes(kSnapshot));
  ASSERT_EQ(parsed.entries.size(), 1u);
  EXPECT_EQ(parsed.entries[0].pid, std::to_string(on0.id()));
}

TEST_F(SnapshotTest, TheTickThatDeletesTheRequestWritesTheSnapshot) {
  StandIn on1 = StandIn::Start(0x2);
  StartAndWaitForFirstTick();
  ASSERT_FALSE(FileExists(kSnapshot));
  WriteBytes(kRequest, "");
  ASSERT_TRUE(WaitFor([] { return !FileExists(kRequest); }, 30000));
  // One more sweep means the sweeping tick has ended: its snapshot is there.
  ASSERT_TRUE(WaitForTicks(1));
  EXPECT_EQ(ReadBytes(kSnapshot).size(), 244u);
  // And no later tick writes another one without a new request.
  WriteBytes(kSnapshot, "kept");
  ASSERT_TRUE(WaitForTicks(3));
  EXPECT_EQ(ReadBytes(kSnapshot), "kept");
}

TEST_F(SnapshotTest, HeldSnapshotFileIsRetriedAndHoldsBackTheNextCoreFile) {
  StandIn on0 = StandIn::Start(0x1);
  StartAndWaitForFirstTick();
  ASSERT_TRUE(WaitFor([] { return ReadBytes(kNextCore) == kCore1; }, 30000));
  {
    // A reader that does not let others write.
    HeldFile held(kSnapshot, GENERIC_READ, FILE_SHARE_READ, OPEN_ALWAYS);
    ASSERT_TRUE(held.ok()) << held.error();
    ASSERT_TRUE(DeleteFileA(kNextCore.c_str()));
    Request();
    // The ticks that fail to write the snapshot end before the next-core step.
    EXPECT_FALSE(FileExists(kNextCore));
  }
  // Released: the next tick writes the records of every walk since the
  // request, numbered on from one walk to the next, then the next-core file.
  ASSERT_TRUE(WaitFor([] { return FileExists(kNextCore); }, 30000));
  EXPECT_EQ(ReadBytes(kNextCore), kCore1);
  const std::string bytes = ReadBytes(kSnapshot);
  const snapshot::ParseResult parsed = Parse(bytes);
  ASSERT_GE(parsed.entries.size(), 2u);
  ASSERT_LT(parsed.entries.size(), 11u);
  for (std::size_t i = 0; i < parsed.entries.size(); ++i) {
    const snapshot::Entry& e = parsed.entries[i];
    EXPECT_EQ(e.seq, std::to_string(i + 1));
    EXPECT_EQ(e.pid, std::to_string(on0.id()));
    EXPECT_EQ(e.counts[0], 1) << "each walk counts afresh";
  }
  // Written once: later ticks leave it alone.
  ASSERT_TRUE(WaitForTicks(2));
  EXPECT_EQ(ReadBytes(kSnapshot), bytes);
}

TEST_F(SnapshotTest, TenFailedWritesGiveTheRequestUp) {
  StandIn on0 = StandIn::Start(0x1);
  StartAndWaitForFirstTick();
  ASSERT_TRUE(WaitFor([] { return ReadBytes(kNextCore) == kCore1; }, 30000));
  WriteBytes(kSnapshot, "held");
  {
    HeldFile held(kSnapshot, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_TRUE(held.ok()) << held.error();
    ASSERT_TRUE(DeleteFileA(kNextCore.c_str()));
    Request();
    // Every request fence is swept by a tick of its own: after twelve, the
    // tenth failure has given the request up and the ticks write the
    // next-core file again, though the snapshot file is still held.
    ASSERT_TRUE(WaitForTicks(12));
    EXPECT_EQ(ReadBytes(kNextCore), kCore1);
  }
  ASSERT_TRUE(WaitForTicks(3));
  EXPECT_EQ(ReadBytes(kSnapshot), "held") << "nothing is written without a new request";

  // A new request is answered afresh.
  Request();
  const snapshot::ParseResult parsed = Parse(ReadBytes(kSnapshot));
  ASSERT_EQ(parsed.entries.size(), 1u);
  EXPECT_EQ(parsed.entries[0].seq, "1");
}

TEST_F(SnapshotTest, AHardLinkInPlaceOfTheSnapshotFileIsNeverWritten) {
  const std::string victim = ScratchDir("snapshot-victim") + "\\system.ini";
  const std::string precious = "[precious]\r\nkeep=1\r\n";
  WriteBytes(victim, precious);
  ASSERT_TRUE(CreateHardLinkA(kSnapshot.c_str(), victim.c_str(), nullptr)) << GetLastError();
  StandIn on0 = StandIn::Start(0x1);
  StartAndWaitForFirstTick();
  Request();
  ASSERT_TRUE(WaitForTicks(2));
  EXPECT_EQ(ReadBytes(victim), precious);

  // Without the link, a request gets a file of its own.
  ASSERT_TRUE(DeleteFileA(kSnapshot.c_str()));
  Request();
  EXPECT_EQ(ReadBytes(kSnapshot).size(), 244u);
  EXPECT_EQ(ReadBytes(victim), precious);
}

TEST_F(SnapshotTest, TheReaderAsksTheRunningServiceAndPrintsItsAnswer) {
  StandIn on1 = StandIn::Start(0x2);
  StartAndWaitForFirstTick();
  RunOptions options;
  options.args = "--csv --request";
  const RunResult r = RunProgram(BinFile("snapshot.exe"), options);
  EXPECT_EQ(r.exitCode, 0u) << r.err;
  const std::string pid = std::to_string(on1.id());
  EXPECT_NE(r.out.find("\r\n1,1,0002," + pid + "," + UserName() + ",,,,,0,1,0,"), std::string::npos) << r.out;
}

TEST_F(SnapshotTest, OldSystemDeletesTheRequestAndWritesNoSnapshot) {
  VersionOverride xp("DravoskSvc.exe", "winxp64");
  StandIn on0 = StandIn::Start(0x1);
  StartAndWaitForFirstTick();
  Request();
  ASSERT_TRUE(WaitForTicks(2));
  EXPECT_FALSE(FileExists(kSnapshot));
}

}  // namespace
