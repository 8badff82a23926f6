// The snapshot record is read by programs outside the service, so the bytes
// it fills are checked against records made by hand from the layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Fixtures.h"
#include "Snapshot.h"

namespace {

using Exchange::TCoreCounts;
using Exchange::TSnapshotRecord;

// Copies the raw bytes of the struct, padding included, so its actual layout is compared with the
// hand-made 244-byte record; any size difference also fails.
std::string Bytes(const TSnapshotRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// What the walk knows of a process when it has counted it.
struct SnapshotProcess {
  std::int32_t sequence = 0;
  std::uint32_t pid = 0;
  std::uint32_t mask = 0;
  int core = 0;
  // Value-initialised, so every slot not set below is zero.
  TCoreCounts counts{};
};

// Passes pid, mask and core as the counted process, with sequence, counts, session answers and
// computer name alongside.
TSnapshotRecord Fill(const SnapshotProcess& p, const TSessionAnswers& session, std::string_view computerName) {
  return FillSnapshotRecord(p.sequence, TCountedProcess{p.pid, p.mask, p.core}, p.counts, session, computerName);
}

// A process in a remote session, with every session text present.
SnapshotProcess RemoteProcess() {
  SnapshotProcess p;
  p.sequence = 1;
  p.pid = 1234;
  // Bit 2 of the mask, matching core 2.
  p.mask = 0x4;
  p.core = 2;
  p.counts[0] = 1;
  p.counts[2] = 1;
  return p;
}

// The order matches the fields of TSessionAnswers: user, window station, client, connect state,
// address.
TSessionAnswers RemoteSession() { return {"marko", "RDP-Tcp#3", "PC-MARKO", "Active", "10.1.2.3"}; }

// The station is not the console, so the client name comes from the session and the computer name
// is not used.
TEST(SnapshotRecord, RemoteProcessByteForByte) {
  std::string expected = fixture::Record({"    1. ", "          2", "     0004", "marko", "PC-MARKO",
                                          "     1234", "RDP-Tcp#3", "Active", "10.1.2.3"});
  fixture::PutCount(expected, 0, 1);
  fixture::PutCount(expected, 2, 1);
  EXPECT_EQ(Bytes(Fill(RemoteProcess(), RemoteSession(), "TS01")), expected);
}

TEST(SnapshotRecord, ShortStringsHaveTheirLengthThenZeroes) {
  const TSnapshotRecord r = Fill(RemoteProcess(), RemoteSession(), "TS01");
  const std::string bytes = Bytes(r);
  // UserName at 30: length 5, "marko", then ten zero bytes up to 46.
  EXPECT_EQ(bytes[30], 5);
  EXPECT_EQ(bytes.substr(31, 5), "marko");
  EXPECT_EQ(bytes.substr(36, 10), std::string(10, '\0'));
  // The gap between the texts and the counts.
  EXPECT_EQ(bytes.substr(113, 3), std::string(3, '\0'));
}

TEST(SnapshotRecord, CountsAreLittleEndianSigned32) {
  SnapshotProcess p = RemoteProcess();
  // i * 0x01010101 puts the byte i into all four bytes of slot i, so slot 0 is all zero.
  for (int i = 0; i < Exchange::kCoreSlots; ++i) p.counts[i] = i * 0x01010101;
  p.counts[31] = -2;
  const std::string bytes = Bytes(Fill(p, RemoteSession(), ""));
  EXPECT_EQ(bytes.substr(116 + 4 * 1, 4), std::string("\x01\x01\x01\x01", 4));
  EXPECT_EQ(bytes.substr(116 + 4 * 3, 4), std::string("\x03\x03\x03\x03", 4));
  EXPECT_EQ(bytes.substr(116 + 4 * 31, 4), std::string("\xFE\xFF\xFF\xFF", 4));
  EXPECT_EQ(bytes.substr(116, 4), std::string(4, '\0'));
}

// The sequence is right-aligned to five and then followed by ". ". Six digits lose the blank and
// seven lose the stop as well. The core takes 11 places and the mask, as upper-case hex of at
// least four digits, takes 9. The PID is cut to its first nine characters: 1000000000 gives
// "100000000".
TEST(SnapshotRecord, NumberFieldsAreRightAlignedToTheirWidth) {
  struct Case {
    const char* name;
    std::int32_t sequence;
    int core;
    std::uint32_t mask;
    std::uint32_t pid;
    const char* seqText;
    const char* coreText;
    const char* maskText;
    const char* pidText;
  };
  const Case cases[] = {
      {"first record, core 0", 1, 0, 0x1, 4, "    1. ", "          0", "     0001", "        4"},
      {"process that could not be opened", 2, 0, 0x0, 77, "    2. ", "          0", "     0000", "       77"},
      {"core 31", 3, 31, 0x80000000u, 65532, "    3. ", "         31", " 80000000", "    65532"},
      {"mask over four cores", 12, 4, 0xF, 123456, "   12. ", "          4", "     000F", "   123456"},
      {"mask of 5 hex digits", 99, 17, 0x20000, 1, "   99. ", "         17", "    20000", "        1"},
      {"five-digit sequence fills the field", 12345, 32, 0xFFFFFFFFu, 999999999, "12345. ", "         32",
       " FFFFFFFF", "999999999"},
      {"six-digit sequence loses its blank", 123456, 1, 0x2, 1000000000, "123456.", "          1", "     0002",
       "100000000"},
      {"seven digits lose the full stop too", 1234567, 1, 0x2, 4294967295u, "1234567", "          1",
       "     0002", "429496729"},
  };
  for (const Case& c : cases) {
    SnapshotProcess p;
    p.sequence = c.sequence;
    p.core = c.core;
    p.mask = c.mask;
    p.pid = c.pid;
    const TSnapshotRecord r = Fill(p, {}, "");
    const std::string bytes = Bytes(r);
    // Padded fields always carry their full width as the length byte: 7, 11, 9 and 9.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x07") + c.seqText) << c.name;
    EXPECT_EQ(bytes.substr(8, 12), std::string("\x0B") + c.coreText) << c.name;
    EXPECT_EQ(bytes.substr(20, 10), std::string("\x09") + c.maskText) << c.name;
    EXPECT_EQ(bytes.substr(62, 10), std::string("\x09") + c.pidText) << c.name;
  }
}

// The station must equal "Console" in any case with nothing extra, since a trailing blank does not
// match. The client then becomes the computer name even when that is empty; otherwise the
// session's client name is kept. The station itself is stored unchanged.
TEST(SnapshotRecord, ConsoleProcessGetsTheComputerNameAsClient) {
  struct Case {
    const char* station;
    const char* computerName;
    const char* clientName;
  };
  const Case cases[] = {
      {"Console", "TS01", "TS01"},
      {"console", "TS01", "TS01"},
      {"CONSOLE", "TS01", "TS01"},
      {"Console", "", ""},  // COMPUTERNAME not set
      {"Console ", "TS01", "PC-MARKO"},
      {"RDP-Tcp#3", "TS01", "PC-MARKO"},
      {"", "TS01", "PC-MARKO"},  // the window station query failed
  };
  for (const Case& c : cases) {
    TSessionAnswers s = RemoteSession();
    s.WinStationName = c.station;
    const std::string bytes = Bytes(Fill(RemoteProcess(), s, c.computerName));
    const std::string client = c.clientName;
    EXPECT_EQ(bytes.substr(46, 1 + client.size()), static_cast<char>(client.size()) + client) << c.station;
    EXPECT_EQ(bytes.substr(72, 1 + std::strlen(c.station)), static_cast<char>(std::strlen(c.station)) + std::string(c.station))
        << c.station;
  }
}

// Each text keeps its leading characters up to the capacity, and its length byte shows the cut
// length.
TEST(SnapshotRecord, LongTextsAreCutToTheirField) {
  TSessionAnswers s;
  s.UserName = "Administrator.TERMINALSERVER";          // 15 of 28 kept
  s.WinStationName = "RDP-Tcp#123456";                  // 11 of 14
  s.ClientName = "WORKSTATION-ACCOUNTING-7";            // 15 of 24
  s.ConnectState = "Disconnected!";                     // 12 of 13
  s.ClientAddress = "Unspecified (console and listener session have no address)";
  const std::string bytes = Bytes(Fill(RemoteProcess(), s, "TS01"));
  std::string expected = fixture::Record({"    1. ", "          2", "     0004", "Administrator.T", "WORKSTATION-ACC",
                                          "     1234", "RDP-Tcp#123", "Disconnected", "Unspecified (co"});
  fixture::PutCount(expected, 0, 1);
  fixture::PutCount(expected, 2, 1);
  EXPECT_EQ(bytes, expected);
}

// Default answers are empty texts, so the length bytes and characters are all zero. Bytes 30 to 61
// cover UserName and ClientName, and 72 to 115 cover the station, state, address and the gap.
TEST(SnapshotRecord, FailedQueriesLeaveEmptyZeroFields) {
  const std::string bytes = Bytes(Fill(RemoteProcess(), {}, "TS01"));
  EXPECT_EQ(bytes.substr(30, 32), std::string(32, '\0'));  // UserName, ClientName
  EXPECT_EQ(bytes.substr(72, 44), std::string(44, '\0'));  // WinStationName .. gap
}

// Texts exactly at capacity are kept whole, with the capacity as the length byte.
TEST(SnapshotRecord, LongestTextsThatFitAreKeptWhole) {
  TSessionAnswers s;
  s.ConnectState = "Disconnected";
  s.ClientAddress = "255.255.255.255";
  s.UserName = "exactly15chars!";
  const std::string bytes = Bytes(Fill(RemoteProcess(), s, ""));
  EXPECT_EQ(bytes.substr(84, 13), "\x0C" "Disconnected");
  EXPECT_EQ(bytes.substr(97, 16), "\x0F" "255.255.255.255");
  EXPECT_EQ(bytes.substr(30, 16), "\x0F" "exactly15chars!");
}

}  // namespace
