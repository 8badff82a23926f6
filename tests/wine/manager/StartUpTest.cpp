// Started anywhere but beside the service program, the window says where the
// files belong and ends, without polling and without touching the service.
#include "Desktop.h"
#include "Harness.h"
#include "KelvrinDriver.h"
#include "Scm.h"
#include "ServiceScene.h"

#include <gtest/gtest.h>

using namespace harness;

namespace {

const std::string kDialogText =
    "Fajl \"DravoskSvc.exe\" MORA biti u istom direktorijumu kao i Kelvrin.exe!\n\r\n\r"
    "Oba fajla trebalo bi da budu locirana u \"App\\Sys\\Affinity\".";

struct Scene {
  const char* name;
  // Prepares the folders; returns {folder of Kelvrin.exe, current directory}.
  std::pair<std::string, std::string> (*make)();
};

std::pair<std::string, std::string> EmptyFolder() {
  const std::string dir = ScratchDir("manager-startup-empty");
  CopyFileA(BinFile("Kelvrin.exe").c_str(), (dir + "\\Kelvrin.exe").c_str(), FALSE);
  return {dir, dir};
}

// The service program lies beside Kelvrin.exe, but the window is started from
// another directory: the relative name is what counts.
std::pair<std::string, std::string> ServiceProgramBesideTheWindowOnly() {
  const std::string dir = ScratchDir("manager-startup-beside");
  CopyFileA(BinFile("Kelvrin.exe").c_str(), (dir + "\\Kelvrin.exe").c_str(), FALSE);
  WriteBytes(dir + "\\DravoskSvc.exe", "MZ");
  return {dir, ScratchDir("manager-startup-elsewhere")};
}

std::pair<std::string, std::string> DirectoryOfThatName() {
  const std::string dir = ScratchDir("manager-startup-directory");
  CopyFileA(BinFile("Kelvrin.exe").c_str(), (dir + "\\Kelvrin.exe").c_str(), FALSE);
  MakeDirs(dir + "\\DravoskSvc.exe");
  return {dir, dir};
}

TEST(ManagerStartUp, WithoutTheServiceProgramShowsWhereTheFilesBelongAndEnds) {
  RemoveDravonel();
  const Scene scenes[] = {
      {"empty folder", EmptyFolder},
      {"service program beside the window, started elsewhere", ServiceProgramBesideTheWindowOnly},
      {"a directory named DravoskSvc.exe", DirectoryOfThatName},
  };
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.name);
    const auto [folder, cwd] = scene.make();
    RunOptions options;
    options.cwd = cwd;
    Process window = Process::Start(folder + "\\Kelvrin.exe", options);

    const std::optional<MessageBoxView> box = WaitForMessageBox(window.id(), kelvrin::kWindowTimeoutMs);
    ASSERT_TRUE(box) << "no error dialog";
    EXPECT_EQ(box->caption, "Error");
    EXPECT_EQ(box->text, kDialogText);
    EXPECT_NE(box->icon, nullptr);
    EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
    // Shown before the form: no poll has run, the title is still the default.
    EXPECT_EQ(WindowText(GetWindow(box->window, GW_OWNER)), "Kelvrin");
    EXPECT_FALSE(IsWindowVisible(FindTopWindow(window.id(), "TKelvrinForm")));

    ClickButton(box->window, IDOK);
    EXPECT_EQ(window.Wait(kelvrin::kWindowTimeoutMs), 0u) << "the program did not end";
    EXPECT_FALSE(ServiceExists(kDravonel));
  }
}

}  // namespace
