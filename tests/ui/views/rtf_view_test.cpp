// The document window over real files in a temporary folder: opening text and RTF, saving,
// reading positions, keyboard echo, find and replace, bookmarks, printing and workbook copies.
// Speech is a recording fake; dialogs are answered by the test's prompts.
#include <gtest/gtest.h>


#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTextFrame>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/bookmarks/bookmarks.h"
#include "core/lang/lang_module.h"
#include "core/lang/lang_text.h"
#include "core/reading/reading_fakes.h"
#include "core/reading/reading_state.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/setting_access.h"
#include "core/shell/command_ids.h"
#include "core/views/rtf_doc.h"
#include "ui/bookmarks/add_bookmark_dlg.h"
#include "core/rtf/rtf_reader.h"
#include "core/settings/setting_keys.h"
#include "support/ui_test_support.h"
#include "ui/framework/prompts.h"
#include "core/reading/dispatcher_reading_speech.h"
#include "ui/views/rtf_document.h"
#include "ui/views/rtf_replace_dlg.h"
#include "ui/views/rtf_template.h"
#include "ui/views/rtf_view.h"
#include "support/temp_folder.h"
#include "support/temp_settings.h"
#include "support/test_view_environment.h"

namespace rv {
namespace {

// Wraps the numbered texts of the Finnish language module the fixture loads, so expectations
// compare against the module's own wording rather than fixed strings.
std::string Lang(int id) { return LangText(id); }

// A view environment that owns the document template and answers that text documents can be
// opened; the tests open every file through this template.
class DocumentEnvironment : public test::TestViewEnvironment {
 public:
  explicit DocumentEnvironment(IPrompts& prompts) : TestViewEnvironment(prompts) {
    // The template is made with this environment, so it must not outlive it.
    documents = MakeRtfTemplate(*this);
  }
  // Releases the template in the body, before the base environment it was built with is destroyed.
  ~DocumentEnvironment() override { documents.reset(); }
  bool CanOpenTextDocuments() override { return true; }
  std::unique_ptr<CTextDocTemplate> documents;
};

// Answers every dialog: the save dialog with `saveName` and `saveFilter`, the print dialog by
// printing into `pdf`, the bookmark name dialog with OK.
struct DocumentDialogs {
  // Stands in for the user at each modal dialog, chosen by the dialog's type; any other dialog is
  // cancelled.
  int Answer(QDialog& dialog) {
    if (auto* save = dynamic_cast<QFileDialog*>(&dialog)) {
      ++saveDialogs;
      // Notes the filter the dialog opened with, counted from 1: the second of two filters gives
      // 2, and a selected filter missing from the list gives -1 + 1 = 0.
      startFilter = static_cast<int>(save->nameFilters().indexOf(save->selectedNameFilter())) + 1;
      startFolder = save->directory().absolutePath().toStdString();
      // An empty saveName cancels the save dialog, as a user pressing Cancel would.
      if (saveName.empty()) return QDialog::Rejected;
      save->selectFile(QString::fromStdString(saveName));
      // saveFilter counts from 1 as well; in the tests the bare name "lista" with filter 2 comes
      // back as lista.txt.
      save->selectNameFilter(save->nameFilters().value(saveFilter - 1));
      return QDialog::Accepted;
    }
    if (auto* print = dynamic_cast<QPrintDialog*>(&dialog)) {
      // Printing goes into a PDF file instead of a printer, so the print test can check the
      // output's first bytes.
      print->printer()->setOutputFormat(QPrinter::PdfFormat);
      print->printer()->setOutputFileName(QString::fromStdString(pdf));
      return QDialog::Accepted;
    }
    // The bookmark name dialog is accepted with whatever name it proposes.
    if (dynamic_cast<CAddBookmarkDlg*>(&dialog)) return QDialog::Accepted;
    return QDialog::Rejected;
  }
  // Counts save dialogs shown; tests reset it to zero before the step they check.
  int saveDialogs = 0;
  int startFilter = 0;
  std::string startFolder;
  std::string saveName;
  // The default 2 is the filter the tests use for plain text.
  int saveFilter = 2;
  std::string pdf;
};

// Speech that also notes the document's text at each utterance.
class TextNotingSpeech : public test::FakeSpeech {
 public:
  // Notes the window's text at the moment of each utterance, with the same index as in `said`, so
  // a test can tell whether a key was named before or after it changed the text.
  void SpeakPriority(const std::u16string& text, int priority) override {
    FakeSpeech::SpeakPriority(text, priority);
    // A closed window turns the QPointer null, and an empty string is noted then.
    textThen.push_back(view ? view->toPlainText().toStdString() : std::string());
  }
  // Exact match against every utterance so far, not only the last.
  bool Said(const std::string& text) const {
    for (const test::Utterance& u : said)
      if (u.text == text) return true;
    return false;
  }
  QPointer<CRtfView> view;
  std::vector<std::string> textThen;
};

// Fixture with a temporary settings store and folder, the Finnish texts, and dialogs and questions
// answered by the test; the destructor closes every document before putting back the environment's
// own speech and the previous language module.
class DocumentWindow : public ::testing::Test {
 protected:
  DocumentWindow() {
    auto module = std::make_shared<LangModule>();
    // EXPECT rather than ASSERT, as a constructor cannot use ASSERT; the previous module is kept
    // to be restored in the destructor.
    EXPECT_TRUE(module->Load(ProgramFolder() + "RVLang.Fin"));
    previousLang_ = SetLangModule(module);
    PutSetting(&settings.handler(), setting::kMuteWhenNotActive, 0);
    // The save tests expect a new document's save dialog to start in this folder.
    PutSettingText(&settings.handler(), setting::kDocumentsFolder, dir.Folder("asiakirjat"));
    env.UseSpeech(speech);
  }
  ~DocumentWindow() override {
    // Documents close while this fixture's speech and language are still installed.
    env.documents->CloseAllDocuments();
    env.UseSpeech(env.speech);
    SetLangModule(previousLang_);
  }

