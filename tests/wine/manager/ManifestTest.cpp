// The manifest asks for the common controls 6 (visual styles) and for
// administrator rights, which the SCM access of the window needs.
#include "Desktop.h"
#include "Harness.h"
#include "KelvrinDriver.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <cctype>
#include <vector>

using namespace harness;
using kelvrin::KelvrinWindow;

namespace {

// The RT_MANIFEST resource 1 of a program file, read without running it.
std::string ManifestOf(const std::string& program) {
  HMODULE module = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return "";
  std::string text;
  if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
    if (HGLOBAL loaded = LoadResource(module, found)) {
      text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found));
    }
  }
  FreeLibrary(module);
  return text;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string CommonControlsFor(const std::string& architecture) {
  return "<assemblyIdentity type=\"win32\" name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\" "
         "processorArchitecture=\"" + architecture + "\" publicKeyToken=\"6595b64144ccf1df\" language=\"*\"/>";
}

const std::string kAdministrator = "<requestedExecutionLevel level=\"requireAdministrator\" uiAccess=\"false\"/>";

// Where the comctl32.dll that a process has loaded comes from; "" when none.
std::string LoadedCommonControls(DWORD processId) {
  Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId));
  if (!snapshot) return "";
  MODULEENTRY32 module{};
  module.dwSize = sizeof module;
  for (BOOL more = Module32First(snapshot.get(), &module); more; more = Module32Next(snapshot.get(), &module)) {
    if (_stricmp(module.szModule, "comctl32.dll") == 0) return module.szExePath;
  }
  return "";
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(ManagerManifest, TheWindowRunsWithCommonControlsSix) {
  const std::string dir = ScratchDir("manager-manifest");
  WriteBytes(dir + "\\DravoskSvc.exe", "MZ");
  auto window = KelvrinWindow::Start(dir);
  ASSERT_NE(window->form(), nullptr);
  // The side-by-side assembly, not the system folder's version 5.
  const std::string path = Lower(LoadedCommonControls(window->process().id()));
  EXPECT_TRUE(Contains(path, "\\winsxs\\") && Contains(path, "microsoft.windows.common-controls_") &&
              Contains(path, "_6.0."))
      << path;
}

// This 64-bit build names its own architecture: the loader matches the
// assembly's architecture against the process's.
TEST(ManagerManifest, DeclaresCommonControlsSixAndAdministratorRights) {
  const std::string manifest = ManifestOf(BinFile("Kelvrin.exe"));
  ASSERT_FALSE(manifest.empty());
  EXPECT_TRUE(Contains(manifest, CommonControlsFor(sizeof(void*) == 8 ? "amd64" : "X86"))) << manifest;
  EXPECT_TRUE(Contains(manifest, kAdministrator)) << manifest;
}

// The shipped program is the 32-bit one; its manifest names the x86 assembly.
TEST(ManagerManifest, TheShippedProgramAsksForTheX86CommonControls) {
  const std::string shipped = KELVRIN_X86_PROGRAM;
  if (!FileExists(shipped)) GTEST_SKIP() << "no 32-bit build at " << shipped;
  const std::string manifest = ManifestOf(shipped);
  ASSERT_FALSE(manifest.empty());
  EXPECT_TRUE(Contains(manifest, CommonControlsFor("X86"))) << manifest;
  EXPECT_TRUE(Contains(manifest, kAdministrator)) << manifest;
}

}  // namespace
