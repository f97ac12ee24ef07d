/*
 * Tests CRavikaReg, the typed settings layer over the INI store, against a temporary settings file
 * whose whole text a test can set and read. The tests cover fixed defaults on an empty file, how
 * flags, synthesizer names and per-voice values are stored, how paths are derived from stored
 * values, search folder lists, clamped font dialog values, and which keys RestoreDefaults and
 * removals write. Each case sets the file, calls a reg_ method, then checks the returned value or
 * the exact file text.
 */
#include "core/settings/ravika_reg.h"

#include <gtest/gtest.h>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/settings/ini_file.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

class RavikaRegTest : public ::testing::Test {
 protected:
  // Replaces the whole settings file.
  void SetFile(const std::string& text) { ASSERT_TRUE(WriteFileAtomically(temp_.settingsFile(), text)); }
  // The result of ReadWholeFile is not checked, so the comparisons see whatever text it leaves in
  // the string that starts empty.
  std::string FileText() {
    std::string text;
    ReadWholeFile(temp_.settingsFile(), text);
    return text;
  }

  // The program folder given here is the base of the help folder checked below. reg_ is declared
  // after temp_, so it is built after the temporary settings exist and destroyed before them.
  test::TempSettings temp_{"/opt/ravika/"};
  CRavikaReg reg_;
};

TEST_F(RavikaRegTest, FixedDefaultsWhenTheFileIsEmpty) {
  // Every value here comes from the defaults, because the file is empty.
  EXPECT_EQ(reg_.GetTimerPeriod(), 10);
  EXPECT_EQ(reg_.GetRecentFileCount(), 10);
  EXPECT_EQ(reg_.GetBookmarkMaxCount(), 60);
  EXPECT_EQ(reg_.GetSearchFolderMaxCount(), 8);
  EXPECT_EQ(reg_.GetInt(setting::kPauseBetweenWords), 500);
  EXPECT_EQ(reg_.GetInt(setting::kMarginLeftMax), 4320);
  EXPECT_EQ(reg_.GetText(setting::kRtfHeaderToFind), "abcdefghijklmnoprrstuvwxyzöäå");
  EXPECT_EQ(reg_.GetText(setting::kFileBreakTag), "<filebreak/>");
  EXPECT_EQ(reg_.GetText(setting::kServer), kDefaultServerHost);
  EXPECT_EQ(reg_.GetText(setting::kFontName), "Arial");
  EXPECT_EQ(reg_.GetInt(setting::kAllProcesses), 1);
  EXPECT_TRUE(reg_.GetFlag(setting::kToolBar));
  EXPECT_FALSE(reg_.GetFlag(setting::kSpeakNotChecked));
  EXPECT_TRUE(reg_.GetMuteWhenNotActive());
  EXPECT_EQ(reg_.GetHelpFolder(), "/opt/ravika/help/");
  EXPECT_EQ(FileText(), "");  // reading never writes
}

TEST_F(RavikaRegTest, FlagsAreWrittenAsZeroOrOneAndReadAsNonZero) {
  // Sections are created in the order of their first write, and a flag is stored as 0 or 1.
  ASSERT_TRUE(reg_.SetFlag(setting::kKeyboardEcho, false));
  ASSERT_TRUE(reg_.SetSortAscend(true));
  EXPECT_EQ(FileText(), "[Settings]\nKeyboardEcho=0\n[Sort]\nAscend=1\n");
  SetFile("[Settings]\nKeyboardEcho=7\nToolBar=x\n");
  // Any non-zero number reads as true; "x" parses to 0 and so reads as false.
  EXPECT_TRUE(reg_.GetFlag(setting::kKeyboardEcho));
  EXPECT_FALSE(reg_.GetFlag(setting::kToolBar));  // a value that is no number reads as 0
}

TEST_F(RavikaRegTest, SpellRateZeroOrAbsentIsNinety) {
  // An absent key and a stored 0 both give 90. Only a non-zero value is used as it is.
  EXPECT_EQ(reg_.GetSpellRate(), 90);
  reg_.SetInt(setting::kSpellRate, 0);
  EXPECT_EQ(reg_.GetSpellRate(), 90);
  reg_.SetInt(setting::kSpellRate, 120);
  EXPECT_EQ(reg_.GetSpellRate(), 120);
}