  // An empty path opens a new unnamed document; a failed open returns null. The speech is pointed
  // at the opened window, so textThen follows the most recently opened one.
  CRtfView* Open(const std::string& path, bool utf8 = false, int openMode = 0) {
    CDocument* d = env.documents->OpenTextDocument(path, TextDocumentRequest{utf8, openMode});
    auto* view = d ? dynamic_cast<CRtfView*>(d->FirstView()) : nullptr;
    speech.view = view;
    return view;
  }
  // Writes bytes into the temporary folder and returns the full path.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir.File(name);
    EXPECT_TRUE(WriteFileAtomically(path, bytes));
    return path;
  }
  // Returns raw bytes, so byte order marks, UTF-16 and line ends can be compared exactly.
  static std::string Read(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
  }
  // Questions are answered from `prompts.answers`, Yes once they are used up; dialogs run unseen.
  test::FakePrompts Prompts() {
    // Questions not listed in `answers` get Yes, dialogs are not shown, and each modal dialog goes
    // to DocumentDialogs.
    test::FakePrompts p;
    p.otherwise = BoxAnswer::Yes;
    p.showDialogs = false;
    // The lambda reaches `dialogs`, declared after `prompts`; it only runs when a dialog opens,
    // after the fixture is fully built.
    p.onExec = [this](QDialog& dialog) { return dialogs.Answer(dialog); };
    return p;
  }
  // Polls every 5 ms while Qt events run, up to `ms` (20 s by default); the final call means a
  // condition met exactly at the deadline still counts.
  template <class Pred>
  bool WaitFor(Pred done, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QTest::qWait(5);
    return done();
  }

