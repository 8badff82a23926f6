// The load scan: every 100 ms the service counts the running ntvdm.exe
// processes per core by their affinity masks, picks the least loaded core and
// keeps C:\Tmp\NextCPU.txt pointing at it. The same tick sweeps C:\Tmp\*.req,
// which is how the tool sees that the service runs, and carries a requested
// process snapshot.
//
// The decisions and the order of a tick's steps live here, over values and
// the small machine interface TTickSystem; Dravosk supplies the Win32 side.
// Plain C++ only: compiled natively for the unit tests as well.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SnapshotRecord.h"

// CoreLoad has one entry per bit of a 32-bit affinity mask.
inline constexpr int kMaxCores = 32;
// Each tick's least-loaded scan starts from this count: a core that already
// carries this many instances is passed over.
inline constexpr std::int32_t kLoadLimit = 1000;
// Every core index is counted, 30 included: leaving one out would make a
// machine with 31 or 32 cores keep choosing that core while it fills up.
inline constexpr std::uint32_t kAllCores = 0xFFFFFFFFu;
// The NTVDM host that Windows starts for each instance of the DOS application.
inline constexpr std::string_view kNtvdmName = "ntvdm.exe";

// What the service keeps from tick to tick. The start step sets the first
// group before the timer runs; after that only the ticks touch it, one at a
// time, on the main thread.
struct TTickState {
  // Set by the start step.
  bool SnapshotRequested = false;
  std::int32_t ProcessorCount = 0;
  std::uint32_t CountedCores = kAllCores;
  // The core of the last tick that completed the next-core step; -1 makes the
  // first tick after a start write the file.
  std::int32_t PreviousCore = -1;

  // Rebuilt by every tick.
  std::array<std::int32_t, kMaxCores> CoreLoad{};
  std::int32_t MinLoad = kLoadLimit;
  std::int32_t ChosenCore = 0;

  // Snapshot collection: the records held for C:\Tmp\Snapshot.res.
  std::int32_t SnapshotCount = 0;
  std::vector<Exchange::TSnapshotRecord> SnapshotRecords;
  // The window station of the process last described in a record.
  std::string LastWinStation;
  // Ticks in a row whose snapshot write failed (see Snapshot.h).
  int SnapshotFailedWrites = 0;
};

// The two fields of a process-list entry that the tick reads.
struct TProcessEntry {
  std::uint32_t ProcessId = 0;
  std::string_view ExeFile;  // the executable's file name, without path, up to its NUL
};

// An ntvdm.exe process as the per-process step counted it.
struct TCountedProcess {
  std::uint32_t ProcessId = 0;
  std::uint32_t Mask = 0;  // 0 when the process could not be opened or queried
  int Core = 0;
};

// The machine a tick works on, one operation each. Dravosk implements it with
// Win32 calls; the unit tests with a scripted process list and file system.
class TTickSystem {
 public:
  virtual ~TTickSystem() = default;
  // A file (not a directory) of that name exists.
  virtual bool FileExists(std::string_view path) = 0;
  virtual void DeleteFilesByMask(std::string_view directory, std::string_view mask) = 0;
  virtual bool IsOldSystem() = 0;
  // Hands every entry of the process list to each, in walk order. False when
  // not even the first entry could be read.
  virtual bool WalkProcesses(const std::function<void(const TProcessEntry&)>& each) = 0;
  // The process's affinity mask; 0 when it cannot be opened or queried.
  virtual std::uint32_t ProcessAffinityMask(std::uint32_t processId) = 0;
  virtual void WriteNextCoreFile(std::string_view text) = 0;
  virtual void WriteToLog(std::string_view message) = 0;
  // Describes a counted process for the snapshot being collected, with the
  // counts as they stand right after it was counted.
  virtual void AppendSnapshotRecord(TTickState& state, const TCountedProcess& process) = 0;
  // Writes the held records to the snapshot file. Throws when the file cannot
  // be written; the records stay held for the next tick's attempt.
  virtual void SaveSnapshot(TTickState& state) = 0;
};

// NUMBER_OF_PROCESSORS as the start step reads it: leading blanks, an
// optional sign, then decimal digits, or hexadecimal ones after "$" or "0x";
// nothing else, nothing after. Hexadecimal gives the 32-bit pattern
// ("$FFFFFFFF" is -1). nullopt for anything that is no such number.
std::optional<std::int32_t> StrToInt(std::string_view text);

// The number of cores the choice scans: ProcessorCount within 0..32.
int ScannedCores(std::int32_t processorCount);

// The name test of the per-process step: the name without leading and
// trailing blanks and control characters is exactly "ntvdm.exe".
bool IsNtvdm(std::string_view exeFile);

// The core index of a process mask: 0 for the mask 0, otherwise the integer
// nearest to log2(mask) ("F" gives 4, "FFFFFFFF" gives 32).
int CoreIndexOfProcessMask(std::uint32_t mask);

// A snapshot request was seen: collection starts afresh in this tick.
void NoteSnapshotRequest(TTickState& state);
// The snapshot was written: the held records go.
void ReleaseSnapshot(TTickState& state);

// Before the walk: MinLoad back to its limit and all 32 counts to zero.
void StartCount(TTickState& state);
// Counts one ntvdm.exe process with this mask; returns its core index. A core
// index of 32 (a mask spanning many cores) has no entry and is not counted.
int CountProcess(TTickState& state, std::uint32_t mask);
// The lowest-numbered core among the scanned ones with the smallest count
// below kLoadLimit; core 0 when there is none.
void ChooseLeastLoaded(TTickState& state);

// The per-process step for one entry of the walk.
void HandleProcessEntry(TTickState& state, TTickSystem& system, const TProcessEntry& entry);
// Counting and choice: resets the counts, walks the processes, chooses.
void CountAndChoose(TTickState& state, TTickSystem& system);
// One whole tick.
void RunTick(TTickState& state, TTickSystem& system);