TEST_F(RavikaRegTest, SynthTypeNamesAndIndexes) {
  struct Case {
    const char* stored;  // null: absent
    SettingReader reader;
    int synthType;
    int sapiSynth;
  };
  // SynthType and SapiSynth are both set to the stored name. An absent key gives the reader's
  // default, while any name other than the exact "SAPI5" gives kSynthMikropuhe and kSynthSapi4
  // whatever the reader. An empty value gives kSynthNone.
  const Case cases[] = {
      {nullptr, SettingReader::StartUp, kSynthMikropuhe, kSynthSapi4},
      {nullptr, SettingReader::General, kSynthSapi4, kSynthSapi4},
      {"SAPI5", SettingReader::General, kSynthSapi5, kSynthSapi5},
      {"sapi5", SettingReader::General, kSynthMikropuhe, kSynthSapi4},  // names compare exactly
      {"Loquendo", SettingReader::StartUp, kSynthMikropuhe, kSynthSapi4},
      {"", SettingReader::General, kSynthNone, kSynthNone},
  };
  for (const Case& c : cases) {
    // The absent case uses an empty file rather than an empty value, because an empty value has
    // its own meaning.
    SetFile(c.stored ? std::string("[Synthesizer]\nSynthType=") + c.stored + "\nSapiSynth=" +
                           c.stored + "\n"
                     : std::string());
    SCOPED_TRACE(c.stored ? c.stored : "(absent)");
    EXPECT_EQ(reg_.GetSynthType(c.reader), c.synthType);
    EXPECT_EQ(reg_.GetSapiSynth(), c.sapiSynth);
  }
}

TEST_F(RavikaRegTest, SetSynthesizerKeepsTheLastSapiEngineForMikropuhe) {
  // Switching to kSynthMikropuhe must keep the SapiSynth and SapiSynthName written by the earlier
  // kSynthSapi5 call.
  ASSERT_TRUE(reg_.SetSynthesizer(kSynthSapi5, "Finnish"));
  ASSERT_TRUE(reg_.SetSynthesizer(kSynthMikropuhe, "MikroPuhe - Petteri"));
  EXPECT_EQ(reg_.GetSynthType(SettingReader::General), kSynthMikropuhe);
  EXPECT_EQ(reg_.GetSynthName(), "MikroPuhe - Petteri");
  EXPECT_EQ(reg_.GetSapiSynth(), kSynthSapi5);
  EXPECT_EQ(reg_.GetSapiSynthName(), "Finnish");
}

TEST_F(RavikaRegTest, SpeedAndPitchBelongToTheCurrentVoice) {
  // Speed and pitch are stored in a section named after the current voice. GetSpeed falls back to
  // 0, while GetPitch returns the default it is given.
  reg_.SetText(setting::kSynthName, "Finnish");
  reg_.SetSpeed(200);
  reg_.SetPitch(60);
  reg_.SetText(setting::kSynthName, "Other");
  EXPECT_EQ(reg_.GetSpeed(), 0);
  EXPECT_EQ(reg_.GetPitch(150), 150);
  reg_.SetText(setting::kSynthName, "FINNISH");  // section names match without regard to case
  EXPECT_EQ(reg_.GetSpeed(), 200);
  EXPECT_EQ(reg_.GetPitch(150), 60);
  reg_.SetText(setting::kSynthName, "");  // a nameless voice has no section of its own
  // With no name there is no section, so the write fails and the read gives the default it was
  // passed.
  EXPECT_FALSE(reg_.SetSpeed(100));
  EXPECT_EQ(reg_.GetPitch(33), 33);
}

TEST_F(RavikaRegTest, MarginsOfEachKindUseTheirOwnKeys) {
  // Both kinds share the Margins section and differ only by the key prefix. A key that was never
  // written reads as 0.
  reg_.SetInt(setting::kMarginLeft.Named(setting::kArticleMargins), 100);
  reg_.SetInt(setting::kMarginRight.Named(setting::kDocumentMargins), 200);
  EXPECT_EQ(FileText(), "[Margins]\nArticle.Left=100\nDocument.Right=200\n");
  EXPECT_EQ(reg_.GetInt(setting::kMarginRight.Named(setting::kArticleMargins)), 0);
  EXPECT_EQ(reg_.GetInt(setting::kMarginLeft.Named(setting::kArticleMargins)), 100);
  EXPECT_EQ(reg_.GetInt(setting::kMarginRight.Named(setting::kDocumentMargins)), 200);
}

