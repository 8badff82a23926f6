/*
 * Cuts a snapshot file into fixed-size records and turns each one into an Entry. ReadTexts takes
 * the nine length-prefixed texts in kSnapshotTextFields order. TrimBlanks and SequenceNumber clean
 * the padded texts, and LittleEndian32 reads the per-core counts. ParseSnapshot stops at the first
 * fault and then returns no entries.
 */
#include "SnapshotFile.h"

namespace snapshot {

namespace {

constexpr std::size_t kRecordSize = Exchange::kSnapshotRecordSize;

// Only blanks are trimmed and other characters stay; an all-blank text becomes empty.
std::string TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// "    1. " -> "1". A number of six digits or more lost its ". " (or more)
// when the service cut it to the field, so only what is there is removed.
std::string SequenceNumber(std::string_view text) {
  std::string seq = TrimBlanks(text);
  if (!seq.empty() && seq.back() == '.') seq.pop_back();
  return seq;
}

std::int32_t LittleEndian32(const unsigned char* p) {
  // Built byte by byte, so the result is the same on any host byte order. The cast turns a set top
  // bit into a negative value.
  const std::uint32_t u = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                          std::uint32_t{p[3]} << 24;
  return static_cast<std::int32_t>(u);
}

std::string RecordPlace(std::size_t index) {
  // Index 1 gives "record 2 (bytes 244 to 487)".
  const std::size_t start = index * kRecordSize;
  return "record " + std::to_string(index + 1) + " (bytes " + std::to_string(start) + " to " +
         std::to_string(start + kRecordSize - 1) + ")";
}

// The nine texts of one record in the order of kSnapshotTextFields, or an
// error naming the first field whose length byte exceeds its capacity.
bool ReadTexts(std::string_view record, std::size_t index, std::array<std::string_view, 9>& texts,
               std::string& error) {
  for (std::size_t f = 0; f < Exchange::kSnapshotTextFields.size(); ++f) {
    const Exchange::SnapshotTextField& field = Exchange::kSnapshotTextFields[f];
    // The first byte of each field holds its text length, and the text follows that byte.
    const std::size_t length = static_cast<unsigned char>(record[field.offset]);
    if (length > field.capacity) {
      error = RecordPlace(index) + ": " + std::string(field.name) + " has the length byte " +
              std::to_string(length) + ", but holds at most " + std::to_string(field.capacity) + " characters";
      return false;
    }
    texts[f] = record.substr(field.offset + 1, length);
  }
  return true;
}

}  // namespace

ParseResult ParseSnapshot(std::string_view bytes) {
  ParseResult result;
  if (bytes.size() % kRecordSize != 0) {
    // A 500-byte file gives whole 2, so the message reports record 3 cut short after 12 bytes.
    const std::size_t whole = bytes.size() / kRecordSize;
    result.error = "the file is " + std::to_string(bytes.size()) + " bytes long, not a multiple of " +
                   std::to_string(kRecordSize) + ": " + RecordPlace(whole) + " is cut short after " +
                   std::to_string(bytes.size() % kRecordSize) + " bytes";
    return result;
  }
  // An empty file yields zero records and no error.
  const std::size_t count = bytes.size() / kRecordSize;
  result.entries.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view record = bytes.substr(i * kRecordSize, kRecordSize);
    std::array<std::string_view, 9> t;
    if (!ReadTexts(record, i, t, result.error)) {
      // There is no partial result: a fault discards the records already read.
      result.entries.clear();
      return result;
    }
    Entry e;
    // Fields 0, 1, 2 and 5 are trimmed; the session texts are kept byte for byte.
    e.seq = SequenceNumber(t[0]);
    e.core = TrimBlanks(t[1]);
    e.mask = TrimBlanks(t[2]);
    e.user = std::string(t[3]);
    e.client = std::string(t[4]);
    e.pid = TrimBlanks(t[5]);
    e.station = std::string(t[6]);
    e.state = std::string(t[7]);
    e.address = std::string(t[8]);
    const auto* counts = reinterpret_cast<const unsigned char*>(record.data()) + Exchange::kSnapshotCountsOffset;
    for (int c = 0; c < Exchange::kCoreSlots; ++c) e.counts[c] = LittleEndian32(counts + 4 * c);
    result.entries.push_back(std::move(e));
  }
  return result;
}

}  // namespace snapshot
