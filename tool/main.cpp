// Mirtavel: picks the processor core for the next start of the DOS
// application. Start.bat runs it from the App directory, then reads
// C:\Tmp\NextCPU.txt (or the exit code) and binds app.exe to that core.
//
// When the affinity manager service runs, its choice is passed on untouched.
// Otherwise the tool takes the core after the one the previous file names,
// or, on a single processor or an old Windows, writes the fallback file.
#include "Exchange.h"
#include "KVTInit.h"
#include "KVTUtils.h"
#include "ToolLogic.h"

#include <optional>
#include <string>

namespace {

constexpr int kExitDone = 0;        // help shown, or not started from the App directory
constexpr int kExitFallback = -1;   // fallback file written: bind to no core
constexpr int kExitBadNumber = 1;   // a text did not convert; nothing written

}  // namespace

int main(int argc, char** argv) {
  RunState& run = Run;

  // 1. "/?" or "/h" shows the help and does nothing else.
  if (argc > 1 && Tool::IsHelpSwitch(argv[1])) {
    WriteConsoleText(Tool::kHelpText);
    return kExitDone;
  }

  // 2. The log lives beside the tool.
  run.LogDir = std::string(Tool::kLogDir);

  // 3. Only the App directory has app.exe and Sys\Affinity.
  if (!CheckAppDir(run)) return kExitDone;

  // 4. Who runs this: the session, and the client the log is named after.
  ReadSessionNames(run);

  // 5. The exchange directory; the run goes on even without it.
  EnsureTmpDir(run);

  // 6. The processor count, then the conditions that rule out a choice.
  const std::string processors = GetEnv("NUMBER_OF_PROCESSORS");
  const std::optional<std::int32_t> processorCount = Tool::ProcessorCountOf(processors);
  if (!processorCount) {
    WriteErrorLine(Tool::BadProcessorCountMessage(processors));
    return kExitBadNumber;
  }
  run.ProcessorCount = *processorCount;
  CollectConditions(run);

  // 7. Is the service there? Asked on every machine, so that its answer
  // comes before the tool's own fallback rule.
  if (IsServiceActive(run)) {
    // 8. It is: pass its choice on and leave its file as it stands.
    run.FileValue = Tool::CutValue(ReadFromFile(run));
    run.CpuHex = run.FileValue;
  } else {
    // 9. A single processor or an old Windows: the fallback file, no core.
    if (!CheckFallback(run)) return kExitFallback;

    // 10. The round robin: the core after the one the previous file names.
    if (!NextCoreFileExists()) {
      run.NextCore = 0;
    } else {
      run.FileValue = Tool::CutValue(ReadFromFile(run));
      const std::optional<std::uint32_t> prevMask = Tool::MaskOfValue(run.FileValue);
      if (!prevMask) {
        WriteErrorLine(Tool::BadMaskMessage(run.FileValue));
        return kExitBadNumber;
      }
      run.PrevCore = Exchange::CoreIndexOfMask(*prevMask);
      run.NextCore = Tool::NextCoreAfter(run.PrevCore, run.ProcessorCount);
    }
    run.CpuHex = Exchange::MaskText(run.NextCore);
    WriteToFile(run, Exchange::ToolCoreText(run.NextCore, run.Notes));
  }

  // 11. The exit code is the cpuHex value's digits read as a decimal number,
  // so Start.bat sees 10 for mask 10 (core 4) and -1 for the fallback.
  const std::optional<std::int32_t> exitCode = Tool::DecimalOf(run.CpuHex);
  if (!exitCode) {
    WriteErrorLine(Tool::BadExitValueMessage(run.CpuHex));
    return kExitBadNumber;
  }
  // 12. Done.
  return *exitCode;
}