  test::TempSettings settings;
  test::TempFolder dir;
  test::FakePrompts prompts = Prompts();
  DocumentDialogs dialogs;
  // Declared after `prompts` because the environment is built with a reference to them.
  DocumentEnvironment env{prompts};
  TextNotingSpeech speech;
  std::shared_ptr<const LangModule> previousLang_;
};

TEST_F(DocumentWindow, RtfByNameInAnyCaseAndTextOtherwiseAndTheOpeningIsAnnounced) {
  // The \'e4 escape is the RTF hex form that the expectation below reads back as ä.
  const std::string rtfSource = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\b Hyv\\'e4} kirje\\par}";
  // The upper-case .RTF name is still read as RTF, while the same bytes under kirje.txt are shown
  // as raw text.
  CRtfView* asRtf = Open(Write("Kirje.RTF", rtfSource));
  ASSERT_NE(asRtf, nullptr);
  EXPECT_EQ(asRtf->toPlainText().toStdString(), "Hyvä kirje");
  EXPECT_TRUE(asRtf->GetDocument()->Doc().isRtf);
  ASSERT_FALSE(speech.said.empty());
  // The opening is announced as the file name followed by text 60132, at priority 100.
  EXPECT_EQ(speech.said.front().text, "Kirje.RTF " + Lang(60132));
  EXPECT_EQ(speech.said.front().priority, 100);
  EXPECT_FALSE(asRtf->TextControl().GetModify());

  CRtfView* asText = Open(Write("kirje.txt", rtfSource));
  ASSERT_NE(asText, nullptr);
  EXPECT_EQ(asText->toPlainText().toStdString(), rtfSource);
  EXPECT_FALSE(asText->GetDocument()->Doc().isRtf);
}

TEST_F(DocumentWindow, ByteOrderMarkIsDroppedOnLoadAndWrittenOnceOnSave) {
  const std::string path = Write("bom.txt", "\xEF\xBB\xBFHyvää päivää\nToinen rivi\n");
  // IsUtf8Text decides the flag from the bytes, as a caller would before opening.
  CRtfView* view = Open(path, IsUtf8Text(Read(path)));
  ASSERT_NE(view, nullptr);
  // rfind with position 0 is a starts-with check: the mark is gone from the window's text.
  EXPECT_EQ(view->toPlainText().toStdString().rfind("Hyvää päivää", 0), 0u);
  EXPECT_TRUE(view->GetDocument()->Doc().isUnicodeText);
  view->TextControl().SetSel(0, 0);
  view->insertPlainText(QStringLiteral("Uusi. "));
  // The file already has a name, so Save writes in place without a dialog.
  ASSERT_TRUE(view->OnCmdMsg(kCmdFileSave, nullptr));
  EXPECT_EQ(dialogs.saveDialogs, 0);
  const std::string saved = Read(path);
  EXPECT_EQ(saved.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(saved.substr(3, 6), "Uusi. ");
  // Searching from offset 3 shows the mark is written once, not once more for the loaded text.
  EXPECT_EQ(saved.find("\xEF\xBB\xBF", 3), std::string::npos);
  EXPECT_TRUE(speech.Said(Lang(60179)));
  EXPECT_FALSE(view->TextControl().GetModify());
}

// An RTF with a footnote is one the window does not keep whole, so overwriting it asks first; each
// answer is tried on its own copy of the file.
TEST_F(DocumentWindow, SavingOverAnRtfWithAFootnoteAsksFirst) {
  const std::string source =
      R"({\rtf1\ansi Kirje{\super\chftn}{\footnote\pard\plain{\super\chftn} Alaviite.}\par})";
  struct Case {
    const char* name;
    BoxAnswer answer;
  };
  // Cancel writes nothing, No saves in place without the footnote, Yes goes to Save As.
  for (const Case& c : {Case{"peru", BoxAnswer::Cancel}, Case{"ei", BoxAnswer::No}, Case{"kylla", BoxAnswer::Yes}}) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(std::string(c.name) + ".rtf", source);
    const std::string copy = dir.File(std::string(c.name) + "_kopio.rtf");
    CRtfView* view = Open(path);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->toPlainText().toStdString(), "Kirje");
    view->TextControl().SetSel(0, 0);
    view->insertPlainText(QStringLiteral("Uusi. "));
    prompts.boxes.clear();
    dialogs.saveDialogs = 0;
    // One answer per case; any further question would fall back to Yes.
    prompts.answers = {c.answer};
    dialogs.saveName = copy;
    dialogs.saveFilter = 1;
    view->OnCmdMsg(kCmdFileSave, nullptr);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(prompts.BoxTexts()[0], Lang(60430));
    switch (c.answer) {
      case BoxAnswer::Cancel:  // nothing is written
        EXPECT_EQ(Read(path), source);
        EXPECT_EQ(dialogs.saveDialogs, 0);
        EXPECT_FALSE(FileExists(copy));
        EXPECT_TRUE(view->TextControl().GetModify());
        break;
      case BoxAnswer::No: {  // saved anyway; the file now holds only what was written
        EXPECT_EQ(dialogs.saveDialogs, 0);
        EXPECT_EQ(rtf::ParseRtf(Read(path)).document, view->Content());
        EXPECT_EQ(Read(path).find("Alaviite"), std::string::npos);
        // After a No, saving again does not ask a second time: the box count stays at one.
        view->OnCmdMsg(kCmdFileSave, nullptr);
        EXPECT_EQ(prompts.boxes.size(), 1u);
        break;
      }
      default:  // Save As: the file with the footnote stays as it was
        EXPECT_EQ(dialogs.saveDialogs, 1);
        EXPECT_EQ(Read(path), source);
        EXPECT_EQ(Utf16ToUtf8(rtf::PlainText(rtf::ParseRtf(Read(copy)).document)), "Uusi. Kirje");
        EXPECT_EQ(view->GetDocument()->PathName(), copy);
        break;
    }
  }

  // Save As onto the very file asks too; Cancel writes nothing.
  const std::string path = Write("sama.rtf", source);
  CRtfView* view = Open(path);
  ASSERT_NE(view, nullptr);
  prompts.boxes.clear();
  prompts.answers = {BoxAnswer::Cancel};
  dialogs.saveName = path;
  // Save As onto the same name that holds the footnote asks the same question.
  view->OnCmdMsg(kCmdFileSaveAs, nullptr);
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.BoxTexts()[0], Lang(60430));
  EXPECT_EQ(Read(path), source);
}

