// snapshot: prints the process snapshot of the service as a table, CSV or
// JSON; on Windows it can also ask the running service for a new one.
//
// Exit codes: 0 printed, 1 the snapshot could not be had or read, 2 usage.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "SnapshotArgs.h"
#include "SnapshotFile.h"
#include "SnapshotFormat.h"

#ifdef _WIN32
#include "Exchange.h"
#include "Request.h"
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Writes the message to stderr with the program's prefix, and returns code for main to return.
int Fail(const std::string& message, int code) {
  std::cerr << "snapshot: " << message << "\n";
  return code;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  // Binary mode is needed because the records are fixed-size bytes; text mode on Windows would
  // translate line ends and change the length.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) {
    error = "cannot read " + path;
    return false;
  }
  bytes = content.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace snapshot;
#ifdef _WIN32
  const std::string defaultFile(Exchange::kSnapshotFile);
  // On Windows, JSON texts are converted from the ANSI code page; elsewhere every byte is read as
  // ISO 8859-1.
  const ToUtf8 toUtf8 = AnsiToUtf8;
#else
  const std::string defaultFile;
  const ToUtf8 toUtf8 = Latin1ToUtf8;
#endif
  const Arguments args = ParseArguments(std::vector<std::string>(argv + 1, argv + argc), defaultFile);
  // Help is tested before the error, so --help with a bad option still prints the usage and exits
  // 0.
  if (args.help) {
    std::cout << kUsage;
    return kExitOk;
  }
  if (!args.error.empty()) return Fail(args.error + "\n\n" + kUsage, kExitUsage);

  std::string bytes;
  std::string error;
#ifdef _WIN32
  if (args.request) {
    // Uses the default RequestTimes. Here args.file holds the default file and only names it in a
    // parse error.
    RequestResult requested = RequestSnapshot();
    if (!requested.error.empty()) return Fail(requested.error, kExitFailed);
    bytes = std::move(requested.bytes);
  } else if (!ReadWholeFile(args.file, bytes, error)) {
    return Fail(error, kExitFailed);
  }
#else
  if (!ReadWholeFile(args.file, bytes, error)) return Fail(error, kExitFailed);
#endif

  const ParseResult parsed = ParseSnapshot(bytes);
  if (!parsed.ok()) return Fail(args.file + ": " + parsed.error, kExitFailed);
  switch (args.output) {
    case Output::Table: std::cout << FormatTable(parsed.entries); break;
    case Output::Csv: std::cout << FormatCsv(parsed.entries); break;
    case Output::Json: std::cout << FormatJson(parsed.entries, toUtf8); break;
  }
  std::cout.flush();
  // The flush makes a failed write show in the stream state, which gives exit code 1 instead of 0.
  return std::cout ? kExitOk : kExitFailed;
}
