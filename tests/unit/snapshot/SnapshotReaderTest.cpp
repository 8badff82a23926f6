// The administrators' reader: what it prints for a snapshot file, and how it
// refuses a file that is not one.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "Fixtures.h"
#include "SnapshotArgs.h"
#include "SnapshotFile.h"
#include "SnapshotFormat.h"

namespace {

using namespace snapshot;

// Three processes on cores 0, 1 and 0 of a four-core machine: the counts
// grow record by record. The first runs on the console.
std::string ThreeRecords() {
  // The texts are stored padded as the writer pads them (blanks, the sequence's ". "), so the
  // parser has to remove the padding. The address is already cut to the 15 characters its field
  // holds.
  std::string a = fixture::Record({"    1. ", "          0", "     0001", "marko", "TS01", "     4120", "Console",
                                   "Active", "Unspecified (co"});
  // The counts grow across records: a has core 0 at 1, b has cores 0 and 1 at 1, c has core 0 at 2
  // and core 1 at 1.
  fixture::PutCount(a, 0, 1);
  std::string b = fixture::Record({"    2. ", "          1", "     0002", "ana", "PC-ANA", "      388", "RDP-Tcp#12",
                                   "Disconnected", "10.1.2.3"});
  fixture::PutCount(b, 0, 1);
  fixture::PutCount(b, 1, 1);
  // Every session text of the third record is empty, so zero length bytes are covered too.
  std::string c = fixture::Record({"    3. ", "          0", "     0001", "", "", "    65532", "", "", ""});
  fixture::PutCount(c, 0, 2);
  fixture::PutCount(c, 1, 1);
  return a + b + c;
}

// Only the padding goes: "    2. " becomes "2" and "      388" becomes "388". The mask keeps its
// zeros, "0002", because they are part of the hex text.
TEST(ParseSnapshot, ReadsEveryFieldAndRemovesThePadding) {
  const ParseResult r = ParseSnapshot(ThreeRecords());
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.entries.size(), 3u);
  // The middle record is checked so that an offset slipping by a whole record would show the
  // values of a neighbour.
  const Entry& e = r.entries[1];
  EXPECT_EQ(e.seq, "2");
  EXPECT_EQ(e.core, "1");
  EXPECT_EQ(e.mask, "0002");
  EXPECT_EQ(e.pid, "388");
  EXPECT_EQ(e.user, "ana");
  EXPECT_EQ(e.client, "PC-ANA");
  EXPECT_EQ(e.station, "RDP-Tcp#12");
  EXPECT_EQ(e.state, "Disconnected");
  EXPECT_EQ(e.address, "10.1.2.3");
  EXPECT_EQ(e.counts[0], 1);
  EXPECT_EQ(e.counts[1], 1);
  EXPECT_EQ(r.entries[2].counts[0], 2);
}

// Zero bytes is a multiple of 244, so the result is a valid snapshot with no entries rather than
// an error.
TEST(ParseSnapshot, EmptyFileHasNoRecords) {
  const ParseResult r = ParseSnapshot("");
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.entries.empty());
}

// Count slots lie at 116 + 4 * core, so slots 30 and 31 are the last two: 116 + 4 * 32 = 244 ends
// exactly at the record size.
TEST(ParseSnapshot, CountsAreSignedLittleEndian) {
  std::string rec = fixture::Record({"    1. ", "          0", "     0001", "", "", "        1", "", "", ""});
  fixture::PutCount(rec, 0, 0x12345678);
  // FF FF FF FF has to come back as -1, which shows the counts are read signed.
  fixture::PutCount(rec, 30, -1);
  fixture::PutCount(rec, 31, INT32_MIN);
  const ParseResult r = ParseSnapshot(rec);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.entries[0].counts[0], 0x12345678);
  EXPECT_EQ(r.entries[0].counts[30], -1);
  EXPECT_EQ(r.entries[0].counts[31], INT32_MIN);
}

// A six-digit sequence has already lost its blank, so only the full stop is left to remove and
// "123456" survives whole.
TEST(ParseSnapshot, SequenceNumbersCutByTheWriterStayReadable) {
  std::string rec = fixture::Record({"123456.", "          0", "     0001", "", "", "        1", "", "", ""});
  const ParseResult r = ParseSnapshot(rec);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.entries[0].seq, "123456");
}

