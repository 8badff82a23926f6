/*
 * Builds the expected next-core file texts and the fixture that every whole-program test runs in.
 * SetUp clears C:\Tmp first, then makes the App directory with an app.exe holding "MZ" and an
 * empty Sys\Affinity. RunTool starts Mirtavel.exe there, or in a given directory, with a fixed
 * environment; Log and AffinityFiles read back what the run left.
 */
#include "ToolScene.h"

namespace tooltest {

// The file is three CR LF lines: the mask in hex, the core in decimal, and the tool's trailer. For
// example, ToolFile("1", 0) is what a run with no previous file writes.
std::string ToolFile(const std::string& hex, int core) {
  return "cpuHex=" + hex + "\r\ncpuDec=" + std::to_string(core) + "\r\nFajl generisao Mirtavel.\r\n";
}

std::string ToolConsoleFile(const std::string& hex, int core) {
  return ToolFile(hex, core) + "App startovan u lokalu ili kroz LAN.\r\n";
}

std::string ServiceFile(const std::string& hex, int core) {
  return "cpuHex=" + hex + "\r\ncpuDec=" + std::to_string(core) + "\r\nFajl generisao Dravosk.\r\n";
}

void ToolScene::SetUp() {
  harness::ResetTmp();
  appDir_ = harness::ScratchDir("App");
  harness::WriteBytes(appDir_ + "\\app.exe", "MZ");
  harness::MakeDirs(AffinityDir());
}

harness::RunResult ToolScene::RunTool(const harness::EnvChanges& changes, const std::string& args,
                                      const std::string& cwd) const {
  harness::RunOptions options;
  options.args = args;
  options.cwd = cwd.empty() ? appDir_ : cwd;
  // Wine sets these for programs started from Linux; the tool must see the
  // values of the scene instead.
  options.env = {{"NUMBER_OF_PROCESSORS", "4"},
                 {"SESSIONNAME", "RDP-Tcp#1"},
                 {"CLIENTNAME", "THINCLIENT7"},
                 {"COMPUTERNAME", "TERMSRV"}};
  // Changes are applied after the defaults, so each one replaces a scene value or adds a new one.
  for (const auto& [name, value] : changes) options.env[name] = value;
  return harness::RunProgram(harness::BinFile("Mirtavel.exe"), options);
}

std::string ToolScene::Log(const std::string& name) const {
  return harness::ReadBytes(AffinityDir() + "\\kvt_" + name + ".log");
}

std::vector<std::string> ToolScene::AffinityFiles() const { return harness::ListDir(AffinityDir()); }

}  // namespace tooltest
