#include "ui/reading/rtf_view_ex.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QTimerEvent>

#include "core/reading/font_settings.h"
#include "core/lang/lang_ids.h"
#include "core/settings/setting_access.h"
#include "core/settings/setting_handler.h"
#include "core/settings/setting_keys.h"

namespace rv {

namespace {

// The word's own highlight: dark text on gold, unlike the sentence's selection colours, and
// without any change of font so that the lines do not move.
QTextCharFormat SpokenWordFormat() {
  QTextCharFormat format;
  format.setBackground(QColor(255, 200, 0));
  format.setForeground(QColor(0, 0, 0));
  return format;
}

}  // namespace

CRtfViewEx::CRtfViewEx(CReadingSession& session, QWidget* parent)
    : QTextEdit(parent), control_(this), reader_(control_, *this, session) {
  // A new selection is a new sentence or a move of the reader's: the old word is gone.
  connect(this, &QTextEdit::selectionChanged, this, [this] { ClearSpokenWord(); });
}

CRtfViewEx::~CRtfViewEx() { readingTimer_.stop(); }

void CRtfViewEx::ShowSpokenWord(const std::u16string& written, int start, int end) {
  CharRange word;
  if (!reader_.SpokenWordRange(written, start, end, word)) return;
  if (GetSetting(Settings(), setting::kWordHighlight) == 0) return;
  const QTextCursor selection = textCursor();
  // The sentence is drawn here in the selection's own colours and the word over it; the
  // selection itself is kept but drawn invisibly, as it would otherwise cover the word.
  if (wordShown_.start < 0) {
    ownPalette_ = palette();
    QPalette clear = ownPalette_;
    clear.setColor(QPalette::Highlight, Qt::transparent);
    clear.setColor(QPalette::HighlightedText, ownPalette_.color(QPalette::Text));
    setPalette(clear);
  }
  QTextEdit::ExtraSelection sentence;
  sentence.cursor = selection;
  sentence.format.setBackground(ownPalette_.brush(QPalette::Highlight));
  sentence.format.setForeground(ownPalette_.brush(QPalette::HighlightedText));
  QTextEdit::ExtraSelection spoken;
  spoken.cursor = QTextCursor(document());
  spoken.cursor.setPosition(word.start);
  spoken.cursor.setPosition(word.end, QTextCursor::KeepAnchor);
  spoken.format = SpokenWordFormat();
  setExtraSelections({sentence, spoken});
  wordShown_ = word;
}

void CRtfViewEx::ClearSpokenWord() {
  if (wordShown_.start < 0) return;
  wordShown_ = {-1, -1};
  setExtraSelections({});
  setPalette(ownPalette_);
}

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

void CRtfViewEx::PostSpokenWord(const std::u16string& written, int start, int end) {
  // Called from the speech worker's thread: the word is shown on this view's thread.
  QPointer<CRtfViewEx> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, written, start, end] {
        if (self) self->ShowSpokenWord(written, start, end);
      },
      Qt::QueuedConnection);
}

bool CRtfViewEx::IsReadingTimerRunning() { return readingTimer_.isActive(); }

void CRtfViewEx::KillReadingTimer() {
  readingTimer_.stop();
  ClearSpokenWord();
}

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
