// The voice chooser's lists: the voices of each engine kind, as core functions.
#pragma once

#include <string>
#include <vector>

namespace rv {

// Kind "SAPI5": espeak-ng's voices, in its enumeration order (logged and empty when espeak-ng
// cannot be started).
std::vector<std::string> Sapi5VoiceNames();

// Kind "SAPI4": the voices of the desktop's speech service (Speech Dispatcher), sorted. Empty
// when the service cannot be reached.
std::vector<std::string> Sapi4VoiceNames();

}  // namespace rv
