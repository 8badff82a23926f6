/*
 * Turns the reader's arguments into an Arguments value. The loop records options and at most one
 * FILE, and it stops at the first usage error; the checks after the loop settle which file is
 * read.
 */
#include "SnapshotArgs.h"

namespace snapshot {

const char* const kUsage =
    "Usage: snapshot [--csv | --json] [FILE]\n"
    "       snapshot [--csv | --json] --request\n"
    "\n"
    "Prints the process snapshot written by the service Dravonel: one line per\n"
    "ntvdm.exe process with its core, mask, process id, session and the\n"
    "per-core counts as they stood when it was counted.\n"
    "\n"
    "  FILE       the snapshot file (default C:\\Tmp\\Snapshot.res on Windows)\n"
    "  --request  ask the running service for a new snapshot, wait for it, print it\n"
    "  --csv      comma-separated values with a header line, all 32 counts\n"
    "  --json     a JSON array of records, all 32 counts\n"
    "  --help     this text\n";

Arguments ParseArguments(const std::vector<std::string>& args, const std::string& defaultFile) {
  Arguments a;
  bool formatChosen = false;
  // Repeating the same format is allowed; only choosing both formats is an error.
  auto chooseFormat = [&](Output output) {
    if (formatChosen && a.output != output) a.error = "choose one of --csv and --json, not both";
    formatChosen = true;
    a.output = output;
  };
  for (const std::string& arg : args) {
    if (arg == "--csv") {
      chooseFormat(Output::Csv);
    } else if (arg == "--json") {
      chooseFormat(Output::Json);
    } else if (arg == "--request") {
      a.request = true;
    } else if (arg == "--help" || arg == "-h" || arg == "/?") {
      a.help = true;
    } else if (!arg.empty() && arg[0] == '-') {
      a.error = "unknown option " + arg;
    } else if (!a.file.empty()) {
      a.error = "more than one file given";
    } else {
      a.file = arg;
    }
    if (!a.error.empty()) return a;
  }
  // Help skips the file checks. main also tests help before it tests error, so "--help --bogus"
  // still prints the usage.
  if (a.help) return a;
  if (a.request && !a.file.empty()) {
    a.error = "--request reads the service's own snapshot file; give no FILE with it";
  } else if (a.request && defaultFile.empty()) {
    a.error = "--request works only on Windows, beside the running service";
  } else if (a.request) {
    // --request reads the default file, the file the service writes.
    a.file = defaultFile;
  } else if (a.file.empty()) {
    // Without a default file, as off Windows, a FILE is required.
    if (defaultFile.empty()) a.error = "no snapshot file given";
    a.file = defaultFile;
  }
  return a;
}

}  // namespace snapshot
