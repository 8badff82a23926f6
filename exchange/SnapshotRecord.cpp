#include "SnapshotRecord.h"

#include <cstdio>

namespace Exchange {

namespace {

// The text right-aligned with blanks in width characters; a longer text
// keeps its first width characters, so the field is always exactly full.
std::string RightAligned(std::string text, std::size_t width) {
  if (text.size() >= width) return text.substr(0, width);
  return std::string(width - text.size(), ' ') + text;
}

std::string HexAtLeast4(std::uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(value));
  return buf;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool IsConsoleStation(std::string_view winStationName) {
  constexpr std::string_view kConsole = "console";
  if (winStationName.size() != kConsole.size()) return false;
  for (std::size_t i = 0; i < kConsole.size(); ++i) {
    if (AsciiLower(winStationName[i]) != kConsole[i]) return false;
  }
  return true;
}

TSnapshotRecord FillSnapshotRecord(const SnapshotProcess& process, const SessionAnswers& session,
                                   std::string_view computerName) {
  TSnapshotRecord record{};
  record.SeqText.Assign(RightAligned(std::to_string(process.sequence) + ". ", record.SeqText.kCapacity));
  record.CoreText.Assign(RightAligned(std::to_string(process.core), record.CoreText.kCapacity));
  record.MaskText.Assign(RightAligned(HexAtLeast4(process.mask), record.MaskText.kCapacity));
  record.UserName.Assign(session.userName);
  // A console process has no remote client: the machine itself is its client.
  record.ClientName.Assign(IsConsoleStation(session.winStationName) ? computerName : session.clientName);
  record.PidText.Assign(RightAligned(std::to_string(process.pid), record.PidText.kCapacity));
  record.WinStationName.Assign(session.winStationName);
  record.ConnectState.Assign(session.connectState);
  record.ClientAddress.Assign(session.clientAddress);
  for (int i = 0; i < kCoreSlots; ++i) record.Counts[i] = process.counts[i];
  return record;
}

}  // namespace Exchange
