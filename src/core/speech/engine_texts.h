// The texts about the speech engines that the program builds in; the language module holds the
// rest.
#pragma once

namespace rv {

// Added to the engine failure message when speech goes on with espeak-ng instead.
inline constexpr const char* kSpeechGoesOnWithEspeakText =
    "Puhe jatkuu ohjelman omalla eSpeak NG -äänellä.";

}  // namespace rv
