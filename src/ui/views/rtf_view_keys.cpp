// The keys of the document window: reading keys while reading runs, the spoken keyboard echo
// of typing and deleting, Shift+Escape, the caret keys and the window's accelerators.
#include <QKeyEvent>

#include "core/lang/lang_module.h"
#include "core/reading/reading_keys.h"
#include "core/reading/reading_speech.h"
#include "core/reading/reading_session.h"
#include "core/shell/command_ids.h"
#include "core/speech/key_echo.h"
#include "core/speech/speech_priority.h"
#include "ui/views/rtf_view.h"

namespace rv {
namespace {

// The accelerator table of the document window's menu.
constexpr int kDocumentAccelerators = 155;

Qt::KeyboardModifiers Held(const QKeyEvent* e) {
  return e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

bool CRtfView::event(QEvent* e) {
  // Tab is typed into the document; it must not move the focus out of the window.
  if (e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(key);
      return true;
    }
  }
  return CRtfViewEx::event(e);
}

void CRtfView::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = Held(e);
  if (key == Qt::Key_Escape && mods == Qt::ShiftModifier) {
    StopAll();
    CloseWindow();
    return;
  }
  if (Reader().Session().IsReadingActive()) {
    HandleReadingKey(e);
    return;
  }
  if (RunAccelerator(e)) return;
  if (env_.Speech().IsSynthLoaded()) {
    if (IsEnter(key) && mods == Qt::ControlModifier) {
      OnCmdMsg(kCmdStartReading, nullptr);
      return;
    }
    const bool caretKey = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                          key == Qt::Key_Home || key == Qt::Key_End;
    const bool speakSelection = key == Qt::Key_Space && mods == (Qt::ShiftModifier | Qt::ControlModifier);
    if (caretKey || speakSelection) typing_.OnKey(false);
    if ((caretKey || speakSelection) && !(mods & Qt::AltModifier) && HandleCaretKey(e)) return;
  }
  EchoKey(e);
  CRtfViewEx::keyPressEvent(e);
}

bool CRtfView::HandleReadingKey(QKeyEvent* e) {
  const int key = e->key();
  const Qt::KeyboardModifiers mods = Held(e);
  if (key == Qt::Key_Control || key == Qt::Key_Escape || (key == Qt::Key_Space && mods == Qt::NoModifier)) {
    StopAll();
    return true;
  }
  if (mods != Qt::NoModifier) {
    // Commands of the menu still work while reading (F6 among them).
    return RunAccelerator(e);
  }
  switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      env_.Speech().StopSpeech();
      Reader().MoveParagraph(key == Qt::Key_PageUp ? kKeyPageUp : kKeyPageDown);
      ensureCursorVisible();
      return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
      Reader().OnSentenceKey(key == Qt::Key_Left ? kKeyLeft : kKeyRight);
      ensureCursorVisible();
      return true;
    default: return RunAccelerator(e);
  }
}

void CRtfView::EchoKey(QKeyEvent* e) {
  if (!keyboardEcho_ || isReadOnly()) return;
  const Qt::KeyboardModifiers mods = Held(e);
  if (mods & (Qt::ControlModifier | Qt::AltModifier)) return;
  std::u16string said;
  const int key = e->key();
  bool typedCharacter = false;
  if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
    int s = 0;
    int end = 0;
    TextControl().GetSel(s, end);
    const std::u16string text = TextControl().GetTextRange(0, -1);
    if (s != end) {
      // A selection goes as a whole; its text is what is deleted.
      said = TextControl().GetSelText();
    } else if (key == Qt::Key_Backspace) {
      said = BackspaceEcho(text, static_cast<std::size_t>(s));
    } else {
      said = DeleteEcho(text, static_cast<std::size_t>(s));
    }
  } else if (IsEnter(key)) {
    said = TypedCharacterEcho(u'\r');
  } else if (key == Qt::Key_Tab) {
    said = TypedCharacterEcho(u'\t');
  } else {
    const QString typed = e->text();
    if (typed.size() == 1) said = TypedCharacterEcho(typed.at(0).unicode());
    typedCharacter = !said.empty();
  }
  if (said.empty()) {
    // A bare modifier is on the way to a character or a command: no key of its own.
    if (key != Qt::Key_Shift && key != Qt::Key_AltGr && key != Qt::Key_Meta) typing_.OnKey(false);
    return;
  }
  // Quick typing is heard letter by letter: a typed character does not cut the one before it.
  const EchoOrder order = typing_.OnKey(typedCharacter);
  if (order.stopFirst) env_.Speech().StopSpeech();
  env_.Speech().SpeakPriority(said, order.priority);
}

bool CRtfView::RunAccelerator(QKeyEvent* e) {
  // The main window takes these keys from its menu; those the editor keeps for itself (Ctrl+C,
  // Ctrl+V ...) come here and run the window's own command.
  return RunViewAccelerator(kDocumentAccelerators, *e, *this, env_);
}

}  // namespace rv
