// A machine for the tick with a scripted process list and a file system of
// names: it records every call in order, so tests can check both what a tick
// decided and the order of its steps.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "Exchange.h"
#include "LoadScan.h"

struct TFakeProcess {
  std::string name;
  std::uint32_t pid = 0;
  // nullopt: the process cannot be opened or queried (it ended meanwhile).
  std::optional<std::uint32_t> mask;
};

class TFakeTickSystem : public TTickSystem {
 public:
  std::vector<TFakeProcess> processes;
  bool walkFails = false;
  bool oldSystem = false;
  // Existing files, by full name.
  std::set<std::string> files;
  // When false, a write of the next-core file fails and leaves the file as it was.
  bool nextCoreWritable = true;
  // When set, SaveSnapshot throws this message.
  std::optional<std::string> saveFailure;

  // What happened, in order: "exists <path>", "sweep <dir>\<mask>",
  // "walk", "open <pid>", "write <text>", "log <message>",
  // "append <pid> <mask> <core>", "save <count>".
  std::vector<std::string> journal;
  std::vector<std::string> nextCoreWrites;
  std::vector<std::string> logMessages;
  // CoreLoad as it stood at each append.
  std::vector<std::array<std::int32_t, kMaxCores>> appendedCounts;

  // Ntvdm stand-ins for a list of masks: pids 100, 101, ...
  void AddNtvdms(const std::vector<std::uint32_t>& masks) {
    for (std::uint32_t mask : masks) {
      processes.push_back({std::string(kNtvdmName), static_cast<std::uint32_t>(100 + processes.size()), mask});
    }
  }
  bool Has(const std::string& path) const { return files.count(path) != 0; }

  bool FileExists(std::string_view path) override {
    journal.push_back("exists " + std::string(path));
    return Has(std::string(path));
  }
  void DeleteFilesByMask(std::string_view directory, std::string_view mask) override {
    journal.push_back("sweep " + std::string(directory) + "\\" + std::string(mask));
    const std::string prefix = std::string(directory) + "\\";
    for (auto it = files.begin(); it != files.end();) {
      const bool request = it->rfind(prefix, 0) == 0 && it->size() > 4 && it->substr(it->size() - 4) == ".req" &&
                           it->find('\\', prefix.size()) == std::string::npos;
      it = request ? files.erase(it) : std::next(it);
    }
  }
  bool IsOldSystem() override { return oldSystem; }
  bool WalkProcesses(const std::function<void(const TProcessEntry&)>& each) override {
    journal.push_back("walk");
    if (walkFails) return false;
    for (const TFakeProcess& p : processes) each(TProcessEntry{p.pid, p.name});
    return true;
  }
  std::uint32_t ProcessAffinityMask(std::uint32_t processId) override {
    journal.push_back("open " + std::to_string(processId));
    for (const TFakeProcess& p : processes) {
      if (p.pid == processId) return p.mask.value_or(0);
    }
    return 0;
  }
  void WriteNextCoreFile(std::string_view text) override {
    journal.push_back("write " + std::string(text));
    nextCoreWrites.emplace_back(text);
    if (nextCoreWritable) files.insert(std::string(Exchange::kNextCoreFile));
  }
  void WriteToLog(std::string_view message) override {
    journal.push_back("log " + std::string(message));
    logMessages.emplace_back(message);
  }
  void AppendSnapshotRecord(TTickState& state, const TCountedProcess& process) override {
    journal.push_back("append " + std::to_string(process.ProcessId) + " " + std::to_string(process.Mask) + " " +
                      std::to_string(process.Core));
    appendedCounts.push_back(state.CoreLoad);
    ++state.SnapshotCount;
  }
  void SaveSnapshot(TTickState& state) override {
    journal.push_back("save " + std::to_string(state.SnapshotCount));
    if (saveFailure) throw std::runtime_error(*saveFailure);
  }
};
