// The keys of the article window, in both navigation modes.
#include <QKeyEvent>
#include <utility>

#include "core/lang/lang_module.h"
#include "core/reading/reading_keys.h"
#include "core/reading/reading_speech.h"
#include "core/reading/reading_session.h"
#include "ui/views/article_view.h"
#include "core/shell/command_ids.h"

namespace rv {
namespace {

// The accelerator table of the article window's menu.
constexpr int kArticleAccelerators = 152;

bool IsModifierKey(int key) { return key == Qt::Key_Control || key == Qt::Key_Alt; }

}  // namespace

bool CArticleView::event(QEvent* e) {
  // Tab and Shift+Tab move between articles; they must not move the focus out of the window.
  if (e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(key);
      return true;
    }
  }
  return CRtfViewEx::event(e);
}

void CArticleView::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const bool ctrlOrAlt = (mods & (Qt::ControlModifier | Qt::AltModifier)) != 0;

  if (IsModifierKey(key)) {
    // Ctrl stops the narration; Ctrl++ or Ctrl+- that follows plays it on at its new tempo.
    narrationBeforeCtrl_ = IsNarrating();
    StopAll();
    if (navigationMode_) CRtfViewEx::keyPressEvent(e);
    return;
  }
  if (key == Qt::Key_H && mods == (Qt::ControlModifier | Qt::ShiftModifier) && !Reader().Session().IsContinuousMode()) {
    Reader().ShowCharCodes();
    return;
  }
  struct ResumeScope {
    bool& flag;
    ~ResumeScope() { flag = false; }
  } resumeScope{resumeNarration_};
  resumeNarration_ = std::exchange(narrationBeforeCtrl_, false);
  if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !ctrlOrAlt) {
    MoveToArticle(key == Qt::Key_Backtab || (mods & Qt::ShiftModifier) ? -1 : 1);
    return;
  }
  if (navigationMode_ && HandleNavigationKey(e)) return;

  if (mods == Qt::NoModifier) {
    switch (key) {
      case Qt::Key_Return:
      case Qt::Key_Enter: OnCmdMsg(kCmdStartReading, nullptr); return;
      case Qt::Key_Escape:
        CloseWindow();
        return;
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        env_.Speech().StopSpeech();
        Reader().MoveParagraph(key == Qt::Key_PageUp ? kKeyPageUp : kKeyPageDown);
        ensureCursorVisible();
        RememberPosition();
        return;
      case Qt::Key_Left:
      case Qt::Key_Right:
        if (IsNarrating()) {
          // The narrator's fragments are the sentences while the narration plays.
          narrationPending_ = false;
          announcements_.clear();
          env_.Speech().StopSpeech();
          narration_->Step(key == Qt::Key_Left ? -1 : 1);
          return;
        }
        Reader().OnSentenceKey(key == Qt::Key_Left ? kKeyLeft : kKeyRight);
        ensureCursorVisible();
        RememberPosition();
        return;
      case Qt::Key_Space:
        if (Reader().Session().IsReadingActive()) {
          StopAll();
        } else {
          StartArticleReading();
        }
        return;
      default: break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return;
  }
  if (mods == Qt::ControlModifier && (key == Qt::Key_Home || key == Qt::Key_End)) {
    Reader().GoToTextEnd(key == Qt::Key_Home ? kKeyHome : kKeyEnd);
    ensureCursorVisible();
    RememberPosition();
    return;
  }
  if (RunAccelerator(e)) return;
  if (ctrlOrAlt) StopAll();
  const int caret = textCursor().position();
  CRtfViewEx::keyPressEvent(e);
  // The line keys, Home and End move the reading place as the sentence keys do: the place kept
  // for the next opening follows the caret, not only the sentences read.
  if (textCursor().position() != caret) RememberPosition();
}

bool CArticleView::HandleNavigationKey(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (mods == Qt::NoModifier) {
    switch (key) {
      case Qt::Key_Return:
      case Qt::Key_Enter: OnCmdMsg(kCmdStartReading, nullptr); return true;
      case Qt::Key_Escape: return false;
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Up:
      case Qt::Key_Down:
        env_.Speech().StopSpeech();
        HandleCaretKey(e);
        RememberPosition();
        return true;
      default: break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return true;
  }
  if (mods == Qt::ControlModifier && (key == Qt::Key_Home || key == Qt::Key_End)) {
    Reader().GoToTextEnd(key == Qt::Key_Home ? kKeyHome : kKeyEnd);
    ensureCursorVisible();
    RememberPosition();
    return true;
  }
  if (RunAccelerator(e)) return true;
  if (mods & (Qt::ControlModifier | Qt::AltModifier)) StopAll();
  const int caret = textCursor().position();
  CRtfViewEx::keyPressEvent(e);
  if (textCursor().position() != caret) RememberPosition();
  return true;
}

bool CArticleView::RunAccelerator(QKeyEvent* e) {
  // The main window takes these keys when it carries the article menu; otherwise they come here.
  return RunViewAccelerator(kArticleAccelerators, *e, *this, env_);
}

}  // namespace rv