TEST_F(DocumentWindow, ADocumentThatCannotBeOpenedSaysSo) {
  const std::string missing = dir.File("puuttuu.rtf");
  // A missing file gives no view, one box naming the path, and no document left open.
  EXPECT_EQ(Open(missing), nullptr);
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.BoxTexts()[0], LangText(60431, {missing}));
  EXPECT_NE(prompts.BoxTexts()[0].find("puuttuu.rtf"), std::string::npos);
  EXPECT_TRUE(env.documents->Documents().empty());
}

TEST_F(DocumentWindow, TheDocumentsOwnIndentsAreSavedNotTheWindowsMargins) {
  // The window's margins are 1440 on the left and 720 on the right; neither should reach the file.
  PutSetting(&settings.handler(), setting::kMarginLeft.Named(setting::kDocumentMargins), 1440);
  PutSetting(&settings.handler(), setting::kMarginRight.Named(setting::kDocumentMargins), 720);
  const std::string path = Write("sisennys.rtf", R"({\rtf1 Tavallinen\par\pard\li567\fi-283 Sisennetty\par})");
  CRtfView* view = Open(path);
  ASSERT_NE(view, nullptr);
  const double dpi = view->logicalDpiX();
  // 1440 twips make an inch, so at 96 dpi the frame's left margin is 96 pixels.
  EXPECT_NEAR(view->document()->rootFrame()->frameFormat().leftMargin(), 1440 * dpi / 1440.0, 0.5);
  EXPECT_FALSE(view->TextControl().GetModify());
  view->OnCmdMsg(kCmdFileSave, nullptr);
  const rtf::Document saved = rtf::ParseRtf(Read(path)).document;
  ASSERT_EQ(saved.paragraphs.size(), 2u);
  // The first paragraph saves with default format and the second keeps only its own indents, with
  // no right indent from the window's 720.
  EXPECT_EQ(saved.paragraphs[0].format, rtf::ParaFormat());
  EXPECT_EQ(saved.paragraphs[1].format.leftIndent, 567);
  EXPECT_EQ(saved.paragraphs[1].format.firstIndent, -283);
  EXPECT_EQ(saved.paragraphs[1].format.rightIndent, 0);
}

TEST_F(DocumentWindow, Utf16TextWithAFormFeedIsSavedAsItCame) {
  // The explicit length 16 is needed because the bytes hold zeros, at which a plain string literal
  // would stop.
  const std::string bytes("\xFF\xFE" "1\0.\0\x0C\0" "2\0\xE4\0\r\0\n\0", 16);
  const std::string path = Write("leveä.txt", bytes);
  CRtfView* view = Open(path, IsUtf8Text(bytes));
  ASSERT_NE(view, nullptr);
  // The CR LF pair is shown as one line end; saving must restore it, the form feed and the byte
  // order mark.
  EXPECT_EQ(view->toPlainText().toStdU16String(), u"1.\f2\u00E4\n");
  view->OnCmdMsg(kCmdFileSave, nullptr);
  EXPECT_EQ(Read(path), bytes);
}

TEST_F(DocumentWindow, ReplaceKeepsTheFormatOfTheTextItReplaces) {
  CRtfView* view = Open(
      Write("muodot.rtf", R"({\rtf1 Alku {\b kissa} ja {\i kissa} ja kissa.\par\pard\li567 {\b kissa} loppu\par})"));
  ASSERT_NE(view, nullptr);
  view->OnCmdMsg(kCmdEditReplace, nullptr);
  CRtfReplaceDlg* dialog = view->ReplaceDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->FindEdit()->setText(QStringLiteral("kissa"));
  dialog->ReplaceEdit()->setText(QStringLiteral("koira"));
  view->TextControl().SetSel(0, 0);
  // Find Next selects the first, bold hit; Replace changes it and selects the next one.
  dialog->FindNextButton()->click();
  dialog->ReplaceButton()->click();
  EXPECT_EQ(view->TextControl().GetSelText(), u"kissa");
  // Four hits in all: one was replaced by Replace, so Replace All reports the other 3.
  dialog->ReplaceAllButton()->click();
  EXPECT_EQ(view->toPlainText().toStdString(), "Alku koira ja koira ja koira.\nkoira loppu");
  EXPECT_EQ(speech.said.back().text, "Korvattiin 3 kertaa.");
  const rtf::Document doc = view->Content();
  ASSERT_EQ(doc.paragraphs.size(), 2u);
  EXPECT_EQ(doc.paragraphs[1].format.leftIndent, 567);
  EXPECT_EQ(doc.paragraphs[1].runs[0].text, u"koira");
  EXPECT_TRUE(doc.paragraphs[1].runs[0].format.bold);
  const std::vector<rtf::Run>& runs = doc.paragraphs[0].runs;
  // Five runs: "Alku ", bold koira, " ja ", italic koira, and a plain run in which the last
  // replacement joins the text around it.
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[1].text, u"koira");
  EXPECT_TRUE(runs[1].format.bold);
  EXPECT_EQ(runs[3].text, u"koira");
  EXPECT_TRUE(runs[3].format.italic);
  EXPECT_EQ(runs[4].text, u" ja koira.");
  EXPECT_FALSE(runs[4].format.bold);
}

