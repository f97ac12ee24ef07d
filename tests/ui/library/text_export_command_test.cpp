// The library's text export offscreen: the save dialog answered, the file written as text or
// RTF, the messages, the error log in the information dialog, and cancel in the progress window.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <memory>

#include "core/base/text_convert.h"
#include "core/rtf/rtf_reader.h"
#include "core/settings/ravika_reg.h"
#include "library_view_support.h"
#include "support/test_view_environment.h"
#include "ui/framework/temp_dlg.h"
#include "ui/library/ravika_doc.h"
#include "ui/library/ravika_view.h"
#include "ui/settings/tietoa_dlg.h"

namespace rv {
namespace {

using ph::test::Article;

// Hands the view one progress window that the tests own, so a test can queue a cancel on it before
// the export starts and check afterwards whether it is still open.
class ProgressEnvironment : public test::TestViewEnvironment {
 public:
  using TestViewEnvironment::TestViewEnvironment;
  // Returns the same member each time, so every progress step the view takes goes through this one
  // window.
  CTempDlg* Progress() override { return &progress; }
  CTempDlg progress;
};

class TextExportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(language_.Loaded());
    // SetSettings returns the handler it replaces, and TearDown puts that handler back.
    previousSettings_ = SetSettings(&settings_);
    search_ = folder_.Folder("lehdet");
    CRavikaReg reg;
    // These writes go to the map installed just above, so the library searches only the scratch
    // `search_` folder.
    reg.WriteSearchFolders({search_});
    reg.SetAdvancedTOC(false);
    speech_.loaded = true;
    // The unreadable-article test deletes `lehti.001` and expects only "Sää" to fail, so the
    // expected texts below depend on these three articles and their order.
    ph::test::Pack(ph::test::FlatSource({Article("Pääkirjoitus", {"Lukeminen kuuluu kaikille."}),
                                         Article("Sää", {"Pakkasta."}, 1), Article("Urheilu", {"Hiihtoa."})}),
                   search_ + "/lehti.rvf");
    // The save dialog: remember what it offered, then choose `answer_` (empty: cancel).
    prompts_.onExec = [this](QDialog& dialog) {
      // Only file dialogs are answered here; any other dialog is simply accepted.
      auto* files = qobject_cast<QFileDialog*>(&dialog);
      if (!files) return int(QDialog::Accepted);
      // The filters and suffix are stored before the answer is chosen, so a test that cancels the
      // dialog can still check them.
      filters_ = files->nameFilters();
      suffix_ = files->defaultSuffix();
      if (answer_.empty()) return int(QDialog::Rejected);
      // The user picks the file type in the dialog's list.
      if (filterIndex_ >= 0) emit files->filterSelected(filters_[filterIndex_]);
      files->selectFile(QString::fromStdString(answer_));
      return int(QDialog::Accepted);
    };
  }
  void TearDown() override {
    view_.reset();
    doc_.reset();
    // Restores the handler that SetUp replaced, so the next test does not inherit this map.
    SetSettings(previousSettings_);
  }

