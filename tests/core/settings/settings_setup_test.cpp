/*
 * Checks how the settings file is set up at start: the first start copies the shipped default file
 * from the program folder into the per-user folder under the data home, and later starts keep that
 * copy. A missing default file or a folder that cannot be made stops start-up with a message
 * naming the paths. The tests also cover the owner-only mode of copied settings files, the upgrade
 * fixups for the server host and a left-over installer, taking over an earlier installation's
 * folder with its bookmarks passed through a converter, and the defaults the program ships.
 * Fixture tests work in a TempSettings scratch folder. Its handler stays installed process-wide,
 * while the separate handler_ is the one EstablishSettingsFile points at the per-user file.
 */
#include "core/settings/settings_setup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/settings/ravika_reg.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

// temp_ only supplies the scratch root here; handler_ is the handler EstablishSettingsFile sets
// up, so its folders and settings file come from that call.
class SettingsSetupTest : public ::testing::Test {
 protected:
  // Only the program folder is created; the data home and the VSA/RavikaUni chain below it are
  // left for EstablishSettingsFile to make, which the folder-failure test depends on.
  void SetUp() override {
    where_.programFolder = temp_.root() + "/program";
    where_.dataHome = temp_.root() + "/data";
    CreateFolders(where_.programFolder);
    // The default file holds a comment line and one bookmark key, so a byte-for-byte compare later
    // proves it was copied unchanged.
    ASSERT_TRUE(WriteFileAtomically(where_.programFolder + "/RavikaOletus.ini",
                                    "; oletukset\n[Bookmarks]\nFile=bookmarks.dat\n"));
  }
  static std::string Read(const std::string& path) {
    std::string text;
    ReadWholeFile(path, text);
    return text;
  }
  // Expected per-user folder, with the trailing slash that the handler also reports.
  std::string UserFolder() const { return where_.dataHome + "/VSA/RavikaUni/"; }

  test::TempSettings temp_;
  SettingsLocations where_;
  CRavikaSettingHandler handler_;
};

TEST_F(SettingsSetupTest, FirstStartCopiesTheDefaultsLaterStartsKeepTheFile) {
  EstablishResult r = EstablishSettingsFile(handler_, where_);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(r.firstStart);
  EXPECT_EQ(handler_.GetUserFolder(), UserFolder());
  EXPECT_EQ(handler_.GetProgramFolder(), where_.programFolder + "/");
  EXPECT_EQ(handler_.GetSettingsFile(), UserFolder() + "ravika.ini");
  EXPECT_EQ(Read(UserFolder() + "ravika.ini"), "; oletukset\n[Bookmarks]\nFile=bookmarks.dat\n");

  // The value is written into the user copy; if the second call copied the defaults again, the
  // read below would fall back to its default 1 instead of 0.
  handler_.WriteInt("Sort", "Ascend", 0);
  r = EstablishSettingsFile(handler_, where_);
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(r.firstStart);
  EXPECT_EQ(handler_.GetInt("Sort", "Ascend", 1), 0);
}

// Without the default file nothing is created in its place, and the message names both the source
// and the target; the number in parentheses is the error code the copy reported.
TEST_F(SettingsSetupTest, MissingDefaultFileStopsWithBothPaths) {
  ::unlink((where_.programFolder + "/RavikaOletus.ini").c_str());
  const EstablishResult r = EstablishSettingsFile(handler_, where_);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Oletusasetusten kopiointi tiedostosta " + where_.programFolder +
                           "/RavikaOletus.ini tiedostoon " + UserFolder() +
                           "ravika.ini epäonnistui (2). En voi käynnistää Ravikaohjelmaa.");
  EXPECT_FALSE(FileExists(UserFolder() + "ravika.ini"));
}

TEST_F(SettingsSetupTest, AFolderThatCannotBeCreatedStopsWithItsName) {
  CreateFolders(where_.dataHome);
  // A plain file standing where the VSA folder must go makes the folder creation fail, and the
  // message names that folder.
  ASSERT_TRUE(WriteFileAtomically(where_.dataHome + "/VSA", "not a folder"));
  const EstablishResult r = EstablishSettingsFile(handler_, where_);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "Hakemiston " + where_.dataHome +
                           "/VSA luominen epäonnistui (17). En voi käynnistää Ravikaohjelmaa.");
}

