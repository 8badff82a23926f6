// The three ways the reader prints a snapshot: an aligned table for people,
// CSV and JSON for scripts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "SnapshotFile.h"

namespace snapshot {

// Seq, core, mask, pid, the five session texts, and the per-core counts up
// to the highest index that is non-zero in any record (core 0 at least).
// Control characters of the file's texts are shown as '?'.
std::string FormatTable(const std::vector<Entry>& entries);

// A header line, then one line per record with all 32 counts.
std::string FormatCsv(const std::vector<Entry>& entries);

// The record texts are 8-bit text in the writer's ANSI code page; JSON is
// UTF-8, so each text goes through a converter first.
using ToUtf8 = std::string (*)(std::string_view text);
// The plain fallback: every byte read as ISO 8859-1.
std::string Latin1ToUtf8(std::string_view text);

// An array of objects, one per record, with all 32 counts.
std::string FormatJson(const std::vector<Entry>& entries, ToUtf8 toUtf8 = Latin1ToUtf8);

}  // namespace snapshot
