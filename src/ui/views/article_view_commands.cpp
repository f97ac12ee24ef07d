// The commands of the article window: reading, editing, find, bookmarks, the last reading
// position, information and saving the text.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/log/log.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/pubfile/val_reader.h"
#include "core/lang/lang_text.h"
#include "core/lang/lang_ids.h"
#include "core/reading/reading_speech.h"
#include "core/reading/reading_session.h"
#include "core/settings/setting_handler.h"
#include "core/shell/help_topics.h"
#include "core/views/article_last_position.h"
#include "core/views/article_save.h"
#include "core/views/article_walk.h"
#include "core/views/text_search.h"
#include "ui/framework/font_choice.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/settings/margins_dlg.h"
#include "ui/views/audio_export_commands.h"
#include "ui/views/arkistoi_dlg.h"
#include "ui/views/article_doc.h"
#include "ui/views/article_strings.h"
#include "ui/views/article_view.h"
#include "ui/views/bookmark_execution.h"
#include "ui/views/go_to_page_command.h"
#include "core/settings/setting_access.h"
#include "core/speech/speech_priority.h"
#include "core/shell/command_ids.h"

namespace rv {

// Each entry names a first and a last command id, the handler and an optional update handler.
// Ranges route several ids to one handler, which then switches on the id: OnReadingCommand also
// handles kCmdBlockEnd and kCmdSpell, which no entry names by itself.
const CommandEntry<CArticleView> CArticleView::kCommands[] = {
    {kCmdStartReading, kCmdStartReading, &CArticleView::OnStartReading, nullptr},
    {kCmdContinuousReading, kCmdContinuousReading, &CArticleView::OnContinuousReading, nullptr},
    {kCmdStopReading, kCmdStopReading, &CArticleView::OnStopReading, nullptr},
    {kCmdContextHelp, kCmdContextHelp, &CArticleView::OnHelp, nullptr},
    {kCmdEditCopy, kCmdEditCopy, &CArticleView::OnCopy, nullptr},
    {kCmdEditSelectAll, kCmdEditSelectAll, &CArticleView::OnSelectAll, nullptr},
    {kCmdEditCut, kCmdEditCut, &CArticleView::OnEditCommand, nullptr},
    {kCmdEditPaste, kCmdEditPaste, &CArticleView::OnEditCommand, nullptr},
    {kCmdEditUndo, kCmdEditUndo, &CArticleView::OnEditCommand, nullptr},
    {kCmdEditFind, kCmdEditFind, &CArticleView::OnShowFind, nullptr},
    {kCmdFindNext, kCmdFindNext, &CArticleView::OnFindNext, nullptr},
    {kCmdAddBookmark, kCmdAddBookmark, &CArticleView::OnBmAdd, nullptr},
    {kCmdSaveLastPosition, kCmdSaveLastPosition, &CArticleView::OnAddLastPosition, nullptr},
    {kCmdGoToLastPosition, kCmdGoToLastPosition, &CArticleView::OnMove2LastPosition, nullptr},
    {kCmdRemoveLastPosition, kCmdRemoveLastPosition, &CArticleView::OnRemoveLastPosition, nullptr},
    {kCmdGoToPage, kCmdGoToPage, &CArticleView::OnGoToPage, &CArticleView::OnUpdateGoToPage},
    {kCmdInformation, kCmdInformation, &CArticleView::OnArticleInfo, nullptr},
    {kCmdArchive, kCmdArchive, &CArticleView::OnArchive, &CArticleView::OnUpdateArchive},
    {kCmdFileSave, kCmdFileSave, &CArticleView::OnSaveAs, nullptr},
    {kCmdSaveAudioFile, kCmdSaveAudioFile, &CArticleView::OnSaveAudio, &CArticleView::OnUpdateSaveAudio},
    {kCmdBlockStart, kCmdCopyBlock, &CArticleView::OnReadingCommand, nullptr},
    {kCmdLibrary, kCmdLibrary, &CArticleView::OnReadingCommand, nullptr},
    {kCmdWhereAmI, kCmdSpell, &CArticleView::OnReadingCommand, nullptr},
    {kCmdLargerFont, kCmdSmallerFont, &CArticleView::OnFontSize, nullptr},
    {kCmdChooseFont, kCmdChooseFont, &CArticleView::OnChooseFont, nullptr},
    {kCmdMargins, kCmdMargins, &CArticleView::OnMargins, nullptr},
};

// The tempo check applies only to executing a command (ui null), not to updating its menu state;
// without narration these ids go on to the table and the base view.
bool CArticleView::OnCmdMsg(int id, CmdUI* ui) {
  // Ctrl++ and Ctrl+- are the speech's speed everywhere but in a book with recorded
  // narration, where they are the narration's tempo.
  if (!ui && (id == kCmdSpeechFaster || id == kCmdSpeechSlower) && HasNarration()) {
    // Faster gives direction 1 and slower gives -1.
    ChangeNarrationTempo(id == kCmdSpeechFaster ? 1 : -1);
    return true;
  }
  // Ids that the table does not handle fall through to CView.
  return DispatchCommand(this, kCommands, id, ui) || CView::OnCmdMsg(id, ui);
}

void CArticleView::OnStartReading(int) { StartArticleReading(); }

// StopAll empties the announcements, so the continuous-reading notice is queued after it and
// spoken before the first sentence. Continuous mode is switched on only after reading has started.
void CArticleView::OnContinuousReading(int) {
  StopAll();
  announcements_.push_back(Utf8ToUtf16(LangText(kStrContinuousReading)));
  StartArticleReading();
  Reader().Session().SetContinuousMode(true);
}

void CArticleView::OnStopReading(int) { StopAll(); }

// After opening the help topic, the sentence at the caret is spoken so the reader hears where they
// are.
void CArticleView::OnHelp(int) {
  env_.ContextHelp(kHelpArticle);
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  const CharRange sentence = SentenceAround(s);
  const std::u16string text = TextControl().GetTextRange(sentence.start, sentence.end);
  if (!text.empty()) env_.Speech().SpeakPriority(text, kPriorityNormal);
}

void CArticleView::OnCopy(int) {
  TextControl().Copy();
  Reader().SpeakResourceString(kStrCopied);
}

void CArticleView::OnSelectAll(int) {
  // An end of -1 stands for the end of the text, as in GetTextRange(0, -1) used elsewhere for the
  // whole text.
  TextControl().SetSel(0, -1);
  Reader().SpeakResourceString(kStrSelectAll);
}

void CArticleView::OnEditCommand(int id) {
  // Sent to the control as they are; its text is read-only, so only undo can change anything.
  if (id == kCmdEditCut) {
    cut();
  } else if (id == kCmdEditPaste) {
    paste();
  } else {
    undo();
  }
}

// Reached through the two range entries and the kCmdLibrary entry; any other id is ignored.
void CArticleView::OnReadingCommand(int id) {
  switch (id) {
    case kCmdBlockStart: Reader().MarkBlockStart(); break;
    case kCmdBlockEnd: Reader().MarkBlockEnd(); break;
    case kCmdCopyBlock: Reader().CopyBlock(); break;
    case kCmdLibrary: GoToLibrary(); break;
    case kCmdWhereAmI: Reader().SpeakPosition(); break;
    case kCmdSpell: Reader().SpellSelection(); break;
    default: break;
  }
}

// Grows for kCmdLargerFont and shrinks for kCmdSmallerFont; when the update is not broadcast to
// all views, only this view's font is refreshed.
void CArticleView::OnFontSize(int id) {
  Reader().ChangeFontSize(id == kCmdLargerFont);
  if (!env_.BroadcastFontUpdate()) SetViewFont();
}

void CArticleView::OnChooseFont(int) {
  if (!ChooseViewFont(env_.Prompts(), this)) return;
  if (!env_.BroadcastFontUpdate()) SetViewFont();
}

// A cancelled dialog leaves the margins as they were.
void CArticleView::OnMargins(int) {
  CMarginaalitDlg dialog(std::string(setting::kArticleMargins), this);
  if (env_.Prompts().Exec(dialog) != QDialog::Accepted) return;
  Reader().ApplyMargins(MarginKind::Article);
}

// ---- find

void CArticleView::ShowFind() {
  // Searching across articles goes to FindNext, which starts after the selection. Otherwise the
  // search starts at the selection's start, so a match already selected is found again. Example:
  // selection 10–15 searches from 10 here and from 15 in FindNext.
  IFindDialog* find = env_.FindDialog();
  if (!find) {
    Reader().ShowString(kStrNoFindDialog);
    return;
  }
  if (!find->ShowFind(this) || find->FindWhat().isEmpty()) return;
  if (find->SearchInArticles()) {
    FindNext();
    return;
  }
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  if (FindInText(find->FindWhat().toStdU16String(), find->MatchCase(), s) < 0) {
    Reader().SpeakResourceString(kStrNotFound);
  }
}

// Searches the whole text and returns the match offset or -1, clamping a negative start to 0.
// Example: text "abc abc", what "abc", from 1 selects 4–7, returns 4, and speaks the sentence
// holding offset 4.
int CArticleView::FindInText(const std::u16string& what, bool matchCase, int from) {
  const std::u16string text = TextControl().GetTextRange(0, -1);
  if (from < 0) from = 0;
  const std::size_t at = rv::FindText(text, what, matchCase, static_cast<std::size_t>(from));
  if (at == std::u16string::npos) return -1;
  const int start = static_cast<int>(at);
  const CharRange sentence = SentenceAround(start);
  TextControl().SetSel(start, start + static_cast<int>(what.size()));
  TextControl().HideSelection(false);
  ensureCursorVisible();
  env_.Speech().StopSpeech();
  const std::u16string spoken = TextControl().GetTextRange(sentence.start, sentence.end);
  if (!spoken.empty()) env_.Speech().SpeakPriority(spoken, kPriorityNormal);
  return start;
}

void CArticleView::FindNext() {
  IFindDialog* find = env_.FindDialog();
  if (!find) {
    Reader().ShowString(kStrNoFindDialog);
    return;
  }
  // An empty search text opens the dialog; the method returns if that is cancelled or still leaves
  // the text empty.
  if (find->FindWhat().isEmpty() && (!find->ShowFind(this) || find->FindWhat().isEmpty())) return;
  const std::u16string what = find->FindWhat().toStdU16String();
  // Taken before speech is stopped so that reading can resume when no later article matches.
  const bool wasReading = Reader().Session().IsReadingActive();
  env_.Speech().StopSpeech();
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  // Starts from the selection's end so that repeated Find Next steps past the current match.
  if (FindInText(what, find->MatchCase(), e) >= 0) return;
  if (!find->SearchInArticles()) {
    Reader().SpeakResourceString(kStrNotFound);
    return;
  }
  if (!MotherView()) {
    ShowInfo(env_.Prompts(), kStrTocMissing);
    return;
  }
  CArticleDoc* doc = GetDocument();
  if (!doc || !doc->Reader()) {
    ShowInfo(env_.Prompts(), kStrPublicationDataMissing);
    LogLine("CAV:OnEditFindNext, unable to get the document handle!");
    return;
  }
  env_.Speech().SpeakPriority(Utf8ToUtf16(LangText(kStrSearching)), kPriorityNormal);
  // A result of zero or below is treated as no match in any later article.
  const int found = rv::FindInLaterArticles(*doc->Reader(), doc->ArticleNumber(), what, find->MatchCase());
  if (found <= 0) {
    // The current article is reselected in the table of contents, focus returns here, and reading
    // resumes if it was running.
    SelectInToc(doc->ArticleNumber());
    env_.Speech().StopSpeech();
    ShowInfo(env_.Prompts(), kStrNotFoundLater);
    setFocus();
    if (wasReading) StartArticleReading();
    return;
  }
  // Reading stops before another article replaces the text.
  StopAll();
  if (!LoadArticle(found)) {
    LogLine("cav.OnEditFindNext loading article %u failed", static_cast<unsigned>(found));
    Beep();
    return;
  }
  // No "place restored" notice is spoken; any caret that InitArticleWindow sets is then overridden
  // by the search from offset 0.
  InitArticleWindow(false);
  SelectInToc(found);
  const int at = FindInText(what, find->MatchCase(), 0);
  // The article search found a match that the text search misses; this is only logged and
  // signalled with a beep.
  if (at < 0) {
    LogLine("cav.OnEditFindNext, exception when researching the %s occurence after  success.",
            Utf16ToUtf8(what).c_str());
    Beep();
    return;
  }
  // Reading goes on from the sentence that holds the match.
  const CharRange sentence = SentenceAround(at);
  // The caret collapses to the sentence's start, where StartArticleReading reads from.
  TextControl().SetSel(sentence.start, sentence.start);
  StartArticleReading();
}

void CArticleView::OnShowFind(int) { ShowFind(); }
void CArticleView::OnFindNext(int) { FindNext(); }

// ---- bookmarks and the last reading position

void CArticleView::OnBmAdd(int) {
  CArticleDoc* doc = GetDocument();
  if (!doc) {
    ShowInfo(env_.Prompts(), kStrNoBookmarkHere);
    return;
  }
  const std::string& path = doc->ControlPath();
  // A control path of five characters or fewer, or an article number that is not positive, adds no
  // bookmark and says nothing.
  if (path.size() <= 5 || doc->ArticleNumber() <= 0) return;
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  // The record has an empty name; the reader's proposed name is offered to AddBookmarkFromView
  // instead. Only a failed save is reported.
  const RVBookmark::CBookmark record = ArticlePositionBookmark(u"", path, doc->ArticleNumber(), s, e);
  const AddBookmarkResult result = AddBookmarkFromView(env_, record, QString::fromStdU16String(Reader().ProposedBookmarkName()), this);
  if (result == AddBookmarkResult::SaveFailed) {
    LogLine("CAV:OnBmAdd, Saving the bookmark failed!");
    ShowInfo(env_.Prompts(), kStrBookmarkSaveFailed);
  }
}

void CArticleView::OnAddLastPosition(int) {
  CArticleDoc* doc = GetDocument();
  if (!doc) return;
  const std::string& path = doc->ControlPath();
  // The last position is stored in the control file, so the file must exist.
  if (!FileExists(path)) {
    ShowInfo(env_.Prompts(), kStrControlFileMissing);
    LogLine("cav:OnAddLastPosition, file where artview refers not found: %s", path.c_str());
    return;
  }
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  // Ok is spoken; OpenFailed is logged and shown; any other status shows the write-failure
  // message.
  switch (SaveLastPosition(path, ArticleLastPositionRecord(path, doc->ArticleNumber(), s, e))) {
    case LastPositionStatus::Ok: Reader().SpeakResourceString(kStrLastPositionSaved); break;
    case LastPositionStatus::OpenFailed:
      LogLine("CAV:OnAddLastPosition, %s file open failed\n", path.c_str());
      ShowInfo(env_.Prompts(), kStrFileOpenFailed);
      break;
    default: ShowInfo(env_.Prompts(), kStrLastPositionWriteFailed); break;
  }
}

void CArticleView::OnMove2LastPosition(int) {
  CArticleDoc* doc = GetDocument();
  if (!doc) return;
  const std::string path = doc->ControlPath();
  if (!FileExists(path)) {
    ShowInfo(env_.Prompts(), kStrControlFileMissing);
    LogLine("cav:OnMove2LastPosition, the referred file not found: %s", path.c_str());
    return;
  }
  RVBookmark::CBookmark record;
  // A missing trailer only says there is no last position; any other status goes on to check the
  // record.
  switch (ReadLastPosition(path, record)) {
    case LastPositionStatus::OpenFailed:
      LogLine("cav:OnMove2LastPosition, file open failed: %s", path.c_str());
      ShowInfo(env_.Prompts(), kStrFileOpenFailed);
      return;
    case LastPositionStatus::NoTrailer: Reader().SpeakResourceString(kStrNoLastPosition); return;
    default: break;
  }
  if (!record.IsValid()) {
    ShowInfo(env_.Prompts(), kStrInvalidBookmark);
    LogLine("cav:OnMove2LastPosition, invalid bookmark: %d", static_cast<int>(record.GetType()));
    return;
  }
  // A position in this same article is applied here. Any other record, whether another article or
  // another type, is run through the table-of-contents view, which must be open.
  if (record.GetType() == RVBookmark::BookmarkType::ArticlePosition && record.GetArticleNumber() == doc->ArticleNumber()) {
    ApplyBookmarkPosition(record);
    return;
  }
  CView* mother = MotherView();
  if (!mother) {
    ShowInfo(env_.Prompts(), kStrTocClosed);
    LogLine("CAV:OnMoveToLastPosition, GetMotherView, obj = null");
    return;
  }
  RunPublicationBookmark(env_, mother, record);
}

void CArticleView::OnRemoveLastPosition(int) {
  CArticleDoc* doc = GetDocument();
  if (!doc) return;
  // Each of the four statuses has its own message; the two failures are shown, and a missing
  // trailer is spoken.
  switch (RemoveLastPosition(doc->ControlPath())) {
    case LastPositionStatus::Ok: ShowInfo(env_.Prompts(), kStrLastPositionRemoved); break;
    case LastPositionStatus::OpenFailed: ShowInfo(env_.Prompts(), kStrFileOpenFailed); break;
    case LastPositionStatus::NoTrailer: Reader().SpeakResourceString(kStrNoLastPosition); break;
    case LastPositionStatus::WriteFailed: ShowInfo(env_.Prompts(), kStrLastPositionNotRemoved); break;
  }
}

void CArticleView::OnGoToPage(int) {
  CArticleDoc* doc = GetDocument();
  if (!doc) return;
  CView* mother = MotherView();
  if (!mother) {
    ShowInfo(env_.Prompts(), kStrTocClosed);
    return;
  }
  // The dialog is heard, not the reading behind it.
  StopAll();
  RVBookmark::CBookmark place;
  // When the page dialog gives no place, reading stays stopped.
  if (!AskBookPage(this, env_, doc->Reader(), doc->ControlPath(), place)) return;
  // A page of this very section is reached without leaving the window.
  if (place.GetArticleNumber() == doc->ArticleNumber()) {
    ApplyBookmarkPosition(place);
  } else {
    RunPublicationBookmark(env_, mother, place);
  }
}

void CArticleView::OnUpdateGoToPage(CmdUI& ui) {
  const CArticleDoc* doc = GetDocument();
  // With no document, availability is asked for a null reader.
  ui.Enable(GoToPageAvailable(doc ? doc->Reader() : nullptr));
}

// ---- information, archiving and saving

void CArticleView::OnUpdateArchive(CmdUI& ui) {
  const CArticleDoc* doc = GetDocument();
  const ph::MenuEntry* entry = doc && doc->Reader() ? ArticleEntry(*doc->Reader(), doc->ArticleNumber()) : nullptr;
  // The same rule as OnArchive, so the menu item is enabled only when the command would act.
  ui.Enable(entry && !doc->Reader()->Book() && ph::CanArchiveArticle(*entry));
}

void CArticleView::OnArchive(int) {
  CArticleDoc* doc = GetDocument();
  const ph::MenuEntry* entry = doc && doc->Reader() ? ArticleEntry(*doc->Reader(), doc->ArticleNumber()) : nullptr;
  // The table of contents' rule: no archived copy, and only an article of the control file.
  if (!entry || doc->Reader()->Book() || !ph::CanArchiveArticle(*entry)) return;
  // Reading stops so the dialog is heard.
  StopAll();
  CArkistoiDlg dialog(env_.Prompts(), this);
  if (env_.Prompts().Exec(dialog) != QDialog::Accepted) return;
  std::string error;
  // The dialog's category index is passed plus one as a 16-bit value; for example, index 0 becomes
  // 1.
  if (!ph::ArchiveArticle(*doc->Reader(), *entry, dialog.TargetPath().toStdString(), dialog.Title().toStdString(),
                          dialog.Name().toStdString(), static_cast<std::uint16_t>(dialog.CategoryIndex() + 1), error)) {
    // The archiver's error text follows the message after a blank line.
    ShowInfoText(env_.Prompts(), LangQ(kStrArticleArchiveFailed) + QStringLiteral("\n\n") + QString::fromStdString(error));
    return;
  }
  ShowInfo(env_.Prompts(), kStrArticleArchived);
  // The library tree is rebuilt only when the library view offers ILibraryRefresh.
  if (auto* library = dynamic_cast<ILibraryRefresh*>(env_.LibraryView())) library->RebuildLibraryTree();
}

void CArticleView::OnArticleInfo(int) {
  CArticleDoc* doc = GetDocument();
  if (!doc || !doc->Reader()) return;
  // Shows the text that ArticleInfoText builds for this article.
  ShowInfoText(env_.Prompts(), QString::fromStdString(ArticleInfoText(*doc->Reader(), doc->ArticleNumber())));
}

void CArticleView::OnSaveAs(int) {
  CArticleDoc* doc = GetDocument();
  QDialog dialog(this);
  dialog.setObjectName(QStringLiteral("ArticleSaveAs"));
  dialog.setWindowTitle(QStringLiteral("Tallenna tekstinä"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(QStringLiteral("&Tiedoston nimi:"), &dialog);
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName(QStringLiteral("FileName"));
  label->setBuddy(edit);
  // The proposed name is the documents folder setting, or the home folder when that is empty, plus
  // a slash and the title. Example: "/data/docs" with title "Uutiset" gives
  // "/data/docs/Uutiset.txt"; an empty title gives "artikkeli.txt".
  std::string folder = GetSettingText(Settings(), setting::kDocumentsFolder);
  if (folder.empty()) folder = HomeFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const QString title = doc ? doc->Title() : QString();
  edit->setText(QString::fromStdString(folder) + (title.isEmpty() ? QStringLiteral("artikkeli") : title) +
                QStringLiteral(".txt"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(label);
  layout->addWidget(edit);
  layout->addWidget(buttons);
  // A cancelled dialog or a name that is blank after trimming saves nothing; the path used is the
  // trimmed name.
  if (env_.Prompts().Exec(dialog) != QDialog::Accepted || edit->text().trimmed().isEmpty()) return;
  const std::string path = edit->text().trimmed().toStdString();
  // The whole text is saved, and a failure names the path.
  if (!SaveArticleText(path, TextControl().GetTextRange(0, -1))) {
    ShowErrorText(env_.Prompts(), QStringLiteral("Tiedoston %1 tallennus ei onnistunut.").arg(QString::fromStdString(path)));
    return;
  }
  Reader().SpeakResourceString(kStrFileSaved);
}

void CArticleView::OnSaveAudio(int) {
  // The selection is exported when there is one; otherwise the whole text is.
  std::u16string text = TextControl().GetSelText();
  if (text.empty()) text = TextControl().GetTextRange(0, -1);
  SaveTextAudioCommand(this, env_, QString::fromStdU16String(text));
}

// Enabled only when audio export is available.
void CArticleView::OnUpdateSaveAudio(CmdUI& ui) { ui.Enable(AudioExportAvailable()); }

}  // namespace rv
