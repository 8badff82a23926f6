// Reading C:\Tmp\Snapshot.res: 244-byte records back to back, no header.
// The bytes come from outside this program, so every length byte is checked
// against its field before a text is taken from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "SnapshotRecord.h"

namespace snapshot {

// One record with its texts as an administrator reads them: the padding of
// the right-aligned fields removed, the sequence number without its ". ".
struct Entry {
  std::string seq;
  std::string core;
  std::string mask;
  std::string user;
  std::string client;
  std::string pid;
  std::string station;
  std::string state;
  std::string address;
  Exchange::TCoreCounts counts{};
};

struct ParseResult {
  std::vector<Entry> entries;
  std::string error;  // empty when the whole file was read
  bool ok() const { return error.empty(); }
};

// All records of a snapshot file, or the first fault found, naming the
// record (counted from 1) and where it lies.
ParseResult ParseSnapshot(std::string_view bytes);

}  // namespace snapshot
