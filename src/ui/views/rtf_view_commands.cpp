// The commands of the document window: reading, editing, saving, printing, bookmarks, reading
// positions, margins and fonts.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_module.h"
#include "core/log/log.h"
#include "core/reading/reading_speech.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/setting_handler.h"
#include "core/settings/setting_keys.h"
#include "core/shell/command_ids.h"
#include "core/shell/shell_texts.h"
#include "core/speech/speech_priority.h"
#include "core/views/rtf_doc_positions.h"
#include "ui/framework/child_frame.h"
#include "ui/framework/font_choice.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/settings/margins_dlg.h"
#include "ui/views/audio_export_commands.h"
#include "ui/views/bookmark_execution.h"
#include "ui/views/rtf_document.h"
#include "ui/views/rtf_view.h"

namespace rv {

// Each entry gives a first and a last command id, the handler and an optional update handler. A
// range such as kCmdBlockStart to kCmdBlockEnd sends each id in it to one handler, which switches
// on the id; kCmdLargerFont to kCmdSmallerFont works the same way through OnFontSize. Entries with
// a null update handler have no enabling check of their own.
const CommandEntry<CRtfView> CRtfView::kCommands[] = {
    {kCmdStartReading, kCmdStartReading, &CRtfView::OnStartReading, nullptr},
    {kCmdStopReading, kCmdStopReading, &CRtfView::OnStopReading, nullptr},
    {kCmdWhereAmI, kCmdWhereAmI, &CRtfView::OnReadingCommand, nullptr},
    {kCmdBlockStart, kCmdBlockEnd, &CRtfView::OnReadingCommand, nullptr},
    {kCmdCopyBlock, kCmdDeleteBlock, &CRtfView::OnReadingCommand, &CRtfView::OnUpdateHasText},
    {kCmdLibrary, kCmdLibrary, &CRtfView::OnReadingCommand, nullptr},
    {kCmdPlainText, kCmdPlainText, &CRtfView::OnPlainText, nullptr},
    {kCmdNextHeading, kCmdNextHeading, &CRtfView::OnNextHeading, nullptr},
    {kCmdEditFind, kCmdEditFind, &CRtfView::OnFind, nullptr},
    {kCmdFindNext, kCmdFindNext, &CRtfView::OnFindNext, nullptr},
    {kCmdEditReplace, kCmdEditReplace, &CRtfView::OnReplace, nullptr},
    {kCmdMargins, kCmdMargins, &CRtfView::OnMargins, nullptr},
    {kCmdLargerFont, kCmdSmallerFont, &CRtfView::OnFontSize, nullptr},
    {kCmdChooseFont, kCmdChooseFont, &CRtfView::OnChooseFont, nullptr},
    {kCmdAddBookmark, kCmdAddBookmark, &CRtfView::OnBmAdd, nullptr},
    {kCmdSaveLastPosition, kCmdSaveLastPosition, &CRtfView::OnSavePosition, &CRtfView::OnUpdatePositionCommand},
    {kCmdGoToLastPosition, kCmdGoToLastPosition, &CRtfView::OnGoToPosition, nullptr},
    {kCmdRemoveLastPosition, kCmdRemoveLastPosition, &CRtfView::OnRemovePosition, &CRtfView::OnUpdatePositionCommand},
    {kCmdMaximizeWindow, kCmdMaximizeWindow, &CRtfView::OnMaximize, nullptr},
    {kCmdFileOpen, kCmdFileOpen, &CRtfView::OnOpen, nullptr},
    {kCmdEditCopy, kCmdEditCopy, &CRtfView::OnCopy, &CRtfView::OnUpdateHasSelection},
    {kCmdEditCut, kCmdEditCut, &CRtfView::OnEditCommand, &CRtfView::OnUpdateHasSelection},
    {kCmdEditPaste, kCmdEditPaste, &CRtfView::OnEditCommand, nullptr},
    {kCmdEditUndo, kCmdEditUndo, &CRtfView::OnEditCommand, nullptr},
    {kCmdFileSave, kCmdFileSave, &CRtfView::OnSave, nullptr},
    {kCmdFileSaveAs, kCmdFileSaveAs, &CRtfView::OnSaveAs, nullptr},
    {kCmdFilePrint, kCmdFilePrintDirect, &CRtfView::OnPrint, &CRtfView::OnUpdateHasText},
    {kCmdSaveAudioFile, kCmdSaveAudioFile, &CRtfView::OnSaveAudio, &CRtfView::OnUpdateSaveAudio},
};

// Ids that are not in the table go on to the base view's handling.
bool CRtfView::OnCmdMsg(int id, CmdUI* ui) {
  return DispatchCommand(this, kCommands, id, ui) || CView::OnCmdMsg(id, ui);
}

// Copy and Cut are offered only while text is selected.
void CRtfView::OnUpdateHasSelection(CmdUI& ui) { ui.Enable(textCursor().hasSelection()); }
// The block commands and both print commands need a document that is not empty.
void CRtfView::OnUpdateHasText(CmdUI& ui) { ui.Enable(!document()->isEmpty()); }

// Reading positions are stored under the file path, so a document without a file can neither save
// nor remove one.
void CRtfView::OnUpdatePositionCommand(CmdUI& ui) {
  const CRtfDocument* doc = GetDocument();
  ui.Enable(doc && doc->Doc().hasFile);
}

// ---- reading

void CRtfView::OnStartReading(int) { Reader().StartReading(); }

// Goes through StopAll, so the timer and queued speech end along with the reader.
void CRtfView::OnStopReading(int) { StopAll(); }

void CRtfView::OnReadingCommand(int id) {
  // Only the ids in this view's table reach here; any other id is ignored.
  switch (id) {
    case kCmdWhereAmI: Reader().SpeakPosition(); break;
    case kCmdBlockStart: Reader().MarkBlockStart(); break;
    case kCmdBlockEnd: Reader().MarkBlockEnd(); break;
    case kCmdCopyBlock: Reader().CopyBlock(); break;
    case kCmdCutBlock: Reader().CutBlock(); break;
    case kCmdDeleteBlock: Reader().DeleteBlock(); break;
    case kCmdLibrary: GoToLibrary(); break;
    default: break;
  }
}

void CRtfView::OnPlainText(int) { Reader().ClearFormatting(); }

void CRtfView::OnNextHeading(int) { Reader().FindNextHeading(); }

void CRtfView::OnFind(int) { Reader().Find(); }

void CRtfView::OnFindNext(int) { Reader().FindNext(); }

void CRtfView::OnMaximize(int) {
  // The main frame is maximized first, and then the child frame inside it.
  env_.MaximizeMainFrame();
  if (Frame()) Frame()->showMaximized();
}

void CRtfView::OnOpen(int) { env_.FileOpenDialog(QString::fromStdString(CRavikaReg().GetDocumentsFolder()), kFilterNumberDocuments); }

// ---- editing

void CRtfView::OnCopy(int) {
  // Checked before copying, so "copied" is spoken only when there was something to copy.
  const bool selected = textCursor().hasSelection();
  TextControl().Copy();
  if (selected) Reader().SpeakResourceString(kStrCopied);
}

void CRtfView::OnEditCommand(int id) {
  // To the control that has the focus: an edit of a dialog, or this text.
  QWidget* focus = QApplication::focusWidget();
  // A focused line edit, for example in a dialog, takes the command itself; any id other than Cut
  // or Paste counts as Undo.
  if (auto* line = qobject_cast<QLineEdit*>(focus)) {
    if (id == kCmdEditCut) line->cut();
    else if (id == kCmdEditPaste) line->paste();
    else line->undo();
    return;
  }
  // Otherwise the editor's own cut, paste or undo runs, with the same fallback to undo.
  if (id == kCmdEditCut) cut();
  else if (id == kCmdEditPaste) paste();
  else undo();
}

// ---- view

void CRtfView::OnMargins(int) {
  // The dialog edits the document-margin settings, which are applied only when it is accepted.
  CMarginaalitDlg dialog(std::string(setting::kDocumentMargins), this);
  if (env_.Prompts().Exec(dialog) != QDialog::Accepted) return;
  ApplyDocumentMargins();
}

void CRtfView::OnFontSize(int id) {
  // The size steps up for the larger-font id and down for any other id in the range.
  Reader().ChangeFontSize(id == kCmdLargerFont);
  // When BroadcastFontUpdate returns false, this view sets its own font.
  if (!env_.BroadcastFontUpdate()) SetViewFont();
}

void CRtfView::OnChooseFont(int) {
  // A cancelled choice changes nothing.
  if (!ChooseViewFont(env_.Prompts(), this)) return;
  if (!env_.BroadcastFontUpdate()) SetViewFont();
}

// ---- saving

BoxAnswer CRtfView::AskBeforeLosingContent(const std::string& path) {
  // No means "nothing would be lost", so callers go on to write; without a document there is
  // nothing to ask about.
  const CRtfDocument* doc = GetDocument();
  if (!doc || !doc->Doc().SavingLosesContent(path)) return BoxAnswer::No;
  return AskYesNoCancel(env_.Prompts(), kStrSaveLosesFormatting);
}

bool CRtfView::Save() {
  CRtfDocument* doc = GetDocument();
  if (!doc) return false;
  // A document that still needs a name goes to Save As instead.
  if (doc->Doc().SaveNeedsName()) return SaveAs();
  // Over a file with content the document could not keep: Yes saves under a new name, No
  // saves anyway.
  switch (AskBeforeLosingContent(doc->Doc().Path())) {
    case BoxAnswer::Yes: return SaveAs();
    case BoxAnswer::No: break;
    default: return false;
  }
  // Writes the editor's text as converted by Content; on failure the modified flag stays set, so
  // the text is still offered for saving.
  if (!doc->SaveTo(doc->Doc().Path(), Content())) {
    ShowErrorText(env_.Prompts(), QStringLiteral("Tiedoston %1 tallennus ei onnistunut.").arg(QString::fromStdString(doc->Doc().Path())));
    return false;
  }
  // Cleared only after a successful write, then confirmed by speech.
  TextControl().SetModify(false);
  Reader().SpeakResourceString(kStrFileSaved);
  return true;
}

bool CRtfView::SaveAs() {
  CRtfDocument* doc = GetDocument();
  if (!doc) return false;
  QStringList filters;
  // The list separates a filter's patterns with ';', and Qt's filter syntax uses spaces: "Text"
  // with "*.txt;*.asc" becomes "Text (*.txt *.asc)".
  for (const FileFilter& f : ParseFilterList(RtfSaveFilterList())) {
    QString patterns = QString::fromStdString(f.patterns);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << QStringLiteral("%1 (%2)").arg(QString::fromStdString(f.description), patterns);
  }
  QFileDialog dialog(this, QStringLiteral("Tallenna nimellä"));
  dialog.setObjectName(QStringLiteral("RtfSaveAs"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  // The document's filter index is 1-based; a value outside 1 to filters.size() leaves the
  // dialog's default filter.
  const int start = doc->Doc().SaveAsFilterIndex();
  if (start >= 1 && start <= filters.size()) dialog.selectNameFilter(filters[start - 1]);
  std::string folder = CRavikaReg().GetDocumentsFolder();
  // An empty documents folder falls back to the home folder.
  if (folder.empty()) folder = HomeFolder();
  dialog.setDirectory(QString::fromStdString(folder));
  // Only a document that came from a file proposes its own name.
  if (doc->Doc().hasFile) dialog.selectFile(QString::fromStdString(FileNameOf(doc->Doc().Path())));
  int filter = 0;
  std::string path;
  // The name chosen may be the very file whose content the document could not keep: asked
  // again, Yes goes back to the dialog.
  for (;;) {
    if (env_.Prompts().Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    // indexOf gives -1 for an unknown filter, so the filter number is 0 then and 1-based
    // otherwise.
    filter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    // The path is completed by WithDefaultExtension with the chosen filter number.
    path = WithDefaultExtension(dialog.selectedFiles().front().toStdString(), filter);
    const BoxAnswer answer = AskBeforeLosingContent(path);
    if (answer == BoxAnswer::No) break;
    // Cancel leaves without writing anything.
    if (answer != BoxAnswer::Yes) return false;
  }
  // SaveAsTo gets the filter number along with the path and the content.
  if (!doc->SaveAsTo(path, filter, Content())) {
    ShowErrorText(env_.Prompts(), QStringLiteral("Tiedoston %1 tallennus ei onnistunut.").arg(QString::fromStdString(path)));
    return false;
  }
  TextControl().SetModify(false);
  Reader().SpeakResourceString(kStrFileSaved);
  return true;
}

void CRtfView::OnSave(int) { Save(); }
void CRtfView::OnSaveAs(int) { SaveAs(); }

// ---- printing

void CRtfView::PrintOn(QPrinter& printer) {
  // 720 twips, half an inch, on every side.
  printer.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
  document()->print(&printer);
}

void CRtfView::OnPrint(int id) {
  // Reading stops before printing, so speech does not run on during the dialog.
  StopAll();
  QPrinter printer(QPrinter::HighResolution);
  const CRtfDocument* doc = GetDocument();
  // The title names the print job.
  if (doc) printer.setDocName(doc->Title());
  if (id == kCmdFilePrintDirect) {
    // Direct printing skips the dialog and needs a default printer; without one an error is shown
    // and nothing prints.
    if (QPrinterInfo::defaultPrinter().isNull()) {
      ShowErrorText(env_.Prompts(), QStringLiteral("Tulostinta ei löytynyt."));
      return;
    }
    PrintOn(printer);
    return;
  }
  // A cancelled dialog prints nothing.
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName(QStringLiteral("RtfPrint"));
  if (env_.Prompts().Exec(dialog) != QDialog::Accepted) return;
  PrintOn(printer);
}

// ---- bookmarks and reading positions

void CRtfView::OnBmAdd(int) {
  CRtfDocument* doc = GetDocument();
  // A document bookmark refers to a file on disk, so a document without a file, or whose file is
  // missing, is refused by voice.
  if (!doc || !doc->Doc().hasFile || !FileExists(doc->Doc().Path())) {
    Reader().SpeakResourceString(kStrDocumentNotSaved);
    setFocus();
    return;
  }
  int s = 0;
  int e = 0;
  // The current selection becomes the bookmark's range, which ApplyBookmarkPosition later selects
  // again.
  TextControl().GetSel(s, e);
  RVBookmark::CBookmark record;
  record.SetType(RVBookmark::BookmarkType::DocumentPosition);
  // The path is stored as UTF-16.
  record.SetFilePath(Utf8ToUtf16(doc->Doc().Path()));
  record.SetSelection(s, e);
  const AddBookmarkResult result =
      AddBookmarkFromView(env_, record, QString::fromStdU16String(Reader().ProposedBookmarkName()), this);
  // A failed save is shown to the user; NoStore only beeps and logs.
  if (result == AddBookmarkResult::SaveFailed) {
    LogLine("CAV:OnBmAdd, Saving the bookmark failed!");
    ShowInfo(env_.Prompts(), kStrBookmarkSaveFailed);
  } else if (result == AddBookmarkResult::NoStore) {
    Beep();
    LogLine("CRV:onBmAdd, malloc failed!");
  }
}

void CRtfView::OnSavePosition(int) {
  const CRtfDocument* doc = GetDocument();
  if (!doc || !doc->Doc().hasFile) return;
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  // Only the selection's start is stored; a returned message id of 0 means there is nothing to
  // speak.
  const int speak = SaveDocumentPosition(DocumentPositionsFile(Settings()), doc->Doc().Path(), s);
  if (speak) Reader().SpeakResourceString(speak);
}

void CRtfView::OnGoToPosition(int) {
  const CRtfDocument* doc = GetDocument();
  const DocumentPositionLookup found =
      FindDocumentPosition(DocumentPositionsFile(Settings()), doc && doc->Doc().hasFile ? doc->Doc().Path() : std::string());
  if (!found.found) {
    // A failed lookup that names no message of its own speaks "no last position".
    Reader().SpeakResourceString(found.speak ? found.speak : kStrNoLastPosition);
    return;
  }
  const int n = TextControl().GetTextLength();
  // The stored position is clamped to the current text: 5000 in a text of 3200 characters puts the
  // caret at 3200, and a negative one puts it at 0.
  const int at = found.position < 0 ? 0 : (found.position > n ? n : found.position);
  // Reading stops before the caret moves, and then the line at the new caret is spoken.
  StopAll();
  TextControl().SetSel(at, at);
  ensureCursorVisible();
  Reader().SpeakLineAtCaret();
}

void CRtfView::OnRemovePosition(int) {
  const CRtfDocument* doc = GetDocument();
  if (doc && doc->Doc().hasFile) {
    const int speak = RemoveDocumentPosition(DocumentPositionsFile(Settings()), doc->Doc().Path());
    if (speak) Reader().SpeakResourceString(speak);
  }
  // Focus returns to the text even when there was nothing to remove.
  setFocus();
}

// The marked text, or the whole document when nothing is marked, as an audio file.
void CRtfView::OnSaveAudio(int) {
  // GetTextRange(0, -1) gives the text from its start to its end.
  std::u16string text = TextControl().GetSelText();
  if (text.empty()) text = TextControl().GetTextRange(0, -1);
  SaveTextAudioCommand(this, env_, QString::fromStdU16String(text));
}

// Enabled only when audio export is available.
void CRtfView::OnUpdateSaveAudio(CmdUI& ui) { ui.Enable(AudioExportAvailable()); }

}  // namespace rv
