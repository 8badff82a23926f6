// The service program's switches: which role a command line selects.
#include <gtest/gtest.h>

#include "CommandLine.h"

namespace {

struct Case {
  std::vector<std::string> args;
  TRole role;
  bool silent;
};

TEST(CommandLine, SelectsTheRoleFromTheSwitches) {
  const Case cases[] = {
      {{}, TRole::Service, false},
      {{"/install"}, TRole::Install, false},
      {{"-install"}, TRole::Install, false},
      {{"/INSTALL"}, TRole::Install, false},
      {{"-InStAlL"}, TRole::Install, false},
      {{"/uninstall"}, TRole::Uninstall, false},
      {{"-UNINSTALL"}, TRole::Uninstall, false},
      {{"/install", "/silent"}, TRole::Install, true},
      {{"/SILENT", "-install"}, TRole::Install, true},
      {{"-silent", "/uninstall"}, TRole::Uninstall, true},
      // Install wins, in either order.
      {{"/uninstall", "/install"}, TRole::Install, false},
      {{"/install", "/uninstall", "/silent"}, TRole::Install, true},
      // Other arguments are ignored wherever they stand.
      {{"foo", "/install", "bar"}, TRole::Install, false},
      // No switch: the bare word, abbreviations, words with more appended, other prefixes.
      {{"install"}, TRole::Service, false},
      {{"/inst"}, TRole::Service, false},
      {{"/installx"}, TRole::Service, false},
      {{"/install/silent"}, TRole::Service, false},
      {{"\\install"}, TRole::Service, false},
      {{"--install"}, TRole::Service, false},
      {{"/"}, TRole::Service, false},
      {{""}, TRole::Service, false},
      // Silent alone does nothing.
      {{"/silent"}, TRole::Service, false},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += "[" + a + "]";
    const TCommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.Role, c.role) << shown;
    EXPECT_EQ(line.Silent, c.silent) << shown;
  }
}

}  // namespace
