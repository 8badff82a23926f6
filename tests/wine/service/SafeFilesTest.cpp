// The service runs as LocalSystem and every user may write to C:\Tmp: a link
// planted there must never make the service truncate or append to another
// file, and a C:\Tmp that is itself a link is neither swept nor written.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "Unix.h"

using namespace harness;
using namespace servicetest;

namespace {

const std::string kVictim = "C:\\KvTest\\victim\\system.ini";
const std::string kPrecious = "[precious]\r\nkeep=1\r\n";

class SafeFilesTest : public Installed {
 protected:
  void SetUp() override {
    Installed::SetUp();
    ScratchDir("victim");
    WriteBytes(kVictim, kPrecious);
  }
};

TEST_F(SafeFilesTest, AHardLinkInPlaceOfTheNextCoreFileIsRefusedAndLogged) {
  ASSERT_TRUE(CreateHardLinkA(kNextCore.c_str(), kVictim.c_str(), nullptr)) << GetLastError();
  ASSERT_TRUE(StartDravonel());
  const std::string line = "SVC: Greska pri upisu u NextCPU.txt: File access error 5\r\n";
  EXPECT_TRUE(WaitFor([&] { return ReadBytes(kLog) == line; }, 30000)) << ReadBytes(kLog);
  EXPECT_EQ(ReadBytes(kVictim), kPrecious);

  // Once the link is gone, the next tick writes a file of its own.
  DeleteFileA(kNextCore.c_str());
  EXPECT_TRUE(WaitFor([] { return ReadBytes(kNextCore) == CoreFile("1", "0"); }, 30000));
  EXPECT_EQ(ReadBytes(kVictim), kPrecious);
}

TEST_F(SafeFilesTest, AHardLinkInPlaceOfTheLogIsNeverAppendedTo) {
  ASSERT_TRUE(CreateHardLinkA(kLog.c_str(), kVictim.c_str(), nullptr)) << GetLastError();
  // A held next-core file makes the service log a failure.
  WriteBytes(kNextCore, "old\r\n");
  HeldFile held(kNextCore, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  ASSERT_TRUE(held.ok());
  ASSERT_TRUE(StartDravonel());
  ASSERT_TRUE(WaitForTicks(3));
  EXPECT_EQ(ReadBytes(kVictim), kPrecious);
  EXPECT_EQ(ReadBytes(kNextCore), "old\r\n");
}

// --- C:\Tmp as a link ---
//
// Wine has no symbolic links of its own, but shows a Unix symbolic link to a
// directory as a reparse point, which is what a junction looks like on
// Windows. The test makes one with the Unix ln.

class LinkedTmpTest : public SafeFilesTest {
 protected:
  void TearDown() override {
    RemoveDravonel();
    const std::string tmp = UnixPath("C:\\Tmp");
    if (!tmp.empty()) RunShell("rm -f '" + tmp + "'");
    ResetTmp();
    SafeFilesTest::TearDown();
  }
};

TEST_F(LinkedTmpTest, ATmpThatIsALinkIsNeitherSweptNorWritten) {
  const std::string elsewhere = ScratchDir("elsewhere");
  WriteBytes(elsewhere + "\\IsServiceActive7.req", "");
  RemoveTree("C:\\Tmp");
  const std::string target = UnixPath(elsewhere);
  const std::string link = UnixPath("C:\\Tmp");
  ASSERT_FALSE(target.empty());
  ASSERT_EQ(RunShell("ln -s '" + target + "' '" + link + "'"), 0);
  const DWORD attributes = GetFileAttributesA("C:\\Tmp");
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  ASSERT_TRUE(attributes & FILE_ATTRIBUTE_REPARSE_POINT) << "Wine no longer shows the link as a reparse point";

  ASSERT_TRUE(StartDravonel());
  // Nothing to wait for: no tick touches C:\Tmp. Give them time to try.
  Sleep(1500);
  EXPECT_EQ(ServiceStateOf(kDravonel), static_cast<DWORD>(SERVICE_RUNNING));
  EXPECT_EQ(ListDir(elsewhere), std::vector<std::string>{"IsServiceActive7.req"});
}

}  // namespace
