// The speech history for trying the program by ear without a sound card: with RAVIKA_SPEECH_LOG
// naming a file, every utterance handed to an engine is appended to it as one line,
// "KIND<TAB>TEXT" (line breaks in the text become spaces).
#pragma once

#include <string>

namespace rv {

void RecordSpokenUtterance(int engineKind, const std::u16string& text);

}  // namespace rv