TEST_F(SettingsSetupTest, CopyWithoutOverwriteNeverReplaces) {
  const std::string from = temp_.root() + "/from", to = temp_.root() + "/to";
  ASSERT_TRUE(WriteFileAtomically(from, "new"));
  ASSERT_TRUE(WriteFileAtomically(to, "old"));
  int err = 0;
  // Without overwrite an existing target is refused with EEXIST in err and left as it was; with
  // overwrite the same call replaces it.
  EXPECT_FALSE(CopySettingsFile(from, to, false, err));
  EXPECT_EQ(err, EEXIST);
  EXPECT_EQ(Read(to), "old");
  EXPECT_TRUE(CopySettingsFile(from, to, true, err));
  EXPECT_EQ(Read(to), "new");
}

// The source is readable by group and others and holds a password key; a fresh target and a
// replaced 0644 target must both end with mode 0600, so the copy neither takes the source's mode
// nor keeps the old file's.
TEST_F(SettingsSetupTest, ACopiedSettingsFileIsTheOwnersAlone) {
  const std::string from = temp_.root() + "/from";
  ASSERT_TRUE(WriteFileAtomically(from, "[Nettilataus]\nPassWord=x\n"));
  ASSERT_EQ(::chmod(from.c_str(), 0644), 0);
  for (const bool overwrite : {false, true}) {
    const std::string to = temp_.root() + (overwrite ? "/replaced" : "/new");
    if (overwrite) {
      ASSERT_TRUE(WriteFileAtomically(to, "old"));
      ASSERT_EQ(::chmod(to.c_str(), 0644), 0);
    }
    int err = 0;
    ASSERT_TRUE(CopySettingsFile(from, to, overwrite, err)) << err;
    struct stat st {};
    ASSERT_EQ(::stat(to.c_str(), &st), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    EXPECT_EQ(st.st_mode & 07777, 0600u) << to;
  }
}

TEST_F(SettingsSetupTest, UpgradeFixups) {
  const std::string installer = temp_.root() + "/setup.bin";
  struct Case {
    std::string server, expectedServer;
    bool installerExists;
    bool keyKept;
  };
  // The previous default host is replaced by kDefaultServerHost, an upper-case host string is
  // rewritten to it too, and any other host is left alone. An installer named by DeleteUpdateExe
  // that exists is deleted and its key cleared, while a key naming a file that is not there is
  // kept.
  const Case cases[] = {
      {kPreviousDefaultServerHost, kDefaultServerHost, true, false},
      {"WWW.RAVIKA.FI", kDefaultServerHost, false, true},
      {"oma.palvelin.fi", "oma.palvelin.fi", false, true},
  };
  // Each case rewrites the whole settings file, so no value carries over from the case before even
  // though the same handler is reused.
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileAtomically(temp_.settingsFile(), "[Nettilataus]\nServer=" + c.server +
                                                              "\n[Update]\nDeleteUpdateExe=" +
                                                              installer + "\n"));
    if (c.installerExists) {
      ASSERT_TRUE(WriteFileAtomically(installer, "x"));
    }
    ApplyUpgradeFixups(temp_.handler());
    const CRavikaReg reg(&temp_.handler());
    SCOPED_TRACE(c.server);
    EXPECT_EQ(reg.GetText(setting::kServer), c.expectedServer);
    // Holds in every case: the first case deletes the installer, and the later cases never create
    // it.
    EXPECT_FALSE(FileExists(installer));
    EXPECT_EQ(reg.GetDeleteUpdateExe(), c.keyKept ? installer : "");
  }
}