TEST_F(DocumentWindow, ReplaceAllOfManyHitsReplacesEachOnceAndUndoesInOneStep) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "kissa ";
  CRtfView* view = Open(Write("monta.txt", text));
  ASSERT_NE(view, nullptr);
  view->OnCmdMsg(kCmdEditReplace, nullptr);
  CRtfReplaceDlg* dialog = view->ReplaceDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->FindEdit()->setText(QStringLiteral("kissa"));
  // The replacement contains the search word, so a search that looked inside inserted text would
  // never finish or would change hits twice.
  dialog->ReplaceEdit()->setText(QStringLiteral("kissakoira"));
  view->TextControl().SetSel(0, 0);
  dialog->ReplaceAllButton()->click();
  std::string expected;
  for (int i = 0; i < 20000; ++i) expected += "kissakoira ";
  EXPECT_EQ(view->toPlainText().toStdString(), expected);
  EXPECT_EQ(speech.said.back().text, "Korvattiin 20000 kertaa.");
  int s = 0;
  int e = 0;
  view->TextControl().GetSel(s, e);
  // The caret ends after the last replacement, before the final space: 20000 × 11 characters give
  // 220000, and the start is 219999.
  EXPECT_EQ(s, static_cast<int>(expected.size()) - 1);
  // One undo brings back the whole original, so Replace All is a single undo step.
  view->undo();
  EXPECT_EQ(view->toPlainText().toStdString(), text);
}

TEST_F(DocumentWindow, SaveOnANewDocumentAsksForANameInTheDocumentsFolder) {
  CRtfView* view = Open(std::string());
  ASSERT_NE(view, nullptr);
  view->insertPlainText(QStringLiteral("Muistilista"));
  dialogs.saveName = dir.File("asiakirjat/lista");
  dialogs.saveFilter = 2;
  ASSERT_TRUE(view->OnCmdMsg(kCmdFileSave, nullptr));
  // The new document has no name, so Save asks once, starting at filter 1 in the documents folder.
  EXPECT_EQ(dialogs.saveDialogs, 1);
  EXPECT_EQ(dialogs.startFilter, 1);
  EXPECT_EQ(dialogs.startFolder, dir.Folder("asiakirjat"));
  EXPECT_EQ(Read(dir.File("asiakirjat/lista.txt")), "Muistilista");
  EXPECT_EQ(view->GetDocument()->PathName(), dir.File("asiakirjat/lista.txt"));
  EXPECT_EQ(view->GetDocument()->Title().toStdString(), "lista.txt");
  // Once it has a file, Save asks nothing.
  ASSERT_TRUE(view->OnCmdMsg(kCmdFileSave, nullptr));
  EXPECT_EQ(dialogs.saveDialogs, 1);

  // Save As to an RTF name writes RTF that reads back as the same text.
  dialogs.saveName = dir.File("asiakirjat/lista.rtf");
  dialogs.saveFilter = 1;
  ASSERT_TRUE(view->OnCmdMsg(kCmdFileSaveAs, nullptr));
  EXPECT_EQ(Read(dir.File("asiakirjat/lista.rtf")).substr(0, 6), "{\\rtf1");
  CRtfDoc reread;
  // Loaded through the document class itself, apart from any window.
  ASSERT_TRUE(reread.Load(dir.File("asiakirjat/lista.rtf"), false));
  EXPECT_EQ(Utf16ToUtf8(rtf::PlainText(reread.Content())), "Muistilista");
}

