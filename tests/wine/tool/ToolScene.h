// The scene every whole-program test of the tool starts from: an empty
// C:\Tmp, an App directory with app.exe and Sys\Affinity, and the
// environment of a user in a remote session on a four-processor server.
#pragma once

#include "Harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tooltest {

inline const std::string kNextCpu = "C:\\Tmp\\NextCPU.txt";
inline constexpr unsigned kFailurePauseMs = 3000;

// The tool's file for a chosen core in a remote session (no notes).
std::string ToolFile(const std::string& hex, int core);
// The same with the console note after the trailer.
std::string ToolConsoleFile(const std::string& hex, int core);
// The service's file for a chosen core.
std::string ServiceFile(const std::string& hex, int core);

// The exit code as Start.bat sees it (-1 for the fallback).
inline int Code(const harness::RunResult& r) { return static_cast<int>(r.exitCode); }

class ToolScene : public ::testing::Test {
 protected:
  void SetUp() override;

  // Runs Mirtavel.exe in the App directory (or cwd) with the scene's
  // environment plus changes.
  harness::RunResult RunTool(const harness::EnvChanges& changes = {}, const std::string& args = "",
                             const std::string& cwd = "") const;
  // Bytes of Sys\Affinity\kvt_<name>.log ("" when missing).
  std::string Log(const std::string& name) const;
  // What Sys\Affinity holds.
  std::vector<std::string> AffinityFiles() const;
  std::string AffinityDir() const { return appDir_ + "\\Sys\\Affinity"; }

  std::string appDir_;
};

}  // namespace tooltest
