/*
 * Converts Qt text to the UTF-16 string the reading speech takes and hands over only text that is
 * not empty.
 */
#include "ui/framework/speak_qt.h"

#include "core/reading/reading_speech.h"

namespace rv {

void SpeakAt(IReadingSpeech& speech, const QString& text, int priority) {
  if (!text.isEmpty()) speech.SpeakPriority(text.toStdU16String(), priority);
}

}  // namespace rv
