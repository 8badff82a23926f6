/*
 * Renders parsed entries as a table, CSV or JSON, each walking kTexts for the nine texts and their
 * order. The table first gathers every cell into Column values. It sizes each column to its widest
 * cell or title, then writes lines padded to those widths. Texts from the file go through
 * Printable for the table and CSV, and through the caller's ToUtf8 plus JSON escaping for JSON.
 */
#include "SnapshotFormat.h"

#include <algorithm>
#include <cstdio>

namespace snapshot {

namespace {

// A file in C:\Tmp can be written by anyone: keep its bytes from steering
// the terminal or breaking lines.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are kept; only C0 controls and DEL become '?'.
    if (u < 0x20 || u == 0x7F) c = '?';
  }
  return out;
}

struct Column {
  std::string title;
  bool rightAligned;
  std::vector<std::string> cells;
  std::size_t width = 0;
};

int HighestBusyCore(const std::vector<Entry>& entries) {
  int highest = 0;
  for (const Entry& e : entries) {
    // Only indices above the current highest are scanned, from the top down, so each record stops
    // at its first non-zero count. Counts that are non-zero at index 3 in one record and at index
    // 5 in another give 5.
    for (int c = Exchange::kCoreSlots - 1; c > highest; --c) {
      if (e.counts[c] != 0) {
        highest = c;
        break;
      }
    }
  }
  return highest;
}

std::string CsvField(std::string_view text) {
  std::string field = Printable(text);
  // Printable has already replaced line breaks, so only a comma or a quote needs quoting; a"b
  // becomes "a""b".
  if (field.find_first_of(",\"") == std::string::npos) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string JsonString(std::string_view text, ToUtf8 toUtf8) {
  std::string out = "\"";
  for (char c : toUtf8(text)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", unsigned{u});
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The nine texts of a record: their names in CSV and JSON, their titles in
// the table, where numbers are right-aligned.
struct NamedText {
  const char* name;
  const char* title;
  bool rightAligned;
  const std::string Entry::*text;
};
constexpr NamedText kTexts[] = {
    {"seq", "Seq", true, &Entry::seq},
    {"core", "Core", true, &Entry::core},
    {"mask", "Mask", true, &Entry::mask},
    {"pid", "PID", true, &Entry::pid},
    {"user", "User", false, &Entry::user},
    {"client", "Client", false, &Entry::client},
    {"station", "Station", false, &Entry::station},
    {"state", "State", false, &Entry::state},
    {"address", "Address", false, &Entry::address},
};

}  // namespace

std::string FormatTable(const std::vector<Entry>& entries) {
  if (entries.empty()) return "No ntvdm.exe processes in this snapshot.\n";
  std::vector<Column> columns;
  for (const NamedText& t : kTexts) columns.push_back({t.title, t.rightAligned, {}});
  const int highest = HighestBusyCore(entries);
  for (int c = 0; c <= highest; ++c) columns.push_back({"C" + std::to_string(c), true, {}});
  for (const Entry& e : entries) {
    std::size_t i = 0;
    // Cells are pushed in the order the columns were made: the nine texts first, then counts 0 to
    // highest.
    for (const NamedText& t : kTexts) columns[i++].cells.push_back(Printable(e.*t.text));
    for (int c = 0; c <= highest; ++c) columns[i++].cells.push_back(std::to_string(e.counts[c]));
  }
  for (Column& col : columns) {
    col.width = col.title.size();
    for (const std::string& cell : col.cells) col.width = std::max(col.width, cell.size());
  }
  auto line = [&](auto cellOf) {
    std::string out;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const Column& col = columns[i];
      const std::string& cell = cellOf(col);
      // This cannot underflow, because each width is at least the size of every cell and of the
      // title.
      const std::string pad(col.width - cell.size(), ' ');
      if (i > 0) out += "  ";
      out += col.rightAligned ? pad + cell : cell + pad;
    }
    // Trailing blanks are dropped, so a short cell in the last column leaves no padding.
    out.erase(out.find_last_not_of(' ') + 1);
    return out + "\n";
  };
  std::string table = line([](const Column& col) -> const std::string& { return col.title; });
  for (std::size_t row = 0; row < entries.size(); ++row) {
    table += line([row](const Column& col) -> const std::string& { return col.cells[row]; });
  }
  return table;
}

std::string FormatCsv(const std::vector<Entry>& entries) {
  std::string out;
  for (const NamedText& t : kTexts) out += std::string(out.empty() ? "" : ",") + t.name;
  for (int c = 0; c < Exchange::kCoreSlots; ++c) out += ",count" + std::to_string(c);
  out += "\n";
  for (const Entry& e : entries) {
    std::string row;
    for (const NamedText& t : kTexts) row += std::string(row.empty() ? "" : ",") + CsvField(e.*t.text);
    for (int c = 0; c < Exchange::kCoreSlots; ++c) row += "," + std::to_string(e.counts[c]);
    out += row + "\n";
  }
  return out;
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out += c;
    } else {
      // This gives two-byte UTF-8: 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::string FormatJson(const std::vector<Entry>& entries, ToUtf8 toUtf8) {
  if (entries.empty()) return "[]\n";
  std::string out = "[\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    out += "  {";
    // The names are plain ASCII, so Latin1ToUtf8 leaves them unchanged. Every text ends with ", "
    // because the counts always come last.
    for (const NamedText& t : kTexts) out += JsonString(t.name, Latin1ToUtf8) + ": " + JsonString(e.*t.text, toUtf8) + ", ";
    out += "\"counts\": [";
    for (int c = 0; c < Exchange::kCoreSlots; ++c) out += (c ? ", " : "") + std::to_string(e.counts[c]);
    out += "]}";
    out += i + 1 < entries.size() ? ",\n" : "\n";
  }
  return out + "]\n";
}

}  // namespace snapshot
