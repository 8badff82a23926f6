#include "LoadScan.h"

#include "Exchange.h"
#include "ServiceTexts.h"
#include "Snapshot.h"

namespace {

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::optional<std::int32_t> StrToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i == text.size()) return std::nullopt;

  // Decimal allows up to 2^31 (for -2147483648); hexadecimal any 32-bit pattern.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : 0x80000000ull;
  std::uint64_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], hex);
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
    if (value > limit) return std::nullopt;
  }
  if (!hex && !negative && value > 0x7FFFFFFFull) return std::nullopt;
  std::uint32_t bits = static_cast<std::uint32_t>(value);
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

int ScannedCores(std::int32_t processorCount) {
  if (processorCount < 0) return 0;
  return processorCount > kMaxCores ? kMaxCores : processorCount;
}

bool IsNtvdm(std::string_view exeFile) {
  while (!exeFile.empty() && IsBlankOrControl(exeFile.front())) exeFile.remove_prefix(1);
  while (!exeFile.empty() && IsBlankOrControl(exeFile.back())) exeFile.remove_suffix(1);
  return exeFile == kNtvdmName;
}

int CoreIndexOfProcessMask(std::uint32_t mask) { return mask == 0 ? 0 : Exchange::CoreIndexOfMask(mask); }

void NoteSnapshotRequest(TTickState& state) {
  // Records still held from a request whose file was never written go: the
  // new snapshot starts empty.
  state.SnapshotCount = 0;
  state.SnapshotRecords.clear();
  state.SnapshotFailedWrites = 0;
  state.SnapshotRequested = true;
}

void ReleaseSnapshot(TTickState& state) {
  state.SnapshotRecords.clear();
  state.SnapshotFailedWrites = 0;
  state.SnapshotRequested = false;
}

void StartCount(TTickState& state) {
  state.MinLoad = kLoadLimit;
  // All 32, not only the scanned ones: counts of cores beyond the processor
  // count take no part in the choice, and must not grow from tick to tick.
  state.CoreLoad.fill(0);
}

int CountProcess(TTickState& state, std::uint32_t mask) {
  const int core = CoreIndexOfProcessMask(mask);
  if (core < kMaxCores && ((state.CountedCores >> core) & 1u) != 0) ++state.CoreLoad[static_cast<std::size_t>(core)];
  return core;
}

void ChooseLeastLoaded(TTickState& state) {
  state.ChosenCore = 0;
  const int scanned = ScannedCores(state.ProcessorCount);
  for (int core = 0; core < scanned; ++core) {
    // Strictly less: of equally loaded cores the lowest-numbered one stays.
    const std::int32_t load = state.CoreLoad[static_cast<std::size_t>(core)];
    if (load < state.MinLoad) {
      state.MinLoad = load;
      state.ChosenCore = core;
    }
  }
}

void HandleProcessEntry(TTickState& state, TTickSystem& system, const TProcessEntry& entry) {
  // Only the NTVDM hosts are opened; every other process costs a name test.
  if (!IsNtvdm(entry.ExeFile)) return;
  const std::uint32_t mask = system.ProcessAffinityMask(entry.ProcessId);
  const int core = CountProcess(state, mask);
  if (state.SnapshotRequested) system.AppendSnapshotRecord(state, TCountedProcess{entry.ProcessId, mask, core});
}

void CountAndChoose(TTickState& state, TTickSystem& system) {
  StartCount(state);
  const bool walked =
      system.WalkProcesses([&](const TProcessEntry& entry) { HandleProcessEntry(state, system, entry); });
  // With no process list the counts stay zero and core 0 is chosen; the log
  // gets a line for every tick while that lasts.
  if (!walked) system.WriteToLog(ServiceTexts::kMsgWalkFailed);
  ChooseLeastLoaded(state);
}

void RunTick(TTickState& state, TTickSystem& system) {
  // 1. A snapshot request is noted before the sweep deletes its file.
  if (system.FileExists(Exchange::kSnapshotRequestFile)) NoteSnapshotRequest(state);

  // 2. Deleting every request file is the whole answer to the tool's probe.
  system.DeleteFilesByMask(Exchange::kTmpDir, Exchange::kRequestMask);

  // 3. Old systems are not counted; they only get the fallback file, and
  //    only when there is no next-core file at all.
  if (system.IsOldSystem()) {
    if (!system.FileExists(Exchange::kNextCoreFile)) system.WriteNextCoreFile(Exchange::ServiceFallbackText());
    return;
  }

  // 4. Count the NTVDM hosts per core and choose the least loaded core.
  CountAndChoose(state, system);

  // 5. A snapshot collected in this walk is written before the next-core
  //    file. A failed write throws out of the tick here, so the next-core
  //    step waits for a tick whose snapshot was written.
  if (state.SnapshotRequested) {
    SaveHeldSnapshot(state, system);
    ReleaseSnapshot(state);
  }

  // 6. The next-core file is rewritten only when the choice changed or the
  //    file is gone; a steady load causes no writes, and a file rewritten by
  //    someone else keeps its content until then.
  if (state.ChosenCore != state.PreviousCore || !system.FileExists(Exchange::kNextCoreFile)) {
    system.WriteNextCoreFile(Exchange::ServiceCoreText(state.ChosenCore));
  }

  // 7. A failed write is not retried until the choice changes or the file
  //    disappears: the failure is in the log already.
  state.PreviousCore = state.ChosenCore;
}
