/*
 * Drives the settings, voice, folder, archive and information dialogs through SpokenDialogTest.
 * Its prompts_ captures message boxes, queued answers and nested dialogs, and its log_ records
 * spoken text under a mutex. Each test shows a dialog, sends keys with QTest, and checks both the
 * effect (check states, scroll values, list rows, stored settings, created folders) and what was
 * spoken. Tests that may change the working directory restore it at the end.
 */
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/base/format.h"
#include "core/lang/lang_module.h"
#include "core/base/paths.h"
#include "core/settings/ravika_reg.h"
#include "core/speech/char_names.h"
#include "core/speech/speech_functions.h"
#include "support/spoken_dialog_test.h"
#include "ui/settings/app_settings.h"
#include "ui/settings/hakupolut_dlg.h"
#include "ui/settings/select_path.h"
#include "ui/settings/speaking_edit.h"
#include "ui/settings/synth_settings.h"
#include "ui/settings/tietoa_dlg.h"
#include "ui/speech/select_synth.h"
#include "ui/views/arkistoi_dlg.h"
#include "core/settings/ini_file.h"
#include "core/settings/setting_access.h"
#include "core/lang/lang_ids.h"

namespace rv {
namespace {

class SettingsDialogs : public test::SpokenDialogTest {};

TEST_F(SettingsDialogs, ProgramSettingsSpeakCheckStateAndWriteEveryKey) {
  CAppSettings dlg(prompts_);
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
  // Space toggles the current item's check and speaks its new state.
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
  // Group items carry no check state at all, so the role gives an empty QVariant.
  EXPECT_EQ(group->data(0, Qt::CheckStateRole), QVariant());

  // Accepting writes every key, including the untouched SwitchInterrupts and MaximizeMotherWnd
  // with their default 1.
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
  // The stored speed is taken before the dialog opens, so Cancel can be shown to leave it as it
  // was.
  const int storedSpeed = reg.GetSpeed();
  CSynthSettings dlg(prompts_.Speech());
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  QScrollBar* speed = dlg.SpeedBar();
  EXPECT_EQ(speed->minimum(), 10);
  EXPECT_EQ(speed->maximum(), 30);
  EXPECT_EQ(speed->value(), 20);
  speed->setFocus();
  QTest::keyClick(speed, Qt::Key_Right);
  EXPECT_EQ(speed->value(), 21);
  // PageUp moves two steps here, from 21 to 23.
  QTest::keyClick(speed, Qt::Key_PageUp);
  EXPECT_EQ(speed->value(), 23);
  QTest::keyClick(speed, Qt::Key_End);  // the end keys move one step
  EXPECT_EQ(speed->value(), 24);
  int engineSpeed = 0;
  synth_.SpeedGet(engineSpeed);
  EXPECT_EQ(engineSpeed, 24);  // the voice follows every step at once
  // Rejecting returns the engine to 20, the speed it had when the dialog opened.
  dlg.reject();
  synth_.SpeedGet(engineSpeed);
  EXPECT_EQ(engineSpeed, 20);
  EXPECT_EQ(reg.GetSpeed(), storedSpeed) << "the stored value is left as it was";

  CSynthSettings again(prompts_.Speech());
  again.show();
  // Accepting after setValue(12) stores 12.
  again.SpeedBar()->setValue(12);
  again.accept();
  EXPECT_EQ(reg.GetSpeed(), 12);
}

// A burst of keys quicker than the announcements: the value the keys stopped at is the last
// one heard, whatever the limiter passed over.
TEST_F(SettingsDialogs, SpeechSettingsSayTheValueTheKeysStoppedAt) {
  CRavikaReg().SetText(setting::kSynthName, "Testiääni");
  CSynthSettings dlg(prompts_.Speech());
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  QScrollBar* speed = dlg.SpeedBar();
  speed->setFocus();
  // Five Right presses move from 20 to 25. The spoken announcements may skip values, but 25 must
  // be the last one said.
  for (int i = 0; i < 5; ++i) QTest::keyClick(speed, Qt::Key_Right);
  ASSERT_EQ(speed->value(), 25);
  const std::u16string last =
      QString::fromStdString(FormatLangText(LangString(kStrSpeedValue), {"25"})).toStdU16String();
  ASSERT_TRUE(test::WaitFor([&] {
    std::lock_guard<std::mutex> g(log_->lock);
    return !log_->spoken.empty() && log_->spoken.back() == last;
  }));
  // Said once: no further announcement follows.
  QTest::qWait(300);
  std::lock_guard<std::mutex> g(log_->lock);
  EXPECT_EQ(std::count(log_->spoken.begin(), log_->spoken.end(), last), 1);
  EXPECT_EQ(log_->spoken.back(), last);
}

// A stored speed the engine does not take as it is (another engine's scale) survives Cancel.
TEST_F(SettingsDialogs, SpeechSettingsCancelLeavesTheStoredValuesAsTheyWere) {
  CRavikaReg reg;
  reg.SetText(setting::kSynthName, "Testiääni");
  // 175 lies outside the bar's 10..30 range, and the engine still starts at 20. Cancel must
  // neither write the engine's values back nor leave the engine changed.
  reg.SetSpeed(175);
  reg.SetPitch(60);
  CSynthSettings dlg(prompts_.Speech());
  dlg.show();
  QTest::keyClick(dlg.SpeedBar(), Qt::Key_Right);
  QTest::keyClick(dlg.PitchBar(), Qt::Key_Left);
  dlg.reject();
  EXPECT_EQ(reg.GetSpeed(), 175);
  EXPECT_EQ(reg.GetPitch(0), 60);
  int engineSpeed = 0, enginePitch = 0;
  synth_.SpeedGet(engineSpeed);
  synth_.PitchGet(enginePitch);
  EXPECT_EQ(engineSpeed, 20);
  EXPECT_EQ(enginePitch, 20);
}

TEST_F(SettingsDialogs, FolderChooserAsksBeforeCreatingAMissingFolder) {
  const QString previous = QDir::currentPath();
  const std::string missing = settings_.root() + "/uusi/kansio";
  CSelectPath dlg(prompts_);
  dlg.SetPath(QString::fromStdString(missing));
  dlg.show();
  // The queued No answers the create-folder question: the dialog is rejected, no folder is made,
  // and the working directory stays the same.
  prompts_.answers.push_back(BoxAnswer::No);
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(prompts_.boxes.back().text, QString::fromStdString(LangString(kStrCreateFolder)));
  EXPECT_EQ(QDir::currentPath(), previous);
  EXPECT_FALSE(FolderExists(missing));
  prompts_.answers.push_back(BoxAnswer::Yes);
  // With Yes the folder is created and the dialog accepted; the working directory is restored
  // afterwards.
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(FolderExists(missing));
  QDir::setCurrent(previous);

  // An empty path is rejected with the folder-name-missing message.
  CSelectPath empty(prompts_);
  empty.show();
  empty.accept();
  EXPECT_EQ(empty.result(), QDialog::Rejected);
  EXPECT_EQ(prompts_.boxes.back().text, QString::fromStdString(LangString(kStrFolderNameMissing)));
}

TEST_F(SettingsDialogs, SearchFoldersAddRemoveAndWrite) {
  const QString previous = QDir::currentPath();
  const std::string a = settings_.root() + "/Lehdet";
  const std::string b = settings_.root() + "/muut";
  CreateFolders(a);
  CreateFolders(b);
  CHakupolutDlg dlg(prompts_);
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  // Each Add opens a CSelectPath through prompts_; this handler sets it to chosenFolder and
  // accepts, so OnAdd receives that folder.
  prompts_.onExec = [&](QDialog& chooser) {
    static_cast<CSelectPath&>(chooser).SetPath(QString::fromStdString(prompts_.chosenFolder.toStdString()));
    chooser.accept();
    return chooser.result();
  };
  // a is added twice; deleting row 1 (b) then leaves a twice, which collapses to one entry when
  // written.
  for (const std::string& f : {a, b, a}) {
    prompts_.chosenFolder = QString::fromStdString(f);
    dlg.OnAdd();
  }
  ASSERT_EQ(dlg.List()->count(), 3);
  dlg.List()->setCurrentRow(1);
  dlg.List()->setFocus();
  QTest::keyClick(dlg.List(), Qt::Key_Delete);  // kCmdDeleteListEntry of the dialog's key table
  ASSERT_EQ(dlg.List()->count(), 2);
  dlg.accept();
  std::vector<std::string> read;
  CRavikaReg().ReadSearchFolders(read);
  EXPECT_EQ(read, std::vector<std::string>({a}));  // the duplicate collapses, letters kept
  QDir::setCurrent(previous);
}


// Right and Left on a group say the state the group is left in, in both dialogs with a tree.
TEST_F(SettingsDialogs, ExpandingAndCollapsingSpeakTheStateTheItemIsLeftIn) {
  CAppSettings settings(prompts_);
  // The voice lists come from the two functions, and loading finishes asynchronously, hence the
  // wait on IsLoading.
  CSelectSynth voices(prompts_, nullptr,
                      {[] { return std::vector<std::string>{"fi-palvelu"}; },
                       [] { return std::vector<std::string>{"Finnish"}; }});
  ASSERT_TRUE(test::WaitFor([&voices] { return !voices.IsLoading(); }));
  QTreeWidget* trees[] = {settings.Tree(), voices.Tree()};
  QDialog* dialogs[] = {&settings, &voices};
  const std::u16string expanded = QString::fromStdString(LangString(kStrExpanded)).toStdU16String();
  const std::u16string collapsed = QString::fromStdString(LangString(kStrCollapsed)).toStdU16String();
  ASSERT_EQ(expanded, u"avattu");
  for (int d = 0; d < 2; ++d) {
    dialogs[d]->show();
    QApplication::setActiveWindow(dialogs[d]);
    QTreeWidget* tree = trees[d];
    QTreeWidgetItem* group = tree->topLevelItem(0);
    tree->setFocus();
    tree->setCurrentItem(group);
    // Each group starts collapsed, so Right has something to expand.
    group->setExpanded(false);
    struct Step {
      Qt::Key key;
      bool open;
      const std::u16string& said;
    } steps[] = {{Qt::Key_Right, true, expanded}, {Qt::Key_Left, false, collapsed}};
    for (const Step& step : steps) {
      // The spoken count is taken before the key, and the wait is for it to grow, so the entry
      // checked is the one this key caused.
      size_t before = 0;
      {
        std::lock_guard<std::mutex> g(log_->lock);
        before = log_->spoken.size();
      }
      QTest::keyClick(tree, step.key);
      EXPECT_EQ(group->isExpanded(), step.open) << d;
      ASSERT_TRUE(test::WaitFor([&] {
        std::lock_guard<std::mutex> g(log_->lock);
        return log_->spoken.size() > before;
      })) << d;
      std::lock_guard<std::mutex> g(log_->lock);
      EXPECT_EQ(log_->spoken.back(), step.said) << "dialog " << d << " key " << step.key;
    }
    dialogs[d]->hide();
  }
}

TEST_F(SettingsDialogs, VoiceChooserReportsAFailedEspeakListing) {
  struct Case {
    std::vector<std::string> sapi5;
    bool failureShown;
  };
  // An empty second listing shows the failure box and a non-empty one does not; the tree's second
  // top-level item gets one child per listed voice.
  for (const Case& c : {Case{{}, true}, Case{{"Finnish"}, false}}) {
    prompts_.boxes.clear();
    CSelectSynth dlg(prompts_, nullptr,
                     {[] { return std::vector<std::string>{"fi-palvelu"}; }, [&c] { return c.sapi5; }});
    ASSERT_TRUE(test::WaitFor([&dlg] { return !dlg.IsLoading(); }));
    const bool shown = std::any_of(prompts_.boxes.begin(), prompts_.boxes.end(), [](const test::ShownBox& b) {
      return b.text == QStringLiteral("Sapi5 enum failed!");
    });
    EXPECT_EQ(shown, c.failureShown);
    EXPECT_EQ(dlg.Tree()->topLevelItem(1)->childCount(), static_cast<int>(c.sapi5.size()));
  }
}

// The archive's file choice is the program's own dialog, never the desktop's native one.
TEST_F(SettingsDialogs, ArchiveFileChoiceIsTheProgramsOwnDialog) {
  CArkistoiDlg dlg(prompts_);
  dlg.show();
  bool own = false;
  prompts_.onExec = [&own](QDialog& d) {
    auto* files = qobject_cast<QFileDialog*>(&d);
    // DontUseNativeDialog means Qt's own file dialog, which prompts_ can intercept the way it does
    // here.
    own = files && files->testOption(QFileDialog::DontUseNativeDialog);
    return static_cast<int>(QDialog::Rejected);
  };
  QPushButton* choose = nullptr;
  for (QPushButton* b : dlg.findChildren<QPushButton*>()) {
    if (b->text().contains(QStringLiteral("Valitse tiedosto"))) choose = b;
  }
  ASSERT_TRUE(choose);
  choose->click();
  EXPECT_TRUE(own);
  // The handler is cleared so no later dialog in this test is answered by it.
  prompts_.onExec = nullptr;
}

// Every edit field of the archive dialog names the characters typed into it.
TEST_F(SettingsDialogs, ArchiveDialogFieldsSpeakTypedCharacters) {
  CArkistoiDlg dlg(prompts_);
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  QLineEdit* fields[] = {dlg.NameEdit(), dlg.TitleEdit(), dlg.TargetEdit()};
  const std::u16string name = CharName(u'k');
  ASSERT_FALSE(name.empty());
  for (QLineEdit* field : fields) {
    {
      std::lock_guard<std::mutex> g(log_->lock);
      log_->spoken.clear();
    }
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("k"));
    EXPECT_TRUE(field->text().endsWith(QLatin1Char('k')));
    EXPECT_TRUE(test::WasSpoken(log_, name)) << field->objectName().toStdString();
  }
}


TEST_F(SettingsDialogs, InformationDialogSpeaksCaptionAndFirstLine) {
  CTietoaDlg dlg(prompts_.Speech());
  dlg.SetCaption(QStringLiteral("Ohje"));
  dlg.SetFile(QString::fromStdString(ProgramFolder() + "help/kirjasto.txt"));
  dlg.show();
  // The caption and the file's first line are spoken together, joined by a newline, and the caret
  // stays at the start of the text.
  EXPECT_TRUE(test::WasSpoken(log_, u"Ohje\nKirjaston ohje"));
  EXPECT_EQ(dlg.TextBox()->textCursor().position(), 0);
}

}  // namespace
}  // namespace rv
