#include "ui/framework/speak_qt.h"

#include "core/speech/speech_functions.h"

namespace rv {
bool SpeakQ(const QString& text, int priority) {
  CSynteHandler* d = SpeechDispatcher();
  return d && !text.isEmpty() && d->Speak(text.toStdU16String(), priority, false, nullptr, 0);
}

}  // namespace rv
