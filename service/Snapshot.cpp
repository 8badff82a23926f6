/*
 * Builds the text records of the process snapshot and keeps the tick state's snapshot bookkeeping.
 * AddSnapshotRecord gives each record the next sequence number and the current CoreLoad.
 * SaveHeldSnapshot writes the held records through the system, counts failed writes and drops the
 * request after kSnapshotWriteAttempts failures in a row.
 */
#include "Snapshot.h"

#include <cstdio>

#include "Exchange.h"
#include "KVTUtils.h"

namespace {

// ASCII only and independent of the locale, so other letters are compared as they stand.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The mask in upper-case hexadecimal with at least 4 digits: 0000, 000F,
// 80000000.
std::string MaskHex(std::uint32_t mask) {
  char text[16];
  // %04X pads to four digits but widens as needed: 0xF gives "000F", 0x80000000 gives "80000000".
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(mask));
  return text;
}

// The number fields are right-aligned with blanks over their whole capacity.
template <std::size_t N>
void AssignRightAligned(Exchange::TShortString<N>& field, const std::string& text) {
  // The field's capacity N is the padding width.
  field.Assign(PadLeft(text, static_cast<std::uint8_t>(N), ' '));
}

}  // namespace

bool IsConsoleStation(std::string_view winStationName) {
  constexpr std::string_view kConsole = "console";
  // Different lengths can never match, which also keeps the index inside the name.
  if (winStationName.size() != kConsole.size()) return false;
  for (std::size_t i = 0; i < kConsole.size(); ++i) {
    if (AsciiLower(winStationName[i]) != kConsole[i]) return false;
  }
  return true;
}

Exchange::TSnapshotRecord FillSnapshotRecord(std::int32_t sequence, const TCountedProcess& process,
                                             const Exchange::TCoreCounts& counts, const TSessionAnswers& session,
                                             std::string_view computerName) {
  Exchange::TSnapshotRecord r{};
  // Sequence 3 becomes "3. " before padding.
  AssignRightAligned(r.SeqText, std::to_string(sequence) + ". ");
  AssignRightAligned(r.CoreText, std::to_string(process.Core));
  AssignRightAligned(r.MaskText, MaskHex(process.Mask));
  r.UserName.Assign(session.UserName);
  // Console processes have no remote client, so the computer name fills the client field.
  r.ClientName.Assign(IsConsoleStation(session.WinStationName) ? computerName : session.ClientName);
  AssignRightAligned(r.PidText, std::to_string(process.ProcessId));
  r.WinStationName.Assign(session.WinStationName);
  r.ConnectState.Assign(session.ConnectState);
  r.ClientAddress.Assign(session.ClientAddress);
  for (std::size_t i = 0; i < counts.size(); ++i) r.Counts[i] = counts[i];
  return r;
}

void AddSnapshotRecord(TTickState& state, const TCountedProcess& process, const TSessionAnswers& session,
                       std::string_view computerName) {
  // The count goes up before use, so the first record of a snapshot carries 1.
  ++state.SnapshotCount;
  state.SnapshotRecords.push_back(
      FillSnapshotRecord(state.SnapshotCount, process, state.CoreLoad, session, computerName));
  state.LastWinStation = session.WinStationName;
}

void SaveHeldSnapshot(TTickState& state, TTickSystem& system) {
  try {
    system.SaveSnapshot(state);
  } catch (...) {
    // Nine failures in a row keep the records; the tenth clears them, the request and the counter.
    if (++state.SnapshotFailedWrites >= kSnapshotWriteAttempts) {
      state.SnapshotRequested = false;
      state.SnapshotRecords.clear();
      state.SnapshotFailedWrites = 0;
    }
    // The error still leaves the tick, also on the last attempt, so the caller sees every failed
    // write.
    throw;
  }
}

std::string SnapshotWriteFailedText(std::uint32_t error) {
  // For error 5 the text ends in ": I/O error 5".
  return "Cannot write " + std::string(Exchange::kSnapshotFile) + ": I/O error " + std::to_string(error);
}
