// The reader's command line:
//   snapshot [--csv | --json] [FILE]
//   snapshot [--csv | --json] --request
#pragma once

#include <string>
#include <vector>

namespace snapshot {

enum class Output { Table, Csv, Json };

struct Arguments {
  Output output = Output::Table;
  bool request = false;  // ask the running service for a new snapshot first
  bool help = false;
  std::string file;      // the snapshot file to read
  std::string error;     // a usage error; empty when the line was understood
};

// args without the program name. defaultFile is read when no FILE is given;
// when it is empty, FILE (or --request) is required.
Arguments ParseArguments(const std::vector<std::string>& args, const std::string& defaultFile);

extern const char* const kUsage;

}  // namespace snapshot
