// Find and replace in the document window: one modeless dialog per window, with the program's
// shared texts; each hit is selected and its line spoken.
#include <QLineEdit>

#include "core/base/text_case.h"
#include "core/base/text_convert.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_text.h"
#include "core/reading/reading_speech.h"
#include "core/speech/speech_priority.h"
#include "ui/views/rtf_replace_dlg.h"
#include "ui/views/rtf_view.h"

namespace rv {

void CRtfView::OnReplace(int) {
  if (!replaceDialog_) {
    replaceDialog_ = new CRtfReplaceDlg(replaceTexts_, this);
    connect(replaceDialog_, &CRtfReplaceDlg::findNextRequested, this, &CRtfView::OnReplaceFindNext);
    connect(replaceDialog_, &CRtfReplaceDlg::replaceRequested, this, &CRtfView::OnReplaceOne);
    connect(replaceDialog_, &CRtfReplaceDlg::replaceAllRequested, this, &CRtfView::OnReplaceAll);
    connect(replaceDialog_, &CRtfReplaceDlg::closing, this, &CRtfView::OnReplaceClosing);
  }
  StopAll();
  replaceDialog_->show();
  replaceDialog_->raise();
  replaceDialog_->activateWindow();
  replaceDialog_->FindEdit()->setFocus();
}

void CRtfView::CopyReplaceTexts() {
  if (replaceDialog_)
    replaceTexts_.Set(replaceDialog_->FindWhat().toStdU16String(), replaceDialog_->ReplaceWith().toStdU16String());
}

void CRtfView::OnReplaceClosing() {
  CopyReplaceTexts();
  if (replaceDialog_) replaceDialog_->deleteLater();
  replaceDialog_ = nullptr;
  setFocus();
}

bool CRtfView::FindWithDialog() {
  const std::u16string what = replaceTexts_.Find();
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  const std::size_t at = FindInDocument(TextControl().GetTextRange(0, -1), what, replaceDialog_->Options(),
                                        static_cast<std::size_t>(s), static_cast<std::size_t>(e));
  if (at == std::u16string::npos) return false;
  TextControl().SetSel(static_cast<int>(at), static_cast<int>(at + what.size()));
  TextControl().HideSelection(false);
  ensureCursorVisible();
  return true;
}

void CRtfView::SpeakLineAt(int at) {
  const int line = TextControl().LineFromChar(at);
  const std::u16string text = TextControl().GetLine(line);
  env_.Speech().StopSpeech();
  if (!text.empty()) env_.Speech().SpeakPriority(text, kPriorityNormal);
}

void CRtfView::OnReplaceFindNext() {
  CopyReplaceTexts();
  if (!replaceDialog_ || replaceTexts_.Find().empty()) return;
  if (!FindWithDialog()) {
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

void CRtfView::OnReplaceOne() {
  CopyReplaceTexts();
  if (!replaceDialog_ || replaceTexts_.Find().empty()) return;
  const std::u16string selected = TextControl().GetSelText();
  const bool matchCase = replaceDialog_->Options().matchCase;
  const bool same = matchCase ? selected == replaceTexts_.Find()
                              : ToLower(selected) == ToLower(replaceTexts_.Find());
  if (same) TextControl().ReplaceSel(replaceTexts_.Replace());
  OnReplaceFindNext();
}

void CRtfView::OnReplaceAll() {
  CopyReplaceTexts();
  if (!replaceDialog_ || replaceTexts_.Find().empty()) return;
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  TextControl().SetSel(s, s);
  int count = 0;
  while (FindWithDialog()) {
    TextControl().ReplaceSel(replaceTexts_.Replace());
    ++count;
    if (!replaceDialog_->Options().down) {
      // Upwards the next search ends before the replaced text.
      TextControl().GetSel(s, e);
      const int start = e - static_cast<int>(replaceTexts_.Replace().size());
      TextControl().SetSel(start, start);
    }
  }
  replaceDialog_->hide();
  env_.Speech().StopSpeech();
  env_.Speech().SpeakPriority(Utf8ToUtf16(LangText(kStrReplacedCount, {std::to_string(count)})), kPriorityNormal);
  setFocus();
  replaceDialog_->show();
}

}  // namespace rv
