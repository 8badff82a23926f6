// The state of one run of the core picker tool. Everything starts empty or
// zero; each step of the run fills in what it finds out.
#pragma once

#include <cstdint>
#include <string>

struct RunState {
  std::int32_t ProcessorCount = 0;  // NUMBER_OF_PROCESSORS
  std::int32_t PrevCore = 0;        // core the previous next-core file names
  std::int32_t NextCore = 0;        // core the round robin chooses
  std::string FileValue;            // first line of the next-core file, then its value
  std::string CpuHex;               // the cpuHex value passed on or written
  std::string Notes;                // condition notes, each led by CR LF
  std::string SessionName;          // terminal-services session, lower case, trimmed
  std::string ClientName;           // client or computer name; names the tool log
  std::string LogDir;               // "Sys\Affinity\" or, outside the App directory, empty
  std::string ProbeFileName;        // this run's probe file
  bool ProbeNameFree = false;       // the drawn probe name was not in use
};

// The one run of this process.
extern RunState Run;
