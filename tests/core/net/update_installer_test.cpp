/*
 * Tests for starting a downloaded installer only when its SHA-256 digest matches. The installer is
 * a shell script that writes its argument count and first argument to a marker file. On success
 * StartVerifiedInstaller makes it executable, records it as the next file to delete and removes
 * the one recorded before. On a failure it deletes the installer and explains in the message.
 */
#include "core/net/update_installer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/net/rijndael.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

// The installer stands in as a script that writes its arguments beside itself.
std::string InstallerScript(const std::string& marker) {
  // The output goes to a ".part" file that is renamed afterwards, so the marker appears only when
  // complete.
  return "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + marker + ".part'\nmv '" + marker + ".part' '" + marker + "'\n";
}

bool WaitForFile(const std::string& path) {
  // Polls for up to 500 × 10 ms, five seconds.
  for (int i = 0; i < 500 && !FileExists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return FileExists(path);
}

class InstallerTest : public ::testing::Test {
 protected:
  test::TempSettings temp_;
  CRavikaReg reg_{&temp_.handler()};
  std::string marker_ = temp_.root() + "/started.txt";
  std::string installer_ = temp_.root() + "/PRVtest";
  std::string script_ = InstallerScript(marker_);

  void WriteInstaller() { ASSERT_TRUE(WriteFileAtomically(installer_, script_)); }
};

TEST_F(InstallerTest, MatchingDigestStartsItDetachedWithTheProgramPath) {
  WriteInstaller();
  const std::string old = temp_.root() + "/PRVold";
  ASSERT_TRUE(WriteFileAtomically(old, "x"));
  reg_.SetDeleteUpdateExe(old);
  std::string message;
  // Digests compare without regard to case.
  std::string digest = Sha256Hex(script_);
  // Upper-cased to show the digest comparison ignores case.
  for (char& c : digest) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ASSERT_TRUE(StartVerifiedInstaller(reg_, installer_, digest, "/opt/oma ravika/ravika", message)) << message;
  ASSERT_TRUE(WaitForFile(marker_));
  std::string args;
  ASSERT_TRUE(ReadWholeFile(marker_, args));
  // One argument, spaces and all, never split by a shell.
  EXPECT_EQ(args, "1\n[autoupdate]/opt/oma ravika/ravika\n");
  struct stat st {};
  ASSERT_EQ(::stat(installer_.c_str(), &st), 0);
  // The installer has been made executable for its owner.
  EXPECT_TRUE(st.st_mode & S_IXUSR);
  EXPECT_EQ(reg_.GetDeleteUpdateExe(), installer_);
  // The installer recorded earlier is deleted once the new one is recorded.
  EXPECT_FALSE(FileExists(old));
}

TEST_F(InstallerTest, AnythingButTheRightDigestNeverStartsIt) {
  // An empty digest, the digest of other text and text that is not hex.
  const std::string wrongs[] = {"", Sha256Hex("toinen"), "zz"};
  for (const std::string& wrong : wrongs) {
    SCOPED_TRACE(wrong);
    WriteInstaller();
    std::string message;
    EXPECT_FALSE(StartVerifiedInstaller(reg_, installer_, wrong, "/opt/ravika/ravika", message));
    EXPECT_NE(message.find("käynnistetä"), std::string::npos);
    EXPECT_FALSE(FileExists(installer_));
    EXPECT_EQ(reg_.GetDeleteUpdateExe(), "");
  }
  // Gives a wrongly started script time to write its marker before checking that none did.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(FileExists(marker_));
}

TEST_F(InstallerTest, AProgramThatCannotRunIsReportedAndDeleted) {
  ASSERT_TRUE(WriteFileAtomically(installer_, "ei ohjelma"));
  std::string message;
  // The digest matches, but the text cannot run, so the failure comes from starting it and the
  // file is still deleted.
  EXPECT_FALSE(StartVerifiedInstaller(reg_, installer_, Sha256Hex("ei ohjelma"), "/opt/ravika/ravika", message));
  EXPECT_NE(message.find("Asentajan " + installer_ + " käynnistäminen epäonnistui: "), std::string::npos);
  EXPECT_FALSE(FileExists(installer_));
}

TEST(InstallerTempFile, IsNewAndNamedPrv) {
  std::string a, b, error;
  // Two calls give two distinct files that already exist, each named with a "PRV" prefix.
  ASSERT_TRUE(MakeInstallerTempFile(a, error));
  ASSERT_TRUE(MakeInstallerTempFile(b, error));
  EXPECT_NE(a, b);
  EXPECT_EQ(FileNameOf(a).rfind("PRV", 0), 0u);
  EXPECT_TRUE(FileExists(a));
  ::unlink(a.c_str());
  ::unlink(b.c_str());
}

}  // namespace
}  // namespace rv
