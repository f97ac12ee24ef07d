#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/lang/lang_module.h"
#include "core/base/paths.h"
#include "core/bookmarks/bookmarks.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/temp_settings.h"
#include "core/speech/speech_functions.h"
#include "shell_test_support.h"
#include "ui/bookmarks/add_bookmark_dlg.h"
#include "ui/bookmarks/bookmarks_delete.h"
#include "ui/settings/app_settings.h"
#include "ui/settings/hakupolut_dlg.h"
#include "ui/settings/select_path.h"
#include "ui/settings/speaking_edit.h"
#include "ui/settings/synth_settings.h"
#include "ui/settings/tietoa_dlg.h"
#include "ui/speech/select_synth.h"
#include "core/settings/ini_file.h"
#include "core/settings/setting_access.h"

namespace rv {
namespace {

// Dialogs against a temporary per-user folder, the shipped language module and a fake engine.
class SettingsDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    test::TestApp();
    LangModule* module = new LangModule;
    ASSERT_TRUE(module->Load(ProgramFolder() + kDefaultLangFileName)) << module->LastError();
    previousLang_ = SetLangModule(std::shared_ptr<const LangModule>(module));
    test::InstallFakeEngines(synth_, log_);
    SetSpeechDispatcher(&synth_);
    ASSERT_EQ(synth_.DoCommand(2), 0);
    ASSERT_EQ(synth_.Init2("Testiääni"), 0);
  }
  void TearDown() override {
    SetSpeechDispatcher(nullptr);
    SetLangModule(previousLang_);
  }
  int Int(const SettingKey& key) { return GetSettingOr(&settings_.handler(), key, -1); }

  test::TempSettings settings_;
  test::FakePrompts prompts_;
  std::shared_ptr<test::FakeEngine::Log> log_ = std::make_shared<test::FakeEngine::Log>();
  CSynteHandler synth_;
  std::shared_ptr<const LangModule> previousLang_;
};

TEST_F(SettingsDialogs, ProgramSettingsSpeakCheckStateAndWriteEveryKey) {
  CAppSettings dlg;
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  QTreeWidget* tree = dlg.Tree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 8);
  EXPECT_EQ(tree->topLevelItem(1)->childCount(), 3);
  // Absent keys show the dialog's defaults: AutoLoad ticked, AdvancedTOC not.
  QTreeWidgetItem* autoLoad = tree->topLevelItem(0)->child(0);
  QTreeWidgetItem* advanced = tree->topLevelItem(0)->child(3);
  EXPECT_EQ(autoLoad->checkState(0), Qt::Checked);
  EXPECT_EQ(advanced->checkState(0), Qt::Unchecked);

  tree->setFocus();
  tree->setCurrentItem(advanced);
  QTest::keyClick(tree, Qt::Key_Space);
  EXPECT_EQ(advanced->checkState(0), Qt::Checked);
  EXPECT_TRUE(test::WasSpoken(log_, u"Valittu"));
  tree->setCurrentItem(autoLoad);
  QTest::keyClick(tree, Qt::Key_Space);
  EXPECT_TRUE(test::WasSpoken(log_, u"Ei valittu"));
  // Space on a group item changes nothing.
  QTreeWidgetItem* group = tree->topLevelItem(1);
  tree->setCurrentItem(group);
  QTest::keyClick(tree, Qt::Key_Space);
  EXPECT_EQ(group->data(0, Qt::CheckStateRole), QVariant());

  dlg.accept();
  EXPECT_EQ(Int(setting::kAdvancedTOC), 1);
  EXPECT_EQ(Int(setting::kAutoLoad), 0);
  EXPECT_EQ(Int(setting::kSwitchInterrupts), 1);
  EXPECT_EQ(Int(setting::kMaximizeMotherWnd), 1);
  // The language in use stays chosen: nothing stored, nothing shown.
  EXPECT_FALSE(IniReadString(settings_.settingsFile(), setting::kLangFile.section, setting::kLangFile.key));
  EXPECT_TRUE(prompts_.boxes.empty());
}

TEST_F(SettingsDialogs, SpeechSettingsFollowKeysAndCancelRestores) {
  CRavikaReg reg;
  reg.SetText(setting::kSynthName, "Testiääni");
  CSynthSettings dlg;
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  QScrollBar* speed = dlg.SpeedBar();
  EXPECT_EQ(speed->minimum(), 10);
  EXPECT_EQ(speed->maximum(), 30);
  EXPECT_EQ(speed->value(), 20);
  speed->setFocus();
  QTest::keyClick(speed, Qt::Key_Right);
  EXPECT_EQ(speed->value(), 21);
  QTest::keyClick(speed, Qt::Key_PageUp);
  EXPECT_EQ(speed->value(), 23);
  QTest::keyClick(speed, Qt::Key_End);  // the end keys move one step
  EXPECT_EQ(speed->value(), 24);
  int engineSpeed = 0;
  synth_.SpeedGet(engineSpeed);
  EXPECT_EQ(engineSpeed, 24);  // the voice follows every step at once
  dlg.reject();
  synth_.SpeedGet(engineSpeed);
  EXPECT_EQ(engineSpeed, 20);
  EXPECT_EQ(reg.GetSpeed(), 20);

  CSynthSettings again;
  again.show();
  again.SpeedBar()->setValue(12);
  again.accept();
  EXPECT_EQ(reg.GetSpeed(), 12);
}

