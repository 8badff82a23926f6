// The switches reach the service program's parser and the texts reach the
// administrator; both byte for byte.
#include "ManagerTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// " /silent" follows the switch only when silent is asked. The single blank matters because
// "/install/silent" written together is not taken as a switch by the service program's parser.
TEST(ShellParameters, SwitchAloneOrFollowedByOneBlankAndSilent) {
  struct Case { const char* name; std::string actual; const char* expected; };
  const Case cases[] = {
      {"install", InstallParameters(false), "/install"},
      {"install silent", InstallParameters(true), "/install /silent"},
      {"uninstall", UninstallParameters(false), "/uninstall"},
      {"uninstall silent", UninstallParameters(true), "/uninstall /silent"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST(ApplicationTitle, PrefixWithOneBlankThenTheStateText) {
  EXPECT_EQ(ApplicationTitle("RUNNING"), "Svc status: RUNNING");
  EXPECT_EQ(ApplicationTitle("NOT INSTALLED"), "Svc status: NOT INSTALLED");
  // An empty state text still keeps the blank after the colon.
  EXPECT_EQ(ApplicationTitle(""), "Svc status: ");
}

// Everything up to the last backslash or drive colon is dropped, then only the last dot and what
// follows it. A dot in a folder name is ignored, a name without a dot is kept whole, and ".EXE" is
// dropped as well, whatever its case.
TEST(DefaultApplicationTitle, FileNameWithoutFolderOrExtension) {
  struct Case { const char* path; const char* title; };
  const Case cases[] = {
      {"C:\\App\\Sys\\Affinity\\Kelvrin.exe", "Kelvrin"},
      {"Kelvrin.exe", "Kelvrin"},
      {"C:\\my.tools\\Kelvrin", "Kelvrin"},
      {"C:\\App\\Kelvrin.copy.exe", "Kelvrin.copy"},
      {"C:Kelvrin.exe", "Kelvrin"},
      {"\\\\server\\share\\Kelvrin.EXE", "Kelvrin"},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultApplicationTitle(c.path), c.title) << c.path;
}

// The two sentences are broken by LF CR LF CR, in that order, not by CR LF.
TEST(StartUpDialog, TextWithItsLineBreaksByteForByte) {
  const std::string first = "Fajl \"DravoskSvc.exe\" MORA biti u istom direktorijumu kao i Kelvrin.exe!";
  const std::string second = "Oba fajla trebalo bi da budu locirana u \"App\\Sys\\Affinity\".";
  const std::string text(kMissingServiceProgram);
  // The four break bytes are spelled in hex so their order is visible; a CR LF pair in either
  // place fails the comparison.
  EXPECT_EQ(text, first + "\x0A\x0D\x0A\x0D" + second);
  EXPECT_EQ(text.size(), first.size() + 4 + second.size());
}

}  // namespace
