// Speaking from the window layer: Qt text to a speech at a priority.
#pragma once

#include <QString>

namespace rv {

class IReadingSpeech;

// Hands `text` to `speech` at `priority`; an empty text is not handed over.
void SpeakAt(IReadingSpeech& speech, const QString& text, int priority);

}  // namespace rv