TEST_F(DocumentWindow, ReadingPositionsKeepOneLinePerDocumentAndRemoveWithoutOneLeavesTheFile) {
  const std::string path = Write("kirje.txt", "Ensimmäinen rivi.\nToinen rivi.\n");
  const std::string other = Write("muu.txt", "Muu teksti.\n");
  const std::string positions = settings.userFolder() + "Documents.dat";
  CRtfView* view = Open(path);
  ASSERT_NE(view, nullptr);
  // "Ensimmäinen rivi." and its line end take 18 characters, so offsets 3 and 20 fall on the first
  // and second lines.
  view->TextControl().SetSel(3, 3);
  view->OnCmdMsg(kCmdSaveLastPosition, nullptr);
  view->TextControl().SetSel(20, 20);
  view->OnCmdMsg(kCmdSaveLastPosition, nullptr);
  // Two saves for the same file leave a single line holding the later position, as a quoted path,
  // a comma and the offset, ending in CR LF.
  EXPECT_EQ(Read(positions), "\"" + path + "\",20\r\n");
  EXPECT_TRUE(speech.Said(Lang(60025)));

  view->TextControl().SetSel(0, 0);
  view->OnCmdMsg(kCmdGoToLastPosition, nullptr);
  int s = 0;
  int e = 0;
  view->TextControl().GetSel(s, e);
  EXPECT_EQ(s, 20);
  // Going to the saved place speaks the line it lands on, here the second.
  EXPECT_NE(speech.said.back().text.find("Toinen rivi."), std::string::npos);

  CRtfView* second = Open(other);
  ASSERT_NE(second, nullptr);
  const std::string before = Read(positions);
  // A document with no saved line speaks 60259 and leaves the positions file unchanged byte for
  // byte.
  second->OnCmdMsg(kCmdRemoveLastPosition, nullptr);
  EXPECT_EQ(speech.said.back().text, Lang(60259));
  EXPECT_EQ(Read(positions), before);
  second->OnCmdMsg(kCmdGoToLastPosition, nullptr);
  EXPECT_EQ(speech.said.back().text, Lang(60031));
}

TEST_F(DocumentWindow, TypingIsNamedBeforeItGoesInWithEchoOnAndSilentWithEchoOff) {
  PutSetting(&settings.handler(), setting::kKeyboardEcho, 1);
  CRtfView* view = Open(Write("kaiku.txt", "xy"));
  ASSERT_NE(view, nullptr);
  view->TextControl().SetSel(0, 0);
  speech.said.clear();
  speech.textThen.clear();
  const int stops = speech.stops;
  QTest::keyClick(view, Qt::Key_A);
  ASSERT_EQ(speech.said.size(), 1u);
  EXPECT_EQ(speech.said[0].priority, 190);
  EXPECT_FALSE(speech.said[0].text.empty());
  // The window still held "xy" when the letter was spoken, so the echo comes before the insertion.
  EXPECT_EQ(speech.textThen[0], "xy");
  EXPECT_EQ(view->toPlainText().toStdString(), "axy");
  EXPECT_GT(speech.stops, stops);

  // Delete at the end speaks "lopussa."; Backspace names the character it removes.
  view->TextControl().SetSel(3, 3);
  QTest::keyClick(view, Qt::Key_Delete);
  // With the caret at the end of "axy", Delete has nothing to remove.
  EXPECT_EQ(speech.said.back().text, "lopussa.");
  QTest::keyClick(view, Qt::Key_Backspace);
  EXPECT_EQ(view->toPlainText().toStdString(), "ax");
  // Backspace removed the "y", yet the noted text still holds it: the character is named before it
  // goes.
  EXPECT_EQ(speech.textThen.back(), "axy");

  PutSetting(&settings.handler(), setting::kKeyboardEcho, 0);
  // The window is activated again after echo is switched off, before the silent keystroke.
  view->OnActivateView(true);
  speech.said.clear();
  QTest::keyClick(view, Qt::Key_A);
  EXPECT_TRUE(speech.said.empty());
  EXPECT_EQ(view->toPlainText().toStdString(), "axa");
}

// Quick typing is heard letter by letter: the first letter of a run cuts what was being said,
// the next ones wait behind it; a caret key ends the run.
TEST_F(DocumentWindow, TypedLettersInARowDoNotCutEachOther) {
  PutSetting(&settings.handler(), setting::kKeyboardEcho, 1);
  CRtfView* view = Open(Write("rivi.txt", ""));
  ASSERT_NE(view, nullptr);
  speech.said.clear();
  int stops = speech.stops;
  QTest::keyClicks(view, QStringLiteral("Hei"));
  // Only the first letter of the run cuts speech, at 190; the next two queue at -190, with one
  // stop in all.
  ASSERT_EQ(speech.said.size(), 3u);
  EXPECT_EQ(speech.said[0].priority, 190);
  EXPECT_EQ(speech.said[1].priority, -190);
  EXPECT_EQ(speech.said[2].priority, -190);
  EXPECT_EQ(speech.stops, stops + 1);
  // A caret key ends the run, so the next letter cuts speech again.
  QTest::keyClick(view, Qt::Key_Left);
  speech.said.clear();
  stops = speech.stops;
  QTest::keyClick(view, Qt::Key_X);
  ASSERT_EQ(speech.said.size(), 1u);
  EXPECT_EQ(speech.said[0].priority, 190);
  EXPECT_EQ(speech.stops, stops + 1);
}

