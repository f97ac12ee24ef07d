// Find and replace in the document window: one modeless dialog per window, with the program's
// shared texts; each hit is selected and its line spoken.
#include <QLineEdit>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "core/base/text_case.h"
#include "core/base/text_convert.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_text.h"
#include "core/reading/reading_speech.h"
#include "core/speech/speech_priority.h"
#include "ui/reading/qt_text_control.h"
#include "ui/rtf/rtf_text_document.h"
#include "ui/views/rtf_replace_dlg.h"
#include "ui/views/rtf_view.h"

namespace rv {

void CRtfView::OnReplace(int) {
  // The QPointer turns null when the dialog is deleted, so after a close the dialog is created
  // again with fresh connections.
  if (!replaceDialog_) {
    replaceDialog_ = new CRtfReplaceDlg(replaceTexts_, this);
    connect(replaceDialog_, &CRtfReplaceDlg::findNextRequested, this, &CRtfView::OnReplaceFindNext);
    connect(replaceDialog_, &CRtfReplaceDlg::replaceRequested, this, &CRtfView::OnReplaceOne);
    connect(replaceDialog_, &CRtfReplaceDlg::replaceAllRequested, this, &CRtfView::OnReplaceAll);
    connect(replaceDialog_, &CRtfReplaceDlg::closing, this, &CRtfView::OnReplaceClosing);
  }
  // Reading stops while the dialog is used, and the focus goes to its find field.
  StopAll();
  replaceDialog_->show();
  replaceDialog_->raise();
  replaceDialog_->activateWindow();
  replaceDialog_->FindEdit()->setFocus();
}

void CRtfView::CopyReplaceTexts() {
  // The fields are copied into the shared texts, so later searches and any dialog made from those
  // texts see them.
  if (replaceDialog_)
    replaceTexts_.Set(replaceDialog_->FindWhat().toStdU16String(), replaceDialog_->ReplaceWith().toStdU16String());
}

void CRtfView::OnReplaceClosing() {
  CopyReplaceTexts();
  // This runs from the dialog's own closing signal, so deletion is deferred; the pointer is
  // cleared at once.
  if (replaceDialog_) replaceDialog_->deleteLater();
  replaceDialog_ = nullptr;
  setFocus();
}

bool CRtfView::FindWithDialog() {
  // Searches the editor's whole text from the current selection with the dialog's options;
  // FindInDocument gets both ends of the selection.
  const std::u16string what = replaceTexts_.Find();
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  const std::size_t at = FindInDocument(TextControl().GetTextRange(0, -1), what, replaceDialog_->Options(),
                                        static_cast<std::size_t>(s), static_cast<std::size_t>(e));
  // A hit selects exactly the search text's length: a hit at 40 for "cat" selects 40 to 43.
  if (at == std::u16string::npos) return false;
  TextControl().SetSel(static_cast<int>(at), static_cast<int>(at + what.size()));
  TextControl().HideSelection(false);
  ensureCursorVisible();
  return true;
}

void CRtfView::SpeakLineAt(int at) {
  // Speech is stopped even when the line is empty.
  const int line = TextControl().LineFromChar(at);
  const std::u16string text = TextControl().GetLine(line);
  env_.Speech().StopSpeech();
  if (!text.empty()) env_.Speech().SpeakPriority(text, kPriorityNormal);
}

void CRtfView::OnReplaceFindNext() {
  CopyReplaceTexts();
  // An empty search text, or a dialog that has gone, does nothing.
  if (!replaceDialog_ || replaceTexts_.Find().empty()) return;
  if (!FindWithDialog()) {
    // With no further hit, the dialog is hidden rather than closed, and "not found" is spoken.
    replaceDialog_->hide();
    Reader().SpeakResourceString(kStrNotFoundLater);
    setFocus();
    return;
  }
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  SpeakLineAt(s);
}

void CRtfView::ReplaceKeepingFormat(QTextCursor& cursor, int start, int end, const std::u16string& text) {
  // The format of the first character replaced: the one before the position after it.
  QTextCursor probe(cursor.document());
  // Replacing positions 10 to 14 takes the format of character 10.
  probe.setPosition(start + 1);
  const QTextCharFormat format = probe.charFormat();
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.insertText(FromReaderText(text), format);
}

void CRtfView::OnReplaceOne() {
  CopyReplaceTexts();
  if (!replaceDialog_ || replaceTexts_.Find().empty()) return;
  // Replaces only when the selection is the search text, compared with or without case as the
  // dialog says; the next hit is searched for either way.
  const std::u16string selected = TextControl().GetSelText();
  const bool matchCase = replaceDialog_->Options().matchCase;
  const bool same = matchCase ? selected == replaceTexts_.Find()
                              : ToLower(selected) == ToLower(replaceTexts_.Find());
  if (same) {
    QTextCursor cursor = textCursor();
    ReplaceKeepingFormat(cursor, cursor.selectionStart(), cursor.selectionEnd(), replaceTexts_.Replace());
    // The cursor ends after the inserted text, so the following search starts there.
    setTextCursor(cursor);
  }
  OnReplaceFindNext();
}

void CRtfView::OnReplaceAll() {
  CopyReplaceTexts();
  if (!replaceDialog_ || replaceTexts_.Find().empty()) return;
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  // One search over the text as it is and one pass building the replaced text, which goes into
  // the editor in one edit (one undo step, laid out once).
  const std::u16string& what = replaceTexts_.Find();
  const std::u16string& with = replaceTexts_.Replace();
  // Hits are found in the model's plain text from the selection start, and the replacing works on
  // the same model, so the positions agree.
  const rtf::Document content = Content();
  const std::vector<std::size_t> hits =
      FindAllInDocument(rtf::PlainText(content), what, replaceDialog_->Options(), static_cast<std::size_t>(s));
  const int count = static_cast<int>(hits.size());
  if (count > 0) {
    QTextDocument replaced;
    // The replaced text is built in a separate QTextDocument and goes in as one fragment.
    rtf::ToTextDocument(ReplaceAllInDocument(content, hits, what.size(), with), replaced, Dpi());
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertFragment(QTextDocumentFragment(&replaced));
    // The caret after the last text replaced downwards, before the first upwards.
    const int shift = static_cast<int>(with.size()) - static_cast<int>(what.size());
    // Hits at 10, 30 and 50, replacing "cat" with "horse", give shift 2; going down the caret
    // lands at 50 + 2 × 2 + 5 = 59, and going up at 10.
    const int caret = replaceDialog_->Options().down
                          ? static_cast<int>(hits.back()) + (count - 1) * shift + static_cast<int>(with.size())
                          : static_cast<int>(hits.front());
    TextControl().SetSel(caret, caret);
  }
  // The dialog is hidden while the count is spoken, a count of 0 included, and is then shown
  // again.
  replaceDialog_->hide();
  env_.Speech().StopSpeech();
  env_.Speech().SpeakPriority(Utf8ToUtf16(LangText(kStrReplacedCount, {std::to_string(count)})), kPriorityNormal);
  setFocus();
  replaceDialog_->show();
}

}  // namespace rv
