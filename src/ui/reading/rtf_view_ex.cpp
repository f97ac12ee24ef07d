#include "ui/reading/rtf_view_ex.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QTimerEvent>

#include "core/reading/font_settings.h"
#include "core/lang/lang_ids.h"

namespace rv {

CRtfViewEx::CRtfViewEx(QWidget* parent)
    : QTextEdit(parent), control_(this), reader_(control_, *this) {}

CRtfViewEx::~CRtfViewEx() { readingTimer_.stop(); }

void CRtfViewEx::SetReaderText(const QString& text) { control_.SetPlainText(text); }

void CRtfViewEx::ApplyLayout() {
  // Layout is not an edit: a freshly opened text stays unmodified.
  const bool modified = control_.GetModify();
  reader_.ApplyMargins(LayoutKind());
  control_.SetModify(modified);
  SetViewFont();
}

void CRtfViewEx::SetViewFont() {
  ViewFontDescription description;
  if (!FillLogFont(description)) return;
  QFont viewFont(QString::fromStdString(description.face), description.pointSize);
  viewFont.setBold(description.weight >= 700);
  viewFont.setItalic(description.italic);
  viewFont.setUnderline(description.underline);
  const bool modified = control_.GetModify();
  setFont(viewFont);
  control_.SetModify(modified);
}

bool CRtfViewEx::HandleCaretKey(QKeyEvent* event) {
  int key;
  switch (event->key()) {
    case Qt::Key_Left: key = kKeyLeft; break;
    case Qt::Key_Right: key = kKeyRight; break;
    case Qt::Key_Up: key = kKeyUp; break;
    case Qt::Key_Down: key = kKeyDown; break;
    case Qt::Key_Home: key = kKeyHome; break;
    case Qt::Key_End: key = kKeyEnd; break;
    case Qt::Key_Space: key = kKeySpace; break;
    default: return false;
  }
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
  KeyModifiers modifiers = KeyModifiers::None;
  if (mods == (Qt::ShiftModifier | Qt::ControlModifier)) modifiers = KeyModifiers::ShiftCtrl;
  else if (mods == Qt::ControlModifier) modifiers = KeyModifiers::Ctrl;
  else if (mods == Qt::ShiftModifier) modifiers = KeyModifiers::Shift;
  // Shift+Ctrl+Space only speaks; it must not type a space into the text.
  if (key != kKeySpace) QTextEdit::keyPressEvent(event);
  reader_.OnCaretKey(key, modifiers);
  return true;
}

bool CRtfViewEx::PostTextFinished(int wParam, int lParam) {
  // Delivered later from the event loop, as a posted window message would be; a view
  // destroyed meanwhile receives nothing.
  QPointer<CRtfViewEx> self(this);
  return QMetaObject::invokeMethod(
      this,
      [self, wParam, lParam] {
        if (self) self->OnTextFinished(wParam, lParam);
      },
      Qt::QueuedConnection);
}

bool CRtfViewEx::StartReadingTimer(int periodMs) {
  readingTimer_.start(periodMs, this);
  return readingTimer_.isActive();
}

void CRtfViewEx::PostReadingTick() {
  // Called from the speech worker's thread: the tick runs on this view's thread, and only
  // while reading still runs there.
  QPointer<CRtfViewEx> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self && self->IsReadingTimerRunning()) self->ReadingTick();
      },
      Qt::QueuedConnection);
}

bool CRtfViewEx::IsReadingTimerRunning() { return readingTimer_.isActive(); }

void CRtfViewEx::KillReadingTimer() { readingTimer_.stop(); }

bool CRtfViewEx::IsActiveView() { return isVisible() && window()->isActiveWindow(); }

void CRtfViewEx::Beep() { QApplication::beep(); }

void CRtfViewEx::OnTextFinished(int wParam, int) {
  reader_.StopReading();
  KillReadingTimer();
  if (wParam != 0) reader_.SpeakResourceString(kStrTextEnd);
}

void CRtfViewEx::timerEvent(QTimerEvent* event) {
  if (event->timerId() == readingTimer_.timerId()) {
    ReadingTick();
    return;
  }
  QTextEdit::timerEvent(event);
}

}  // namespace rv
