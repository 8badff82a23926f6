// Times whole runs of Mirtavel.exe, started as Start.bat starts it, against
// a program that only sleeps the 400 ms the probe must wait. Two phases: no
// service (the tool deletes its probe and writes the round robin's file),
// and a service sweeping C:\Tmp (the tool passes the choice on). Baseline
// runs are interleaved with the tool's so both see the same load.
//
//   tool_bench.exe [runs]
#include "Harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Now() {
  LARGE_INTEGER counter;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Wall time in ms from process creation to its end, output discarded.
double TimedRun(const std::string& exe, const std::string& cwd) {
  std::string commandLine = "\"" + exe + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const double start = Now();
  if (!CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(), &si, &pi)) {
    std::fprintf(stderr, "cannot start %s: error %lu\n", exe.c_str(), GetLastError());
    std::exit(2);
  }
  harness::Handle process(pi.hProcess);
  harness::Handle thread(pi.hThread);
  WaitForSingleObject(process.get(), INFINITE);
  return Now() - start;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Phase {
  std::vector<double> tool;
  std::vector<double> baseline;
};

Phase RunPhase(int runs, const std::string& appDir) {
  Phase phase;
  const std::string tool = harness::BinFile("Mirtavel.exe");
  const std::string baseline = harness::BinFile("sleep400.exe");
  for (int i = 0; i < runs; ++i) {
    phase.baseline.push_back(TimedRun(baseline, appDir));
    phase.tool.push_back(TimedRun(tool, appDir));
  }
  return phase;
}

void Print(const char* what, const std::vector<double>& tool, const std::vector<double>& baseline) {
  const double t = Median(tool);
  const double b = Median(baseline);
  std::printf("  %-36s tool %7.1f ms   baseline %7.1f ms   ratio %.3f\n", what, t, b, t / b);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  harness::ResetTmp();
  const std::string appDir = harness::ScratchDir("BenchApp");
  harness::WriteBytes(appDir + "\\app.exe", "MZ");
  harness::MakeDirs(appDir + "\\Sys\\Affinity");

  TimedRun(harness::BinFile("Mirtavel.exe"), appDir);  // warm the file cache
  const Phase alone = RunPhase(runs, appDir);
  Phase served;
  {
    harness::Sweeper service;
    served = RunPhase(runs, appDir);
  }
  const std::vector<std::string> logs = harness::ListDir(appDir + "\\Sys\\Affinity");

  std::printf("Median wall time of %d runs each, started by a Windows parent:\n", runs);
  Print("no service (round robin, writes)", alone.tool, alone.baseline);
  Print("service sweeping (passes its choice)", served.tool, served.baseline);
  if (!logs.empty()) std::printf("  note: the tool logged something (%s); the figures include that\n", logs[0].c_str());
  harness::RemoveTree(appDir);
  return 0;
}
