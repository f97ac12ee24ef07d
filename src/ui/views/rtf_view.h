// CRtfView: the window of a plain document (a text or RTF file). It reads the text aloud with
// the reading view's sentence highlighting (CRtfViewEx) and adds what belongs to documents:
// editing with spoken feedback (keyboard echo), saving, find and replace, per-document reading
// positions, document bookmarks and printing. Reading never goes on into another text.
#pragma once

#include <QPointer>
#include <QTextCursor>
#include <memory>
#include <string>

#include "core/bookmarks/bookmark.h"
#include "core/rtf/rtf_document.h"
#include "core/speech/key_echo.h"
#include "core/views/rtf_doc_find.h"
#include "ui/framework/doc_view.h"
#include "ui/framework/prompts.h"
#include "ui/views/reading_window_view.h"
#include "ui/views/article_links.h"
#include "ui/views/rtf_replace_dlg.h"

class QPrinter;

namespace rv {

class CRtfDocument;

class CRtfView : public CReadingWindowView, public IBookmarkPositionView {
  Q_OBJECT
 public:
  // `replaceTexts` are the program's shared find and replace texts; they outlive the view.
  CRtfView(CDocument* document, IViewEnvironment& env, SharedReplaceTexts& replaceTexts);
  ~CRtfView() override;

  CRtfDocument* GetDocument() const;

  // Puts the document's text into the editor, lays it out and announces the window.
  void OnInitialUpdate() override;
  void OnActivateView(bool active) override;
  // The document margins and the view font.
  void ApplyLayout() override;

  // The editor's text as the document model (what Save writes).
  rtf::Document Content() const;
  // The find-and-replace dialog, null until first used and after it was closed.
  CRtfReplaceDlg* ReplaceDialog() const { return replaceDialog_; }

  // Goes to a document bookmark's range (ExecuteRtfBM); an invalid record is refused with
  // "Kirjanmerkki on virheellinen".
  void ApplyBookmarkPosition(const RVBookmark::CBookmark& record) override;

  // Save (57603) and Save As (57604): true when the file was written. Writing over the file
  // the document came from, when that file holds content the document could not keep
  // (footnotes, pictures, colours ...), first asks 60430: Yes = Save As, No = save anyway,
  // Cancel = nothing is written.
  bool Save();
  bool SaveAs();
  // Prints the text on `printer` with the view's print margins (720 twips on every side).
  void PrintOn(QPrinter& printer);

  bool OnCmdMsg(int id, CmdUI* ui) override;
  static const CommandEntry<CRtfView> kCommands[];

 protected:
  // A document ends with 60100; it never goes on into another text.
  void OnTextFinished(int wParam, int lParam) override;
  MarginKind LayoutKind() const override { return MarginKind::Document; }
  // With mute-when-inactive on, an inactive window's timer stops; otherwise the next sentence.
  void ReadingTick() override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  // Watches the frame's closing: changed text is offered for saving first.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReadSettings();
  void StopAll();
  void CloseWindow();
  // Asks whether changed text is saved: false when the window is to stay open (Cancel, or the
  // save did not happen).
  bool SaveChangesBeforeClosing();
  // Keys while reading runs: true when the key was taken.
  bool HandleReadingKey(QKeyEvent* event);
  // Typed characters and the deleting keys, spoken before they go to the editor.
  void EchoKey(QKeyEvent* event);
  bool RunAccelerator(QKeyEvent* event);
  // Shows the document margins around the text, keeping the modified flag. They are the
  // window's, not the paragraphs': a save keeps the document's own indents.
  void ApplyDocumentMargins();
  // No when saving to `path` loses nothing; otherwise the user's answer to 60430.
  BoxAnswer AskBeforeLosingContent(const std::string& path);
  // Replaces [start, end) by `text` in the format of the text it replaces.
  static void ReplaceKeepingFormat(QTextCursor& cursor, int start, int end, const std::u16string& text);
  // The screen's resolution, by which indents turn from twips to pixels.
  double Dpi() const;
  // Speaks the line that holds position `at`.
  void SpeakLineAt(int at);

  // find and replace
  void OnReplaceFindNext();
  void OnReplaceOne();
  void OnReplaceAll();
  void OnReplaceClosing();
  void CopyReplaceTexts();
  // Searches from the selection with the dialog's choices; selects a match. False when none.
  bool FindWithDialog();

  // commands
  void OnStartReading(int);
  void OnStopReading(int);
  void OnReadingCommand(int id);
  void OnPlainText(int);
  void OnNextHeading(int);
  void OnFind(int);
  void OnFindNext(int);
  void OnReplace(int);
  void OnMargins(int);
  void OnFontSize(int id);
  void OnChooseFont(int);
  void OnBmAdd(int);
  void OnSavePosition(int);
  void OnGoToPosition(int);
  void OnRemovePosition(int);
  void OnMaximize(int);
  void OnOpen(int);
  void OnCopy(int);
  void OnEditCommand(int id);
  void OnSave(int);
  void OnSaveAs(int);
  void OnPrint(int id);
  void OnSaveAudio(int);
  void OnUpdateSaveAudio(CmdUI& ui);
  void OnUpdateHasSelection(CmdUI& ui);
  void OnUpdateHasText(CmdUI& ui);
  void OnUpdatePositionCommand(CmdUI& ui);

  SharedReplaceTexts& replaceTexts_;
  QPointer<CRtfReplaceDlg> replaceDialog_;
  bool muteWhenNotActive_ = true;
  bool keyboardEcho_ = true;
  CTypingRun typing_;
  int activations_ = 0;
};

}  // namespace rv