TEST_F(RavikaRegTest, PathRules) {
  // Relative archive names go under the home folder's Ravika folder and "~" stands for the home
  // folder. Absolute paths are kept, and a trailing slash is added only if missing. A relative
  // bookmark file is resolved against the user folder.
  const std::string home = HomeFolder();
  const std::string user = temp_.userFolder();
  struct Case {
    const char* file;
    // A pointer to a const member getter, so that one loop can check both path getters.
    std::string (CRavikaReg::*getter)() const;
    std::string expected;
  };
  const Case cases[] = {
      {"", &CRavikaReg::GetArchiveFolder, home + "/Ravika/"},
      {"[Path]\nArchive=lehdet\n", &CRavikaReg::GetArchiveFolder, home + "/Ravika/lehdet/"},
      {"[Path]\nArchive=/mnt/arkisto\n", &CRavikaReg::GetArchiveFolder, "/mnt/arkisto/"},
      {"[Path]\nArchive=/mnt/arkisto/\n", &CRavikaReg::GetArchiveFolder, "/mnt/arkisto/"},
      {"[Path]\nArchive=~/Arkisto\n", &CRavikaReg::GetArchiveFolder, home + "/Arkisto/"},
      {"[Bookmarks]\nFile=bookmarks.dat\n", &CRavikaReg::GetBookmarkFile, user + "bookmarks.dat"},
      {"[Bookmarks]\nFile=/srv/k.dat\n", &CRavikaReg::GetBookmarkFile, "/srv/k.dat"},
      // An empty value would name the folder itself: the store's file name stands in.
      {"", &CRavikaReg::GetBookmarkFile, user + "bookmarks.dat"},
  };
  for (const Case& c : cases) {
    SetFile(c.file);
    EXPECT_EQ((reg_.*c.getter)(), c.expected) << c.file;
  }
}

TEST_F(RavikaRegTest, SearchFoldersReadAsASortedSetOfExactNames) {
  // Empty slots are skipped and exact duplicates dropped, while names that differ only in case
  // both stay. The list is sorted by byte value, so "/C/A" < "/D/Lehdet" < "/d/lehdet". Slot 09
  // lies past the default MaxCount of 8 and is ignored.
  SetFile("[Path]\n01=/D/Lehdet\n02=\n03=/D/Lehdet\n04=/C/A\n05=/d/lehdet\n09=/beyond/max\n");
  std::vector<std::string> list;
  ASSERT_TRUE(reg_.ReadSearchFolders(list));
  EXPECT_EQ(list, (std::vector<std::string>{"/C/A", "/D/Lehdet", "/d/lehdet"}));

  // When every slot is empty the read returns false and clears the list, which still held three
  // entries.
  SetFile("[Path]\nMaxCount=2\n01=\n02=\n");
  EXPECT_FALSE(reg_.ReadSearchFolders(list));
  EXPECT_TRUE(list.empty());
}

TEST_F(RavikaRegTest, WritingSearchFoldersClearsTheRemainingSlots) {
  SetFile("[Path]\n05=/old\n");
  // The existing 05 is cleared in place, so it stays first. MaxCount and the other slots are
  // appended in the order they are written, and every slot up to 8 that has no folder is written
  // empty.
  ASSERT_TRUE(reg_.WriteSearchFolders({"/a", "/b", "/c"}));
  EXPECT_EQ(FileText(),
            "[Path]\n05=\nMaxCount=8\n01=/a\n02=/b\n03=/c\n04=\n06=\n07=\n08=\n");

  // A list longer than MaxCount is written in full.
  SetFile("[Path]\nMaxCount=1\n");
  // The list is longer than the stored MaxCount of 1, so both entries are written, no slot is
  // cleared, and MaxCount keeps its value.
  ASSERT_TRUE(reg_.WriteSearchFolders({"/a", "/b"}));
  EXPECT_EQ(FileText(), "[Path]\nMaxCount=1\n01=/a\n02=/b\n");
}

