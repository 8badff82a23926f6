// The process snapshot: on request, one record per ntvdm.exe process of the
// tick's walk, held in the tick's state until SaveSnapshot has written them
// to C:\Tmp\Snapshot.res.
//
// Plain C++: the record fill and the bookkeeping over the tick's state are
// unit-tested natively; Dravosk asks the session queries and KVTUtils writes
// the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "LoadScan.h"
#include "SnapshotRecord.h"

// The answers of the five session queries for one process; empty where a
// query failed.
struct TSessionAnswers {
  std::string UserName;
  std::string WinStationName;
  std::string ClientName;  // not asked for a process on the console
  std::string ConnectState;
  std::string ClientAddress;
};

// True when the window station is the console's: "console" in any case of
// its ASCII letters. A console process has no remote client of its own.
bool IsConsoleStation(std::string_view winStationName);

// The record of one process: the sequence number, core, mask and process id
// right-aligned in their fields, the session texts cut to theirs, and the
// per-core counts as they stand. On the console the computer name (the
// service's own COMPUTERNAME) stands in for the client name.
Exchange::TSnapshotRecord FillSnapshotRecord(std::int32_t sequence, const TCountedProcess& process,
                                             const Exchange::TCoreCounts& counts, const TSessionAnswers& session,
                                             std::string_view computerName);

// Appends the record of a process that the walk has just counted: the next
// sequence number, CoreLoad as it stands now; LastWinStation follows it.
void AddSnapshotRecord(TTickState& state, const TCountedProcess& process, const TSessionAnswers& session,
                       std::string_view computerName);

// While the snapshot file cannot be written the records of every walk pile
// up; after this many ticks in a row whose write failed the request is
// given up.
inline constexpr int kSnapshotWriteAttempts = 10;

// Step 8 of the tick: writes the held records. When the write fails, the
// error goes on out of the tick (the next-core step waits for a tick whose
// snapshot was written) and the records stay for the next tick's attempt,
// unless that was the last attempt: then the request and its records go.
void SaveHeldSnapshot(TTickState& state, TTickSystem& system);

// The message of a failed snapshot write, for the event log.
std::string SnapshotWriteFailedText(std::uint32_t error);
