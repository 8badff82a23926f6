// Snapshot records built byte by byte from the published layout, without
// the record type: what an outside reader of Snapshot.res relies on.
#pragma once

#include <cstdint>
#include <string>

namespace fixture {

inline constexpr std::size_t kRecordSize = 244;

// Writes a short string at offset: the length byte, then the characters.
// The rest of the field stays as it was (zero in a fresh record).
inline void PutText(std::string& record, std::size_t offset, const std::string& text) {
  record[offset] = static_cast<char>(text.size());
  record.replace(offset + 1, text.size(), text);
}

inline void PutCount(std::string& record, int core, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int b = 0; b < 4; ++b) record[116 + 4 * core + b] = static_cast<char>((u >> (8 * b)) & 0xFF);
}

struct Texts {
  std::string seq, core, mask, user, client, pid, station, state, address;
};

// A whole record with the texts stored as given (already padded where the
// service pads) at the offsets 0, 8, 20, 30, 46, 62, 72, 84, 97.
inline std::string Record(const Texts& t) {
  std::string r(kRecordSize, '\0');
  PutText(r, 0, t.seq);
  PutText(r, 8, t.core);
  PutText(r, 20, t.mask);
  PutText(r, 30, t.user);
  PutText(r, 46, t.client);
  PutText(r, 62, t.pid);
  PutText(r, 72, t.station);
  PutText(r, 84, t.state);
  PutText(r, 97, t.address);
  return r;
}

}  // namespace fixture