TEST_F(SettingsDialogs, FolderChooserAsksBeforeCreatingAMissingFolder) {
  const QString previous = QDir::currentPath();
  const std::string missing = settings_.root() + "/uusi/kansio";
  CSelectPath dlg;
  dlg.SetPath(QString::fromStdString(missing));
  dlg.show();
  prompts_.answers.push_back(BoxAnswer::No);
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(prompts_.boxes.back().text, QString::fromStdString(LangString(60174)));
  EXPECT_EQ(QDir::currentPath(), previous);
  EXPECT_FALSE(FolderExists(missing));
  prompts_.answers.push_back(BoxAnswer::Yes);
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(FolderExists(missing));
  QDir::setCurrent(previous);

  CSelectPath empty;
  empty.show();
  empty.accept();
  EXPECT_EQ(empty.result(), QDialog::Rejected);
  EXPECT_EQ(prompts_.boxes.back().text, QString::fromStdString(LangString(60176)));
}

TEST_F(SettingsDialogs, SearchFoldersAddRemoveAndWrite) {
  const QString previous = QDir::currentPath();
  const std::string a = settings_.root() + "/Lehdet";
  const std::string b = settings_.root() + "/muut";
  CreateFolders(a);
  CreateFolders(b);
  CHakupolutDlg dlg;
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  prompts_.onExec = [&](QDialog& chooser) {
    static_cast<CSelectPath&>(chooser).SetPath(QString::fromStdString(prompts_.chosenFolder.toStdString()));
    chooser.accept();
    return chooser.result();
  };
  for (const std::string& f : {a, b, a}) {
    prompts_.chosenFolder = QString::fromStdString(f);
    dlg.OnAdd();
  }
  ASSERT_EQ(dlg.List()->count(), 3);
  dlg.List()->setCurrentRow(1);
  dlg.List()->setFocus();
  QTest::keyClick(dlg.List(), Qt::Key_Delete);  // command 3084 of the dialog's key table
  ASSERT_EQ(dlg.List()->count(), 2);
  dlg.accept();
  std::vector<std::string> read;
  CRavikaReg().ReadSearchFolders(read);
  EXPECT_EQ(read, std::vector<std::string>({a}));  // the duplicate collapses, letters kept
  QDir::setCurrent(previous);
}

TEST_F(SettingsDialogs, VoiceChooserRefusesGroupsAndReturnsKindAndName) {
  CSelectSynth::SetVoiceListers([] { return std::vector<std::string>{"fi-palvelu"}; },
                                [] { return std::vector<std::string>{"Finnish", "English"}; });
  CSelectSynth dlg;
  dlg.show();
  QTreeWidget* tree = dlg.Tree();
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  tree->setCurrentItem(tree->topLevelItem(1));
  dlg.accept();
  EXPECT_EQ(prompts_.boxes.back().text, QString::fromStdString(LangString(60324)));
  tree->setCurrentItem(tree->topLevelItem(1)->child(0));
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.ChosenKind(), 2);
  EXPECT_EQ(dlg.ChosenVoice(), "Finnish");
  CSelectSynth::SetVoiceListers(nullptr, nullptr);
}

TEST_F(SettingsDialogs, AddBookmarkNeedsAName) {
  CAddBookmarkDlg dlg(QStringLiteral("Urheilu"));
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  dlg.Edit()->clear();
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, QStringLiteral("Anna kirjanmerkille nimi."));
  EXPECT_TRUE(test::WasSpoken(log_, u"Anna kirjanmerkille nimi."));
  QTest::keyClicks(dlg.Edit(), QStringLiteral("Ab"));
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.Name(), QStringLiteral("Ab"));
}

TEST_F(SettingsDialogs, DeletingTheOnlyBookmarkLeavesAnEmptyFile) {
  const std::string file = settings_.userFolder() + "bookmarks.dat";
  const std::string value = "bookmarks.dat";
  PutSettingText(&settings_.handler(), setting::kBookmarkFile, value);
  RVBookmark::CBookmarks store;
  ASSERT_TRUE(store.Load(file, 60));
  RVBookmark::CBookmark bm;
  bm.SetType(RVBookmark::BookmarkType::LibraryItem);
  bm.SetName(u"Ainoa");
  store.Add(bm);
  ASSERT_TRUE(store.Save());
  CBookmarksDelete dlg(store);
  dlg.show();
  ASSERT_EQ(dlg.Tree()->topLevelItemCount(), 1);
  dlg.accept();
  EXPECT_TRUE(dlg.isVisible());  // stays open for the next one
  EXPECT_EQ(dlg.Tree()->topLevelItemCount(), 0);
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(FileSize(file), 5);
}

TEST_F(SettingsDialogs, InformationDialogSpeaksCaptionAndFirstLine) {
  CTietoaDlg dlg;
  dlg.SetCaption(QStringLiteral("Ohje"));
  dlg.SetFile(QString::fromStdString(ProgramFolder() + "help/kirjasto.txt"));
  dlg.show();
  EXPECT_TRUE(test::WasSpoken(log_, u"Ohje\nKirjaston ohje"));
  EXPECT_EQ(dlg.TextBox()->textCursor().position(), 0);
}

}  // namespace
}  // namespace rv
