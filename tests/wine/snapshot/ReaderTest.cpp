// The snapshot reader as administrators run it: on the service's file, on a
// copy, on files that are not snapshots, and asking the service for a new
// snapshot. The service here is played by the test, so these cases hold
// whatever state the real one is in.
#include <gtest/gtest.h>

#include <string>

#include "Exchange.h"
#include "Harness.h"
#include "Snapshot.h"

namespace {

using namespace harness;

// The expected messages below name C:\Tmp\Snapshot.res and C:\Tmp\SaveSnapshot.req, so these paths
// from Exchange are the ones the reader itself uses.
const std::string kSnapshotFile(Exchange::kSnapshotFile);
const std::string kRequestFile(Exchange::kSnapshotRequestFile);

std::string Reader() { return BinFile("snapshot.exe"); }

// compare returns 0 only when the first prefix.size() characters match; a text shorter than the
// prefix compares unequal, so it gives false rather than reading past the end.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

RunResult RunReader(const std::string& args) {
  RunOptions options;
  options.args = args;
  return RunProgram(Reader(), options);
}

// A record as the service fills it, for a process on the console.
std::string RecordBytes(std::int32_t seq, std::uint32_t pid, int core, const std::string& user,
                        const Exchange::TCoreCounts& counts) {
  // The mask is 1 shifted by the core, so core 0 gives 1 (printed 0001) and core 1 gives 2 (0002);
  // the record's raw bytes are returned, as many as the 244 the reader expects per record.
  const Exchange::TSnapshotRecord r =
      FillSnapshotRecord(seq, TCountedProcess{pid, 1u << core, core}, counts, {user, "Console", "", "Active", ""}, "TS01");
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Two processes on cores 0 and 1.
std::string TwoRecords(const std::string& user = "marko") {
  // The counts are those just after each process was counted: {1} gives C0=1, C1=0 for record 1,
  // and {1, 1} gives 1 and 1 for record 2, matching kTable.
  return RecordBytes(1, 4120, 0, user, {1}) + RecordBytes(2, 388, 1, user, {1, 1});
}

// Plays the service's side of a request: every 100 ms notes the request
// file, sweeps *.req, and (unless told not to) writes the given snapshot.
class FakeService {
 public:
  FakeService(std::string snapshot, bool writes) : snapshot_(std::move(snapshot)), writes_(writes) {
    // The request is deleted on every pass, answered or not, because the reader takes its
    // disappearance as the service's reply.
    thread_ = std::thread([this] {
      while (!stop_) {
        const bool requested = FileExists(kRequestFile);
        DeleteFileA(kRequestFile.c_str());
        // With writes_ false the request is swept but nothing is written, which is the case the
        // never-answered test needs.
        if (requested && writes_) {
          try {
            WriteBytes(kSnapshotFile, snapshot_);
          } catch (const std::exception&) {
            // held by the reader: the next request tries again
          }
        }
        Sleep(100);
      }
    });
  }
  // stop_ is atomic because the thread reads it on every pass; join waits at most one 100 ms sleep
  // plus one pass.
  ~FakeService() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::string snapshot_;
  bool writes_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Address is empty in both rows because RecordBytes passes an empty address; C0 and C1 are the
// counts given in TwoRecords.
const char* const kTable =
    "Seq  Core  Mask   PID  User   Client  Station  State   Address  C0  C1\r\n"
    "  1     0  0001  4120  marko  TS01    Console  Active            1   0\r\n"
    "  2     1  0002   388  marko  TS01    Console  Active            1   1\r\n";

TEST(Reader, PrintsTheServicesSnapshotFileAsATable) {
  ResetTmp();
  WriteBytes(kSnapshotFile, TwoRecords());
  const RunResult r = RunReader("");
  EXPECT_EQ(r.exitCode, 0u) << r.err;
  EXPECT_EQ(r.out, kTable);
  EXPECT_EQ(r.err, "");
}

TEST(Reader, PrintsACopyAsCsvOrJson) {
  const std::string copy = ScratchDir("snapshot-reader") + "\\copy.res";
  WriteBytes(copy, TwoRecords());
  const RunResult csv = RunReader("--csv \"" + copy + "\"");
  EXPECT_EQ(csv.exitCode, 0u) << csv.err;
  EXPECT_TRUE(StartsWith(csv.out, "seq,core,mask,pid,user,client,station,state,address,count0,count1,")) << csv.out;
  EXPECT_NE(csv.out.find("\r\n2,1,0002,388,marko,TS01,Console,Active,,1,1,0,"), std::string::npos) << csv.out;
  const RunResult json = RunReader("--json \"" + copy + "\"");
  EXPECT_EQ(json.exitCode, 0u) << json.err;
  EXPECT_TRUE(StartsWith(json.out, "[\r\n  {\"seq\": \"1\", \"core\": \"0\", \"mask\": \"0001\", \"pid\": \"4120\", "))
      << json.out;
}

TEST(Reader, RefusesAFileThatIsNotASnapshotNamingTheRecord) {
  ResetTmp();
  struct Case {
    const char* name;
    std::string bytes;
    const char* err;
  };
  std::string badLength = TwoRecords();
  // 244 + 30 = 274 is byte 30 of record 2, UserName's length byte; 40 exceeds its 15-character
  // limit.
  badLength[244 + 30] = 40;  // UserName of record 2
  // 300 bytes hold one whole 244-byte record and 300 - 244 = 56 bytes of the second.
  const Case cases[] = {
      {"cut short", TwoRecords().substr(0, 300),
       "snapshot: C:\\Tmp\\Snapshot.res: the file is 300 bytes long, not a multiple of 244: record 2 (bytes 244 to "
       "487) is cut short after 56 bytes\r\n"},
      {"length byte", badLength,
       "snapshot: C:\\Tmp\\Snapshot.res: record 2 (bytes 244 to 487): UserName has the length byte 40, but holds at "
       "most 15 characters\r\n"},
  };
  for (const Case& c : cases) {
    WriteBytes(kSnapshotFile, c.bytes);
    const RunResult r = RunReader("");
    // A file that is not a snapshot exits with 1, while a bad option exits with 2 below.
    EXPECT_EQ(r.exitCode, 1u) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
}

TEST(Reader, MissingFileOrBadOptionIsAClearError) {
  ResetTmp();
  const RunResult missing = RunReader("");
  EXPECT_EQ(missing.exitCode, 1u);
  EXPECT_EQ(missing.err, "snapshot: cannot open C:\\Tmp\\Snapshot.res: No such file or directory\r\n");
  const RunResult bad = RunReader("--tsv");
  EXPECT_EQ(bad.exitCode, 2u);
  EXPECT_TRUE(StartsWith(bad.err, "snapshot: unknown option --tsv\r\n\r\nUsage: snapshot")) << bad.err;
}

// No FakeService runs, so nothing sweeps the request; the reader gives up after 5 seconds and must
// remove the request itself.
TEST(Reader, RequestWithoutTheServiceSaysSoAndLeavesNoRequestBehind) {
  ResetTmp();
  const RunResult r = RunReader("--request");
  EXPECT_EQ(r.exitCode, 1u);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "snapshot: no answer from the service: C:\\Tmp\\SaveSnapshot.req was not removed within 5 seconds. Is "
            "the service \"Dravonel\" running?\r\n");
  EXPECT_FALSE(FileExists(kRequestFile));
}

TEST(Reader, RequestPrintsTheSnapshotWrittenForIt) {
  ResetTmp();
  // The stale file names user "old", so output equal to kTable proves the reader printed the newly
  // written snapshot.
  WriteBytes(kSnapshotFile, TwoRecords("old"));
  FakeService service(TwoRecords(), true);
  const RunResult r = RunReader("--request");
  EXPECT_EQ(r.exitCode, 0u) << r.err;
  EXPECT_EQ(r.out, kTable);
  EXPECT_FALSE(FileExists(kRequestFile));
}

TEST(Reader, RequestSweptButNeverAnsweredFailsWithinItsBound) {
  ResetTmp();
  WriteBytes(kSnapshotFile, TwoRecords("old"));
  FakeService service("", false);
  const RunResult r = RunReader("--request");
  // timedOut false means the reader ended on its own bound instead of being stopped by the
  // harness.
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 1u);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(StartsWith(r.err, "snapshot: the service removed the request but wrote no new C:\\Tmp\\Snapshot.res ("))
      << r.err;
}

}  // namespace