  // Opens the library, steps into the newspaper and presses the command's key.
  void ExportWithKey() {
    // A view leaves its document when it goes, so the old view goes before its document.
    view_.reset();
    // A fresh document and view on each call let a single test export several times, as the loop
    // over file types does.
    doc_ = std::make_unique<CRavikaDoc>();
    doc_->OnNewDocument();
    view_ = std::make_unique<CRavikaView>(doc_.get(), env_);
    ASSERT_TRUE(view_->BuildTree());
    view_->show();
    view_->setFocus();
    QTest::keyClick(view_.get(), Qt::Key_Return);
    // The test stops here, before the export key, if Return did not leave a publication as the
    // current item.
    ASSERT_TRUE(CRavikaView::IsPublicationItem(view_->currentIndex()));
    QTest::keyClick(view_.get(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  }

  test::ShippedLanguage language_;
  test::MapSettings settings_;
  ISettingHandler* previousSettings_ = nullptr;
  test::TempFolder folder_;
  // Must be declared before `env_`, which is built from it, because members are initialised in
  // declaration order.
  test::FakePrompts prompts_ = test::LibraryPrompts();
  ProgressEnvironment env_{prompts_};
  // Refers into `env_`, so it has to come after `env_` in the declaration list.
  test::FakeSpeech& speech_ = env_.speech;
  std::string search_;
  std::string answer_;
  int filterIndex_ = -1;
  QStringList filters_;
  QString suffix_;
  std::unique_ptr<CRavikaDoc> doc_;
  std::unique_ptr<CRavikaView> view_;
};

// Expected plain export: the title and the dated title, then each article numbered with its
// heading, each block followed by a `***` line and a blank line before the body; the RTF test
// compares its plain text against this same string.
const char* const kText =
    "Testilehti\nTestilehti 1.2.2026\n***\n\n"
    "1. Pääkirjoitus\n***\n\nLukeminen kuuluu kaikille.\n"
    "2. Sää\n***\n\nPakkasta.\n"
    "3. Urheilu\n***\n\nHiihtoa.\n";

TEST_F(TextExportCommand, TextFileIsWrittenAndConfirmed) {
  answer_ = folder_.File("vienti.txt");
  ExportWithKey();
  // The RTF filter comes first and the default suffix is rtf, but the `.txt` name typed here still
  // gives a plain-text file.
  EXPECT_EQ(filters_, (QStringList{"RTF-asiakirja (*.rtf)", "Tekstitiedosto (*.txt)"}));
  EXPECT_EQ(suffix_, "rtf");
  EXPECT_EQ(ph::test::ReadAll(answer_), kText);
  EXPECT_EQ(prompts_.BoxTexts(), (std::vector<std::string>{"Tiedosto tallennettu."}));
  EXPECT_FALSE(env_.progress.IsOpen());
}

TEST_F(TextExportCommand, RtfFileReadsBackAsTheText) {
  answer_ = folder_.File("vienti.rtf");
  ExportWithKey();
  const rtf::ReadResult read = rtf::ParseRtf(ph::test::ReadAll(answer_));
  ASSERT_TRUE(read.isRtf);
  EXPECT_EQ(Utf16ToUtf8(rtf::PlainText(read.document)), kText);
  EXPECT_EQ(prompts_.BoxTexts(), (std::vector<std::string>{"Tiedosto tallennettu."}));
}

TEST_F(TextExportCommand, NameWithoutExtensionTakesTheChosenFileType) {
  struct Case {
    int filter;
    const char* written;
    bool rtf;
  };
  // Worked cases for the name "vienti": no pick (-1) or filter 0 writes vienti.rtf as RTF, and
  // filter 1 writes vienti.txt as plain text.
  for (const Case& c : {Case{-1, "vienti.rtf", true}, Case{0, "vienti.rtf", true}, Case{1, "vienti.txt", false}}) {
    SCOPED_TRACE(c.written);
    answer_ = folder_.File("vienti");
    filterIndex_ = c.filter;
    ExportWithKey();
    const std::string bytes = ph::test::ReadAll(folder_.File(c.written));
    // `rfind` starting at 0 checks only whether the bytes begin with the RTF header.
    EXPECT_EQ(bytes.rfind("{\\rtf1", 0) == 0, c.rtf);
    EXPECT_NE(bytes.find("Testilehti"), std::string::npos);
    // The written file is removed so the next case starts from an empty folder, and no file may
    // exist under the bare name.
    std::remove(folder_.File(c.written).c_str());
    EXPECT_FALSE(FileExists(answer_));
  }
}

TEST_F(TextExportCommand, UnreadableArticleIsShownInTheInformationDialog) {
  std::remove((search_ + "/lehti.001").c_str());
  answer_ = folder_.File("vienti.txt");
  QString shown;
  // Keeps the file-dialog handler so that any dialog other than the information dialog is still
  // answered by it.
  auto save = prompts_.onExec;
  prompts_.onExec = [&](QDialog& dialog) {
    if (auto* info = qobject_cast<CTietoaDlg*>(&dialog)) {
      info->show();
      // The text is read before the dialog is accepted, while its text box still holds the error
      // log.
      shown = info->TextBox()->toPlainText();
      return int(QDialog::Accepted);
    }
    return save(dialog);
  };
  ExportWithKey();
  EXPECT_EQ(shown.toStdString(), "!!! -> Sää\n");
  // An export with an unreadable article shows the information dialog instead of the "saved" box.
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_EQ(ph::test::ReadAll(answer_).find("Sää"), std::string::npos);
}

TEST_F(TextExportCommand, CancelInTheProgressWindowStopsAfterTheArticle) {
  answer_ = folder_.File("vienti.txt");
  // The user presses Cancel as soon as the window handles input.
  QTimer::singleShot(0, &env_.progress, [this] { env_.progress.RequestCancel(); });
  ExportWithKey();
  // Only the first article is in the file, so the cancel took effect after that article had been
  // written.
  EXPECT_EQ(ph::test::ReadAll(answer_),
            "Testilehti\nTestilehti 1.2.2026\n***\n\n1. Pääkirjoitus\n***\n\nLukeminen kuuluu kaikille.\n");
  EXPECT_FALSE(env_.progress.IsOpen());
}

TEST_F(TextExportCommand, CancelledSaveDialogWritesNothing) {
  // `answer_` is left empty, so the save dialog is rejected; the folder must then hold nothing but
  // the newspaper folder.
  ExportWithKey();
  EXPECT_FALSE(filters_.isEmpty());
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"lehdet"}));
}

}  // namespace
}  // namespace rv
