#include "ui/settings/speaking_edit.h"

#include <QKeyEvent>

#include "core/lang/lang_module.h"
#include "core/speech/char_names.h"
#include "core/speech/speech_functions.h"
#include "ui/framework/access_helper.h"
#include "ui/framework/speak_qt.h"
#include "core/speech/speech_priority.h"

namespace rv {

CSpeakingEdit::CSpeakingEdit(IReadingSpeech& speech, QWidget* parent) : QLineEdit(parent), speech_(speech) {
  setProperty(kEchoesItselfProperty, true);
}

void CSpeakingEdit::keyPressEvent(QKeyEvent* event) {
  // The edit does its usual work first; what is spoken is the result.
  QLineEdit::keyPressEvent(event);
  if (!speaking_) return;
  switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta: return;  // on the way to a character or a command: no key of its own
    default: break;
  }
  const QString typed = event->text();
  const bool typedCharacter = event->key() != Qt::Key_Backspace && typed.size() == 1 && typed.at(0).unicode() > 27;
  // Quick typing is heard letter by letter: a typed character does not cut the one before it.
  const EchoOrder order = typing_.OnKey(typedCharacter);
  if (event->key() == Qt::Key_Backspace) {
    const QString t = text();
    const int caret = cursorPosition();
    QString spoken;
    if (caret <= 0) {
      spoken = QString::fromStdString(LangString(kStrTextStart));
    } else {
      spoken = QString::fromStdU16String(CharName(t.at(caret - 1).unicode()));
      if (caret < t.size()) spoken += QLatin1Char(' ') + QString::fromStdU16String(CharName(t.at(caret).unicode()));
    }
    StopSpeech(1);
    SpeakAt(speech_, spoken, kPriorityAnnouncement);
    return;
  }
  if (typedCharacter) {
    if (order.stopFirst) StopSpeech(1);
    SpeakAt(speech_, QString::fromStdU16String(CharName(typed.at(0).unicode())), order.priority);
  }
}

}  // namespace rv