// The error points at the cut record. For 498 bytes, 498 / 244 gives 2 whole records, so record 3
// starts at 488 and only 498 - 488 = 10 of its bytes remain. The range named is the full one, 488
// to 731.
TEST(ParseSnapshot, LengthNotAMultipleOfTheRecordNamesTheCutRecord) {
  struct Case {
    std::size_t length;
    const char* error;
  };
  const Case cases[] = {
      {1, "the file is 1 bytes long, not a multiple of 244: record 1 (bytes 0 to 243) is cut short after 1 bytes"},
      {243, "the file is 243 bytes long, not a multiple of 244: record 1 (bytes 0 to 243) is cut short after 243 bytes"},
      {2 * 244 + 10,
       "the file is 498 bytes long, not a multiple of 244: record 3 (bytes 488 to 731) is cut short after 10 bytes"},
  };
  // Six records give more bytes than the longest cut here needs.
  const std::string whole = ThreeRecords() + ThreeRecords();
  for (const Case& c : cases) {
    const ParseResult r = ParseSnapshot(std::string_view(whole).substr(0, c.length));
    EXPECT_EQ(r.error, c.error);
    // An error returns no entries at all, not even the whole records before the cut.
    EXPECT_TRUE(r.entries.empty());
  }
}

// Each length byte is checked against its field width minus that byte: SeqText (0 to 7) holds 7,
// UserName (30 to 45) holds 15. Offset 244 + 30 falls in the second record, so the error gives the
// 1-based record number and that record's byte range.
TEST(ParseSnapshot, LengthByteAboveCapacityNamesRecordAndField) {
  struct Case {
    std::size_t offset;
    unsigned char length;
    const char* error;
  };
  const Case cases[] = {
      {244 + 30, 16, "record 2 (bytes 244 to 487): UserName has the length byte 16, but holds at most 15 characters"},
      {0, 8, "record 1 (bytes 0 to 243): SeqText has the length byte 8, but holds at most 7 characters"},
      {488 + 97, 255,
       "record 3 (bytes 488 to 731): ClientAddress has the length byte 255, but holds at most 15 characters"},
      {84, 13, "record 1 (bytes 0 to 243): ConnectState has the length byte 13, but holds at most 12 characters"},
  };
  for (const Case& c : cases) {
    std::string bytes = ThreeRecords();
    // Only this one byte is changed, so the error can come only from this field.
    bytes[c.offset] = static_cast<char>(c.length);
    const ParseResult r = ParseSnapshot(bytes);
    EXPECT_EQ(r.error, c.error);
    EXPECT_TRUE(r.entries.empty());
  }
}

// Every text is exactly its capacity, so a length equal to the capacity must be accepted.
TEST(ParseSnapshot, FullFieldsAreAccepted) {
  std::string rec = fixture::Record({"1234567", "12345678901", "123456789", "123456789012345", "123456789012345",
                                     "123456789", "12345678901", "123456789012", "123456789012345"});
  const ParseResult r = ParseSnapshot(rec);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.entries[0].address, "123456789012345");
  EXPECT_EQ(r.entries[0].state, "123456789012");
}

// Whatever the bytes, the reader answers with records or an error, and never
// reads outside the file (the sanitizers watch).
TEST(ParseSnapshot, ArbitraryBytesNeverCrash) {
  // A fixed seed makes every run see the same bytes.
  std::mt19937 random(20240229);
  for (int round = 0; round < 300; ++round) {
    // The length is 0 to 3 whole records, and every third round adds 0 to 243 stray bytes, so both
    // accepted and rejected lengths occur.
    std::string bytes((random() % 4) * 244 + (round % 3 == 0 ? random() % 244 : 0), '\0');
    // Most bytes are below 16, so length bytes usually fit and records get through to the
    // formatters. One byte in seven may take any value.
    for (char& c : bytes) c = static_cast<char>(random() % 7 == 0 ? random() : random() % 16);
    const ParseResult r = ParseSnapshot(bytes);
    if (r.ok()) {
      // Even zero records give output (the sentence for an empty table, and "[]"), so the result
      // is never empty.
      const std::string out = FormatTable(r.entries) + FormatCsv(r.entries) + FormatJson(r.entries);
      EXPECT_FALSE(out.empty());
    }
  }
}

// Numbers are right-aligned and texts left-aligned, with two blanks between columns and each
// column as wide as its widest value or header. Count columns run from C0 to the highest core with
// a nonzero count in any record, here C1.
TEST(FormatTable, AlignsColumnsAndShowsCountsUpToTheBusiestCore) {
  const ParseResult r = ParseSnapshot(ThreeRecords());
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(FormatTable(r.entries),
            "Seq  Core  Mask    PID  User   Client  Station     State         Address          C0  C1\n"
            "  1     0  0001   4120  marko  TS01    Console     Active        Unspecified (co   1   0\n"
            "  2     1  0002    388  ana    PC-ANA  RDP-Tcp#12  Disconnected  10.1.2.3          1   1\n"
            "  3     0  0001  65532                                                             2   1\n");
}