TEST_F(DocumentWindow, ReplaceAllOfThreeSpeaksTheCountAndTheDialogIsMadeOnce) {
  CRtfView* view = Open(Write("kissat.txt", "Kissa istui. Toinen kissa tuli.\nKolmas KISSA nukkui.\n"));
  ASSERT_NE(view, nullptr);
  view->OnCmdMsg(kCmdEditReplace, nullptr);
  CRtfReplaceDlg* dialog = view->ReplaceDialog();
  ASSERT_NE(dialog, nullptr);
  dialog->FindEdit()->setText(QStringLiteral("kissa"));
  dialog->ReplaceEdit()->setText(QStringLiteral("koira"));
  // A second Replace command reuses the open dialog instead of making another.
  view->OnCmdMsg(kCmdEditReplace, nullptr);
  EXPECT_EQ(view->ReplaceDialog(), dialog);

  // Find next selects the first hit and speaks its line.
  dialog->FindNextButton()->click();
  // The search ignores case: "kissa" finds "Kissa" here and "KISSA" on the next line.
  EXPECT_EQ(view->TextControl().GetSelText(), u"Kissa");
  EXPECT_EQ(speech.said.back().text, "Kissa istui. Toinen kissa tuli.");

  view->TextControl().SetSel(0, 0);
  dialog->ReplaceAllButton()->click();
  EXPECT_EQ(view->toPlainText().toStdString(), "koira istui. Toinen koira tuli.\nKolmas koira nukkui.\n");
  EXPECT_EQ(speech.said.back().text, "Korvattiin 3 kertaa.");
  EXPECT_TRUE(dialog->isVisible());

  // Closing forgets the dialog; the next one opens with the shared texts.
  dialog->reject();
  // Lets Qt events run so the closed dialog is dropped by the view.
  QTest::qWait(1);
  EXPECT_EQ(view->ReplaceDialog(), nullptr);
  CRtfView* other = Open(Write("toinen.txt", "kissa"));
  other->OnCmdMsg(kCmdEditReplace, nullptr);
  ASSERT_NE(other->ReplaceDialog(), nullptr);
  // A new view's dialog starts with the texts last used in the other one.
  EXPECT_EQ(other->ReplaceDialog()->FindWhat(), QStringLiteral("kissa"));
  EXPECT_EQ(other->ReplaceDialog()->ReplaceWith(), QStringLiteral("koira"));

  // Nothing more to find: the dialog hides and 60173 is spoken.
  other->TextControl().SetSel(5, 5);
  other->ReplaceDialog()->FindNextButton()->click();
  EXPECT_FALSE(other->ReplaceDialog()->isVisible());
  EXPECT_EQ(speech.said.back().text, Lang(60173));
}

TEST_F(DocumentWindow, ReadingEndsWith60100AndNeverGoesIntoAnotherText) {
  CRtfView* view = Open(Write("lue.txt", "Eka lause. Toka lause.\n"));
  Open(Write("toinen.txt", "Tätä ei lueta.\n"));
  ASSERT_NE(view, nullptr);
  // Opening the second document pointed the speech at that window; this points it back at the one
  // being read.
  speech.view = view;
  speech.said.clear();
  view->TextControl().SetSel(0, 0);
  QTest::keyClick(view, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return speech.Said(Lang(60100)); }));
  EXPECT_FALSE(env.ReadingSession().IsReadingActive());
  const std::vector<std::string> spoken = speech.Texts();
  ASSERT_GE(spoken.size(), 3u);
  EXPECT_NE(spoken[0].find("Eka lause."), std::string::npos);
  EXPECT_NE(spoken[spoken.size() - 2].find("Toka lause."), std::string::npos);
  EXPECT_EQ(spoken.back(), Lang(60100));
  // No utterance may come from the other open document.
  for (const std::string& text : spoken) EXPECT_EQ(text.find("Tätä"), std::string::npos);
}