// The earlier folder VSA/Ravika/ sits beside the new VSA/RavikaUni/; its settings replace the
// freshly copied defaults, and its bookmarks go through the converter from the old path to the new
// one.
TEST_F(SettingsSetupTest, EarlierInstallationIsTakenOver) {
  const std::string old = where_.dataHome + "/VSA/Ravika/";
  CreateFolders(old);
  ASSERT_TRUE(WriteFileAtomically(old + "ravika.ini", "[Sort]\nAscend=0\n"));
  ASSERT_TRUE(WriteFileAtomically(old + "bookmarks.dat", "old layout"));
  // The new folder is set up first, so the takeover must overwrite an existing settings file.
  ASSERT_TRUE(EstablishSettingsFile(handler_, where_).ok);

  std::vector<std::pair<std::string, std::string>> calls;
  const OldBookmarkConverter convert = [&](const std::string& from, const std::string& to) {
    calls.emplace_back(from, to);
    return WriteFileAtomically(to, "new layout");
  };
  TakeOverEarlierInstallation(handler_, where_, convert);
  EXPECT_EQ(Read(handler_.GetSettingsFile()), "[Sort]\nAscend=0\n");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, old + "bookmarks.dat");
  EXPECT_EQ(calls[0].second, UserFolder() + "bookmarks.dat");

  // The new folder has bookmarks now: they are not converted again.
  TakeOverEarlierInstallation(handler_, where_, convert);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_EQ(Read(UserFolder() + "bookmarks.dat"), "new layout");
}

// With no earlier folder the converter is never called, and the copied defaults stay byte for
// byte.
TEST_F(SettingsSetupTest, NoEarlierInstallationChangesNothing) {
  ASSERT_TRUE(EstablishSettingsFile(handler_, where_).ok);
  bool called = false;
  TakeOverEarlierInstallation(handler_, where_, [&](const std::string&, const std::string&) {
    called = true;
    return true;
  });
  EXPECT_FALSE(called);
  EXPECT_EQ(Read(handler_.GetSettingsFile()), "; oletukset\n[Bookmarks]\nFile=bookmarks.dat\n");
}

// Reads the real shipped default file from RAVIKA_DATA_DIR, so a change to that file shows up
// here.
TEST(ShippedDefaults, HoldTheLinuxDefaults) {
  test::TempSettings temp;
  temp.handler().SetSettingsFile(std::string(RAVIKA_DATA_DIR) + "RavikaOletus.ini");
  const CRavikaReg reg(&temp.handler());
  EXPECT_EQ(reg.GetSynthType(SettingReader::StartUp), kSynthSapi5);
  EXPECT_TRUE(reg.GetAutoLoad(SettingReader::StartUp));
  EXPECT_EQ(reg.GetText(setting::kBookmarkFile), "bookmarks.dat");
  EXPECT_EQ(reg.GetText(setting::kPassWord), "");
  EXPECT_EQ(reg.GetText(setting::kServer), kDefaultServerHost);
  EXPECT_EQ(reg.GetArchiveFolder(), HomeFolder() + "/Ravika/Arkisto/");
  std::vector<std::string> folders;
  ASSERT_TRUE(reg.ReadSearchFolders(folders));
  // rfind from position 0 can only match at the start, so comparing the result to 0 checks that
  // the first search folder lies under HomeFolder()/Ravika/.
  EXPECT_EQ(folders.front().rfind(HomeFolder() + "/Ravika/", 0), 0u);
}

// Restoring the defaults names the engine, voice and speed of the shipped file, whatever
// engine was chosen before.
TEST(ShippedDefaults, RestoringDefaultsWritesTheShippedEngineVoiceAndSpeed) {
  // A second scratch handler reads the shipped file directly and gives the values RestoreDefaults
  // must reproduce.
  test::TempSettings shippedSettings;
  shippedSettings.handler().SetSettingsFile(std::string(RAVIKA_DATA_DIR) + "RavikaOletus.ini");
  const CRavikaReg shipped(&shippedSettings.handler());
  test::TempSettings temp;
  const CRavikaReg reg(&temp.handler());
  // Engine and speed are first moved away from the shipped values, so the checks below show that
  // RestoreDefaults rewrote them.
  ASSERT_TRUE(reg.SetSynthesizer(kSynthSapi4, "fi-palvelu"));
  ASSERT_TRUE(reg.SetSpeed(250));
  ASSERT_TRUE(reg.RestoreDefaults());
  for (const SettingKey* key : {&setting::kSynthType, &setting::kSynthName, &setting::kSapiSynth,
                                &setting::kSapiSynthName}) {
    EXPECT_EQ(reg.GetText(*key), shipped.GetText(*key)) << key->key;
  }
  EXPECT_EQ(reg.GetSynthType(SettingReader::StartUp), kSynthSapi5);
  EXPECT_EQ(reg.GetSpeed(), shipped.GetSpeed());
  EXPECT_EQ(reg.GetSpeed(), 175);
}

}  // namespace
}  // namespace rv