// A nonzero count at 31 alone brings in all 32 columns C0 to C31. Each count column is at least as
// wide as its header.
TEST(FormatTable, CountColumnsReachTheHighestNonZeroIndex) {
  std::string rec = fixture::Record({"    1. ", "         31", " 80000000", "", "", "        8", "", "", ""});
  fixture::PutCount(rec, 31, 1);
  const ParseResult r = ParseSnapshot(rec);
  ASSERT_TRUE(r.ok());
  const std::string table = FormatTable(r.entries);
  EXPECT_NE(table.find("  C30  C31\n"), std::string::npos) << table;
  EXPECT_EQ(table.find("C32"), std::string::npos);
}

// With no nonzero count, C0 is still printed, so the table always has one count column.
TEST(FormatTable, AllCountsZeroStillShowsCoreZero) {
  const ParseResult r =
      ParseSnapshot(fixture::Record({"    1. ", "          0", "     0000", "", "", "        8", "", "", ""}));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(FormatTable(r.entries),
            "Seq  Core  Mask  PID  User  Client  Station  State  Address  C0\n"
            "  1     0  0000    8                                          0\n");
}

// With no records there is no header row, only this sentence.
TEST(FormatTable, EmptySnapshotSaysSo) {
  EXPECT_EQ(FormatTable({}), "No ntvdm.exe processes in this snapshot.\n");
}

// ESC, CR and LF are each replaced by one "?", so the columns keep their widths and the terminal
// is not steered by the file.
TEST(FormatTable, ControlCharactersOfTheFileAreNotPassedToTheTerminal) {
  const ParseResult r = ParseSnapshot(
      fixture::Record({"    1. ", "          0", "     0001", "a\x1b[2Jb", "x\ry", "        8", "s\nt", "", ""}));
  ASSERT_TRUE(r.ok());
  const std::string table = FormatTable(r.entries);
  EXPECT_NE(table.find("a?[2Jb  x?y     s?t"), std::string::npos) << table;
  EXPECT_EQ(table.find('\x1b'), std::string::npos);
  EXPECT_EQ(table.find('\r'), std::string::npos);
}

// Builds the ",0" fields for the count slots that stay zero.
std::string Zeros(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += ",0";
  return s;
}

// Unlike the table, the CSV always has all 32 counts. Empty texts become empty fields between
// commas.
TEST(FormatCsv, HeaderThenOneLinePerRecordWithAll32Counts) {
  const ParseResult r = ParseSnapshot(ThreeRecords());
  ASSERT_TRUE(r.ok());
  std::string header = "seq,core,mask,pid,user,client,station,state,address";
  for (int c = 0; c < 32; ++c) header += ",count" + std::to_string(c);
  EXPECT_EQ(FormatCsv(r.entries), header + "\n" +
                                      "1,0,0001,4120,marko,TS01,Console,Active,Unspecified (co,1" + Zeros(31) + "\n" +
                                      "2,1,0002,388,ana,PC-ANA,RDP-Tcp#12,Disconnected,10.1.2.3,1,1" + Zeros(30) +
                                      "\n" + "3,0,0001,65532,,,,,,2,1" + Zeros(30) + "\n");
}

// A field with a comma or a double quote is put in quotes, and each quote inside it is doubled.
TEST(FormatCsv, QuotesFieldsWithCommasOrQuotes) {
  const ParseResult r = ParseSnapshot(
      fixture::Record({"    1. ", "          0", "     0001", "Smith, J", "say \"hi\"", "        8", "", "", ""}));
  ASSERT_TRUE(r.ok());
  // With no records FormatCsv gives only the header, so its length is where the first record's
  // line starts.
  EXPECT_EQ(FormatCsv(r.entries).substr(FormatCsv({}).size()),
            "1,0,0001,8,\"Smith, J\",\"say \"\"hi\"\"\",,,,0" + Zeros(31) + "\n");
}

// Every text field, the numeric-looking ones too, is a JSON string, while the counts are numbers.
// Objects are separated by commas, with none after the last.
TEST(FormatJson, OneObjectPerRecordWithAll32Counts) {
  const ParseResult r = ParseSnapshot(ThreeRecords());
  ASSERT_TRUE(r.ok());
  const std::string zeros30 = ", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0";
  EXPECT_EQ(FormatJson(r.entries),
            "[\n"
            "  {\"seq\": \"1\", \"core\": \"0\", \"mask\": \"0001\", \"pid\": \"4120\", \"user\": \"marko\", "
            "\"client\": \"TS01\", \"station\": \"Console\", \"state\": \"Active\", \"address\": \"Unspecified (co\", "
            "\"counts\": [1, 0" + zeros30 + "]},\n"
            "  {\"seq\": \"2\", \"core\": \"1\", \"mask\": \"0002\", \"pid\": \"388\", \"user\": \"ana\", "
            "\"client\": \"PC-ANA\", \"station\": \"RDP-Tcp#12\", \"state\": \"Disconnected\", \"address\": \"10.1.2.3\", "
            "\"counts\": [1, 1" + zeros30 + "]},\n"
            "  {\"seq\": \"3\", \"core\": \"0\", \"mask\": \"0001\", \"pid\": \"65532\", \"user\": \"\", "
            "\"client\": \"\", \"station\": \"\", \"state\": \"\", \"address\": \"\", "
            "\"counts\": [2, 1" + zeros30 + "]}\n"
            "]\n");
}