TEST_F(DocumentWindow, BookmarksNeedASavedFileAndAnInvalidOneIsRefused) {
  CRtfView* unsaved = Open(std::string());
  ASSERT_NE(unsaved, nullptr);
  unsaved->OnCmdMsg(kCmdAddBookmark, nullptr);
  EXPECT_EQ(speech.said.back().text, Lang(60276));
  EXPECT_EQ(env.store.Count(), 0);

  const std::string path = Write("merkki.txt", "Alku. Keskikohta. Loppu.\n");
  CRtfView* view = Open(path);
  // "Alku. " is 6 characters and "Keskikohta." 11, so 6..17 selects the middle sentence.
  view->TextControl().SetSel(6, 17);
  view->OnCmdMsg(kCmdAddBookmark, nullptr);
  ASSERT_EQ(env.store.Count(), 1);
  const RVBookmark::CBookmark added = env.store.GetAt(0);
  EXPECT_EQ(added.GetType(), RVBookmark::BookmarkType::DocumentPosition);
  EXPECT_EQ(Utf16ToUtf8(added.GetFilePath()), path);

  view->TextControl().SetSel(0, 0);
  view->ApplyBookmarkPosition(added);
  int s = 0;
  int e = 0;
  view->TextControl().GetSel(s, e);
  EXPECT_EQ(s, 6);
  EXPECT_EQ(e, 17);

  // A default bookmark has nothing to point at; the box's first 28 characters are its fixed
  // opening words.
  view->ApplyBookmarkPosition(RVBookmark::CBookmark());
  ASSERT_FALSE(prompts.boxes.empty());
  EXPECT_EQ(prompts.BoxTexts().back().substr(0, 28), "Kirjanmerkki on virheellinen");
}

TEST_F(DocumentWindow, ShiftEscapeClosesAndChangedTextIsOfferedForSavingFirst) {
  const std::string path = Write("muutettu.txt", "Vanha.\n");
  CRtfView* view = Open(path);
  ASSERT_NE(view, nullptr);
  view->TextControl().SetSel(0, 0);
  view->insertPlainText(QStringLiteral("Uusi. "));
  // The text has changed, so the close asks first; the fixture's default Yes saves before closing.
  QTest::keyClick(view, Qt::Key_Escape, Qt::ShiftModifier);
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(Read(path), "Uusi. Vanha.\n");
  // The window goes away later, after the key, so the test waits for the list to empty.
  ASSERT_TRUE(WaitFor([&] { return env.documents->Documents().empty(); }));

  // Unchanged text closes without a question.
  CRtfView* again = Open(path);
  ASSERT_NE(again, nullptr);
  QTest::keyClick(again, Qt::Key_Escape, Qt::ShiftModifier);
  EXPECT_EQ(prompts.boxes.size(), 1u);
  ASSERT_TRUE(WaitFor([&] { return env.documents->Documents().empty(); }));
}

TEST_F(DocumentWindow, PrintGoesThroughThePrintDialog) {
  CRtfView* view = Open(Write("tulosta.txt", "Tulostettava kirje.\n"));
  ASSERT_NE(view, nullptr);
  dialogs.pdf = dir.File("kirje.pdf");
  view->OnCmdMsg(kCmdFilePrint, nullptr);
  EXPECT_EQ(Read(dialogs.pdf).substr(0, 4), "%PDF");
}

TEST_F(DocumentWindow, WorkbookCopyTakesItsTitleAndASearchHitIsSelected) {
  const std::string path = Write("00000003.txt", "Tehtävä yksi.\nVastaa tähän: kissa.\n");
  // The title is kept under the file's bare name, not its full path.
  CRavikaReg().SetWorkbookTitle("00000003.txt", "Harjoitus 3");
  // A find dialog that always searches for "kissa" in this document only, without matching case.
  class Find : public IFindDialog {
   public:
    bool ShowFind(QWidget*) override { return true; }
    QString FindWhat() const override { return QStringLiteral("kissa"); }
    bool MatchCase() const override { return false; }
    bool SearchInArticles() const override { return false; }
    void BringToFront() override {}
  } find;
  // An environment that hands the fake find dialog to the window; the fixture's own environment
  // has none.
  class FindEnvironment : public DocumentEnvironment {
   public:
    using DocumentEnvironment::DocumentEnvironment;
    IFindDialog* FindDialog() override { return dialog; }
    IFindDialog* dialog = nullptr;
  };
  FindEnvironment findEnv{prompts};
  findEnv.dialog = &find;
  // The workbook-hit mode opens the file with the current search's first hit selected.
  CDocument* d = findEnv.documents->OpenTextDocument(path, TextDocumentRequest{false, kOpenWorkbookHit});
  ASSERT_NE(d, nullptr);
  auto* view = dynamic_cast<CRtfView*>(d->FirstView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(d->Title().toStdString(), "Harjoitus 3");
  int s = 0;
  int e = 0;
  view->TextControl().GetSel(s, e);
  EXPECT_EQ(s, static_cast<int>(view->TextControl().GetTextRange(0, -1).find(u"kissa")));
  // This environment is not the fixture's, so its documents are closed here rather than in the
  // destructor.
  findEnv.documents->CloseAllDocuments();
}

}  // namespace
}  // namespace rv
