// The cost of the service's tick next to a bare walk of the process list, on
// the same machine in the same run: median microseconds over many rounds,
// with no and with 50 stand-in ntvdm.exe processes, and the process list
// taken with the process flag alone and with all four flags.
//
// The tick here is the walk-and-choose part that runs every 100 ms: reset
// the counts, walk the processes, open and query every ntvdm.exe, choose.
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <vector>

#include "Dravosk.h"
#include "LoadScan.h"
#include "ServiceScene.h"

namespace {

constexpr int kRounds = 300;
constexpr int kStandIns = 50;

double Microseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  return static_cast<double>(to.QuadPart - from.QuadPart) * 1e6 / frequency;
}

double Median(std::vector<double> samples) {
  const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::nth_element(samples.begin(), middle, samples.end());
  return *middle;
}

// Median microseconds of one call of each piece of work over kRounds rounds.
// The pieces take turns within each round, so a change of load on the
// machine falls on all of them alike.
std::vector<double> MedianMicroseconds(const std::vector<std::function<void()>>& works) {
  for (const auto& work : works) work();  // warm up
  std::vector<std::vector<double>> samples(works.size());
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < works.size(); ++i) {
      LARGE_INTEGER from;
      LARGE_INTEGER to;
      QueryPerformanceCounter(&from);
      works[i]();
      QueryPerformanceCounter(&to);
      samples[i].push_back(Microseconds(from, to));
    }
  }
  std::vector<double> medians;
  for (const auto& s : samples) medians.push_back(Median(s));
  return medians;
}

// The bare enumeration: snapshot, Process32First/Next, close. Returns the
// number of entries so the walk cannot be optimised away.
int BareWalk(DWORD flags) {
  HANDLE snapshot = CreateToolhelp32Snapshot(flags, 0);
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  if (Process32First(snapshot, &entry)) {
    do ++count;
    while (Process32Next(snapshot, &entry));
  }
  if (snapshot != INVALID_HANDLE_VALUE) CloseHandle(snapshot);
  return count;
}

// The service's tick machine with the list taken by all four flags.
class TSnapAllTickSystem final : public TTickSystem {
 public:
  bool FileExists(std::string_view path) override { return win32_.FileExists(path); }
  void DeleteFilesByMask(std::string_view directory, std::string_view mask) override {
    win32_.DeleteFilesByMask(directory, mask);
  }
  bool IsOldSystem() override { return win32_.IsOldSystem(); }
  bool WalkProcesses(const std::function<void(const TProcessEntry&)>& each) override {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPALL, 0);
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    const bool walked = Process32First(snapshot, &entry) != FALSE;
    if (walked) {
      do each(TProcessEntry{entry.th32ProcessID, std::string_view(entry.szExeFile, strnlen(entry.szExeFile, MAX_PATH))});
      while (Process32Next(snapshot, &entry));
    }
    if (snapshot != INVALID_HANDLE_VALUE) CloseHandle(snapshot);
    return walked;
  }
  std::uint32_t ProcessAffinityMask(std::uint32_t processId) override { return win32_.ProcessAffinityMask(processId); }
  void WriteNextCoreFile(std::string_view text) override { win32_.WriteNextCoreFile(text); }
  void WriteToLog(std::string_view message) override { win32_.WriteToLog(message); }
  void AppendSnapshotRecord(TTickState& state, const TCountedProcess& process) override {
    win32_.AppendSnapshotRecord(state, process);
  }
  void SaveSnapshot(TTickState& state) override { win32_.SaveSnapshot(state); }

 private:
  TWin32TickSystem win32_;
};

void Measure(const char* scene, int expectedNtvdms) {
  TTickState state;
  state.ProcessorCount = 2;
  TWin32TickSystem processOnly;
  TSnapAllTickSystem allFlags;

  const std::vector<double> medians = MedianMicroseconds({
      [] { BareWalk(TH32CS_SNAPPROCESS); },
      [&] { CountAndChoose(state, processOnly); },
      [] { BareWalk(TH32CS_SNAPALL); },
      [&] { CountAndChoose(state, allFlags); },
  });
  const double bareProcess = medians[0];
  const double tickProcess = medians[1];
  const double bareAll = medians[2];
  const double tickAll = medians[3];
  const int counted = state.CoreLoad[0] + state.CoreLoad[1];

  std::printf("%s (%d processes in the list, %d ntvdm.exe counted%s)\n", scene, BareWalk(TH32CS_SNAPPROCESS), counted,
              counted == expectedNtvdms ? "" : " - UNEXPECTED");
  std::printf("  %-34s %10s %10s %8s\n", "median microseconds", "bare walk", "tick", "ratio");
  std::printf("  %-34s %10.1f %10.1f %8.2f\n", "TH32CS_SNAPPROCESS (the service)", bareProcess, tickProcess,
              tickProcess / bareProcess);
  std::printf("  %-34s %10.1f %10.1f %8.2f\n", "TH32CS_SNAPALL", bareAll, tickAll, tickAll / bareAll);
}

}  // namespace

int main() {
  std::printf("Tick cost against a bare process walk, %d rounds each\n\n", kRounds);
  Measure("No ntvdm.exe", 0);

  std::vector<harness::StandIn> standIns;
  for (int i = 0; i < kStandIns; ++i) {
    // Wine now and then fails a process start on a busy machine; try again.
    for (int attempt = 1;; ++attempt) {
      try {
        standIns.push_back(harness::StandIn::Start(i % 2 == 0 ? 0x1 : 0x2));
        break;
      } catch (const std::exception& error) {
        if (attempt == 5) {
          std::printf("%s\n", error.what());
          return 1;
        }
        Sleep(500);
      }
    }
  }
  std::printf("\n");
  Measure("50 stand-in ntvdm.exe, on cores 0 and 1", kStandIns);
  return 0;
}