TEST(FormatJson, EmptySnapshotIsAnEmptyArray) { EXPECT_EQ(FormatJson({}), "[]\n"); }

TEST(FormatJson, EscapesQuotesBackslashesControlsAndEightBitText) {
  const ParseResult r = ParseSnapshot(fixture::Record(
      {"    1. ", "          0", "     0001", "a\"b\\c", "x\ty", "        8", std::string("\xC8") + "ed", "", ""}));
  ASSERT_TRUE(r.ok());
  const std::string json = FormatJson(r.entries);
  EXPECT_NE(json.find("\"user\": \"a\\\"b\\\\c\", \"client\": \"x\\u0009y\""), std::string::npos) << json;
  // Read as ISO 8859-1 when no code page is known: C8 is U+00C8, UTF-8 C3 88.
  EXPECT_NE(json.find("\"station\": \"\xC3\x88" "ed\""), std::string::npos) << json;
}

// The optional second argument replaces the default conversion of the texts. Its result is placed
// between the quotes.
TEST(FormatJson, UsesTheGivenConverterForTexts) {
  const ParseResult r =
      ParseSnapshot(fixture::Record({"    1. ", "          0", "     0001", "ab", "", "        8", "", "", ""}));
  ASSERT_TRUE(r.ok());
  const std::string json = FormatJson(r.entries, [](std::string_view t) { return "<" + std::string(t) + ">"; });
  EXPECT_NE(json.find("\"user\": \"<ab>\""), std::string::npos) << json;
}

// Options and the file may come in any order, and repeating the same option is accepted. The
// default file is used only when no file is given, and an empty default with no file is an error.
// --request needs a non-empty default and no explicit file.
TEST(ParseArguments, Lines) {
  struct Case {
    std::vector<std::string> args;
    std::string defaultFile;
    Output output;
    bool request;
    std::string file;
    std::string error;
  };
  const std::string win = "C:\\Tmp\\Snapshot.res";
  const Case cases[] = {
      {{}, win, Output::Table, false, win, ""},
      {{}, "", Output::Table, false, "", "no snapshot file given"},
      {{"copy.res"}, "", Output::Table, false, "copy.res", ""},
      {{"--csv", "copy.res"}, "", Output::Csv, false, "copy.res", ""},
      {{"copy.res", "--json"}, win, Output::Json, false, "copy.res", ""},
      {{"--json", "--json"}, win, Output::Json, false, win, ""},
      {{"--csv", "--json"}, win, Output::Json, false, "", "choose one of --csv and --json, not both"},
      {{"--request"}, win, Output::Table, true, win, ""},
      {{"--json", "--request"}, win, Output::Json, true, win, ""},
      {{"--request"}, "", Output::Table, true, "", "--request works only on Windows, beside the running service"},
      {{"--request", "a.res"}, win, Output::Table, true, "a.res",
       "--request reads the service's own snapshot file; give no FILE with it"},
      {{"a.res", "b.res"}, win, Output::Table, false, "a.res", "more than one file given"},
      {{"--tsv"}, win, Output::Table, false, "", "unknown option --tsv"},
  };
  for (const Case& c : cases) {
    const Arguments a = ParseArguments(c.args, c.defaultFile);
    const std::string name = ::testing::PrintToString(c.args);
    EXPECT_EQ(a.error, c.error) << name;
    // Once an error is expected, the other fields are not checked.
    if (!c.error.empty()) continue;
    EXPECT_EQ(a.output, c.output) << name;
    EXPECT_EQ(a.request, c.request) << name;
    EXPECT_EQ(a.file, c.file) << name;
  }
}

// Help is set even when the other arguments would give an error here, a request with an empty
// default and an explicit file.
TEST(ParseArguments, HelpWinsOverEverythingElse) {
  for (const char* help : {"--help", "-h", "/?"}) {
    EXPECT_TRUE(ParseArguments({"--request", help, "x.res"}, "").help) << help;
  }
}

}  // namespace
