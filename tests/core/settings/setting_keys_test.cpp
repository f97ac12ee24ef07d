/*
 * Checks the settings table itself: on an empty file each SettingKey is read through GetSetting or
 * GetSettingText with a SettingReader, and one key can have a different default for each reader.
 * Keys formed at run time (Named, Numbered) and the accessors of CRavikaReg are checked against
 * the same table, and so are the flags of the program settings dialog. A null handler still gives
 * the defaults but refuses every write, and no read ever creates content in the file.
 */
#include "core/settings/setting_keys.h"

#include <gtest/gtest.h>

#include "core/base/paths.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/setting_access.h"
#include "support/temp_settings.h"
#include "core/shell/program_settings_items.h"

namespace rv {
namespace {

using R = SettingReader;

// On an empty settings file every reader sees its own default: the values below are the
// settings table's, written out here independently of the descriptors.
TEST(SettingKeysTest, EveryReaderSeesItsOwnDefaultOnAnEmptyFile) {
  test::TempSettings settings;
  ISettingHandler* s = &settings.handler();
  // The key is held by reference; the setting:: descriptors are static and outlive the test.
  struct NumberCase {
    const SettingKey& key;
    SettingReader reader;
    int expected;
  };
  // One key can have a different default for each reader, such as kMaximizeMotherWnd, which reads
  // 0 at StartUp but 1 in the settings dialog. The table lists these pairs on purpose.
  const NumberCase numbers[] = {
      {setting::kMaximizeMotherWnd, R::StartUp, 0},
      {setting::kMaximizeMotherWnd, R::SettingsDialog, 1},
      {setting::kMaximizeChildWnd, R::General, 0},  // publication, article and document frames
      {setting::kMaximizeChildWnd, R::LibraryView, 1},
      {setting::kMaximizeChildWnd, R::SettingsDialog, 1},
      {setting::kAdvancedTOC, R::SettingsDialog, 0},
      {setting::kAdvancedTOC, R::General, 0},  // the check after the settings dialog
      {setting::kAdvancedTOC, R::LibraryView, 1},
      {setting::kMuteWhenNotActive, R::General, 1},
      {setting::kMuteWhenNotActive, R::SettingsDialog, 1},
      {setting::kSpeakHeader, R::General, 1},
      {setting::kSpeakHeader, R::SettingsDialog, 1},
      {setting::kSwitchInterrupts, R::SettingsDialog, 1},
      {setting::kSwitchInterrupts, R::General, 0},  // the article view
      {setting::kAutoLoad, R::StartUp, 0},
      {setting::kAutoLoad, R::SettingsDialog, 1},
      {setting::kAutoLogin, R::General, 0},  // the download settings dialog
      {setting::kAutoLogin, R::Fetching, 1},
      {setting::kTimerPeriod, R::General, 10},
      {setting::kRecentFileCount, R::General, 10},
      {setting::kArticleMaxCount, R::General, 8},
      {setting::kPublicationMaxCount, R::General, 8},
      {setting::kToolBar, R::General, 1},
      {setting::kStatusBar, R::General, 1},
      {setting::kKeyboardEcho, R::SettingsDialog, 1},
      {setting::kRVNavigation, R::SettingsDialog, 0},
      {setting::kMSAA, R::SettingsDialog, 1},
      {setting::kSortAscend, R::SettingsDialog, 1},
      {setting::kFontSize, R::General, 14},
      {setting::kBookmarkMaxCount, R::General, 60},
      {setting::kBookmarkLoad, R::StartUp, 1},
      {setting::kSearchFolderMaxCount, R::General, 8},
      {setting::kArchiveUseDefaultName, R::General, 1},
      {setting::kPauseBetweenWords, R::General, 500},
      {setting::kSpeakWords, R::General, 1},
      {setting::kMarginLeftMax, R::General, 4320},
      {setting::kMarginRightMax, R::General, 4320},
      {setting::kSpeakLevel, R::General, 1},
      {setting::kSpeakNotChecked, R::General, 0},
      {setting::kAllProcesses, R::General, 1},
      {setting::kEditEcho, R::General, 1},
      {setting::kSoundNotify, R::General, 1},
      {setting::kSetTime, R::General, 0},
  };
  for (const NumberCase& c : numbers) {
    // The trace names section, key and reader number, so a failure shows which of the paired
    // defaults differs.
    SCOPED_TRACE(c.key.section + "/" + c.key.key + " reader " + std::to_string(int(c.reader)));
    EXPECT_EQ(GetSetting(s, c.key, c.reader), c.expected);
  }
  struct TextCase {
    const SettingKey& key;
    SettingReader reader;
    const char* expected;
  };
  // Text defaults follow the same per-reader rule: kSynthType is "MPNT" at StartUp but "SAPI4"
  // elsewhere.
  const TextCase texts[] = {
      {setting::kSynthType, R::StartUp, "MPNT"},
      {setting::kSynthType, R::General, "SAPI4"},
      {setting::kSapiSynth, R::General, "SAPI4"},
      {setting::kFontName, R::General, "Arial"},
      {setting::kRtfHeaderToFind, R::General, "abcdefghijklmnoprrstuvwxyzöäå"},
      {setting::kFileBreakTag, R::AudioBookExport, "<filebreak/>"},
      {setting::kServer, R::Fetching, ""},
      {setting::kPassWordKey, R::General, "RvIPjfNieKbjhl48"},
      {setting::kLangFile, R::StartUp, ""},
  };
  for (const TextCase& c : texts) {
    SCOPED_TRACE(c.key.section + "/" + c.key.key);
    EXPECT_EQ(GetSettingText(s, c.key, c.reader), c.expected);
  }

  // Keys formed at run time.
  EXPECT_EQ(GetSetting(s, setting::kVoiceSpeed.Named("Finnish")), 0);
  // The voice's pitch has its own default of 150 for the audio book export reader.
  EXPECT_EQ(GetSetting(s, setting::kVoicePitch.Named("Finnish"), R::AudioBookExport), 150);
  EXPECT_EQ(GetSetting(s, setting::kMarginLeft.Named("Document")), 0);
  // Numbered(3) forms key "03", which has no default text.
  EXPECT_EQ(GetSettingText(s, setting::kSearchFolder.Numbered(3)), "");

  // The named accessors of the readers.
  const CRavikaReg reg(s);
  // These accessors turn the table's defaults into typed values; for example, kSynthType's "MPNT"
  // at StartUp becomes kSynthMikropuhe.
  EXPECT_FALSE(reg.GetMaximizeMotherWnd(R::StartUp));
  EXPECT_TRUE(reg.GetMaximizeChildWnd(R::LibraryView));
  EXPECT_FALSE(reg.GetMaximizeChildWnd(R::General));
  EXPECT_TRUE(reg.GetAdvancedTOC(R::LibraryView));
  EXPECT_EQ(reg.GetSynthType(R::StartUp), kSynthMikropuhe);
  EXPECT_EQ(reg.GetSynthType(R::General), kSynthSapi4);
  EXPECT_EQ(reg.GetSapiSynth(), kSynthSapi4);
  EXPECT_FALSE(reg.GetAutoLoad(R::StartUp));
  EXPECT_EQ(reg.GetSpellRate(), 90);

  // The program settings dialog shows each of its flags with its own default.
  const std::pair<int, bool> dialog[] = {{3, true}, {2, true}, {5, true}, {4, false},
                                         {9, true}, {1, true}, {7, true}, {8, true},
                                         {6, false}, {10, true}, {12, true}};
  // The dialog's items must match the expected list one for one, and in the same order; the item
  // numbers do not run in sequence.
  ASSERT_EQ(std::size(kProgramSettingItems), std::size(dialog));
  for (size_t i = 0; i < std::size(dialog); ++i) {
    EXPECT_EQ(kProgramSettingItems[i].number, dialog[i].first);
    // Each flag is read with the SettingsDialog reader, whose defaults can differ from the General
    // ones.
    EXPECT_EQ(GetSettingFlag(s, *kProgramSettingItems[i].key, R::SettingsDialog), dialog[i].second)
        << kProgramSettingItems[i].key->key;
  }

  std::string text;
  ReadWholeFile(settings.settingsFile(), text);
  // All the reads above must have left the file empty.
  EXPECT_EQ(text, "");  // reading never writes
}

TEST(SettingKeysTest, FamiliesFormTheirKeys) {
  // Named sets the section for voice keys, while for margin keys it sets a prefix of the key.
  // Numbered pads to two digits, so 1 gives "01", while 12 stays "12".
  EXPECT_EQ(setting::kVoicePitch.Named("Finnish").section, "Finnish");
  EXPECT_EQ(setting::kVoicePitch.Named("Finnish").key, "Pitch");
  EXPECT_EQ(setting::kSearchFolder.Numbered(1).key, "01");
  EXPECT_EQ(setting::kSearchFolder.Numbered(12).key, "12");
  EXPECT_EQ(setting::kMarginRight.Named("Article").key, "Article.Right");
  EXPECT_EQ(setting::kWorkbookTitle.Named("00000002.txt").section, "Title");
  EXPECT_EQ(setting::kWorkbookTitle.Named("00000002.txt").key, "00000002.txt");
}

TEST(SettingKeysTest, NoHandlerReadsDefaultsAndRefusesWrites) {
  // With no handler, reads still give each reader's default, such as 1 for kMaximizeChildWnd in
  // the library view, and every write and removal returns false.
  EXPECT_EQ(GetSetting(nullptr, setting::kMaximizeChildWnd, R::LibraryView), 1);
  EXPECT_EQ(GetSettingText(nullptr, setting::kSynthType, R::StartUp), "MPNT");
  EXPECT_FALSE(PutSetting(nullptr, setting::kTimerPeriod, 5));
  EXPECT_FALSE(PutSettingText(nullptr, setting::kLangFile, "x"));
  EXPECT_FALSE(RemoveSetting(nullptr, setting::kLangFile));
}

}  // namespace
}  // namespace rv