TEST_F(RavikaRegTest, FirstSearchFolderAndFileSearch) {
  // The slots are tried in order: c/d and a do not exist, so b, the first existing folder, is
  // returned.
  const std::string a = temp_.root() + "/a", b = temp_.root() + "/b", c = temp_.root() + "/c/d";
  SetFile("[Path]\n01=" + c + "\n02=" + a + "\n03=" + b + "\n");
  CreateFolders(b);
  std::string folder;
  ASSERT_TRUE(GetFirstSearchFolder(reg_, folder));
  EXPECT_EQ(folder, b);

  // None exists: "01" is created with its parents.
  ::rmdir(b.c_str());
  ASSERT_TRUE(GetFirstSearchFolder(reg_, folder));
  EXPECT_EQ(folder, c);
  EXPECT_TRUE(FolderExists(c));

  SetFile("[Path]\n02=" + a + "\n");
  // Neither folder exists and there is no 01 slot to create, so the call fails.
  EXPECT_FALSE(GetFirstSearchFolder(reg_, folder));

  // Slot 02 ends in a slash, yet the found path has a single slash before the file name; a file in
  // no folder gives an empty string.
  SetFile("[Path]\n01=" + a + "\n02=" + c + "/\n");
  ASSERT_TRUE(WriteFileAtomically(c + "/lehti.rvf", "x"));
  EXPECT_EQ(FindInSearchFolders(reg_, "lehti.rvf"), c + "/lehti.rvf");
  EXPECT_EQ(FindInSearchFolders(reg_, "puuttuu.rvf"), "");
}

TEST_F(RavikaRegTest, FontDialogStartIsClamped) {
  // Stored sizes are clamped to the range 8 to 64: 100 gives 64 and 3 gives 8.
  const std::pair<const char*, int> sizes[] = {{"100", 64}, {"3", 8}, {"64", 64}, {"8", 8},
                                               {"20", 20}};
  for (const auto& [stored, expected] : sizes) {
    SetFile(std::string("[TOC Font]\nFontSize=") + stored + "\nBold=2\n");
    const TocFontChoice start = reg_.GetFontDialogStart();
    EXPECT_EQ(start.pointSize, expected) << stored;
    // Bold=2 is non-zero and so reads as weight 700.
    EXPECT_EQ(start.weight, 700);
    EXPECT_EQ(start.faceName, "Arial");
  }
  SetFile("");
  // Weight 600 is written as Bold=0. The keys are written in the order FontSize, FontName, Italic,
  // Underline, Bold.
  ASSERT_TRUE(reg_.StoreFontDialogResult({"DejaVu Sans", 22, 600, true, false}));
  EXPECT_EQ(FileText(),
            "[TOC Font]\nFontSize=22\nFontName=DejaVu Sans\nItalic=1\nUnderline=0\nBold=0\n");
}

TEST_F(RavikaRegTest, RestoreDefaultsTouchesOnlyItsKeys) {
  // Only the keys RestoreDefaults owns are rewritten, in place where they exist and appended to
  // their section where not. The comment, ToolBar and the other voice's section are kept.
  // TimerPeriod gets 50, not the 10 that an absent key reads as.
  SetFile("; keep me\n[Settings]\nTimerPeriod=5\nToolBar=0\n[TOC Font]\nFontName=Courier\n"
          "FontSize=30\nBold=1\n[Synthesizer]\nName=fi-palvelu\nAutoLoad=0\nSynthType=SAPI4\n"
          "[fi-palvelu]\nSpeed=180\n");
  ASSERT_TRUE(reg_.RestoreDefaults());
  // The engine goes back to the shipped one; the other voice keeps its own speed.
  EXPECT_EQ(FileText(),
            "; keep me\n[Settings]\nTimerPeriod=50\nToolBar=0\nMaximizeChildWnd=1\n"
            "MaximizeMotherWnd=1\n[TOC Font]\nFontName=ARIAL\nFontSize=14\nBold=0\nUnderline=0\n"
            "Italic=0\n[Synthesizer]\nName=Finnish\nAutoLoad=1\nSynthType=SAPI5\n"
            "SapiSynth=SAPI5\nSapiSynthName=Finnish\nMSAA=1\n[fi-palvelu]\nSpeed=180\n"
            "[Sort]\nAscend=1\n[Finnish]\nSpeed=175\n");
}

TEST_F(RavikaRegTest, ClearingKeysRemovesThem) {
  // Remove and an empty update path both delete their keys, and the section headers stay behind.
  reg_.SetText(setting::kBookmarkFile, "/x/k.dat");
  reg_.SetDeleteUpdateExe("/tmp/setup.bin");
  reg_.Remove(setting::kBookmarkFile);
  reg_.SetDeleteUpdateExe("");
  EXPECT_EQ(FileText(), "[Bookmarks]\n[Update]\n");
}

}  // namespace
}  // namespace rv
