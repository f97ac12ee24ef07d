// The speech history of the tools that speak, found as the program finds its own.
#pragma once

#include <string>

namespace rv::cli {

// RAVIKA_SPEECH_LOG, else [Settings] SpeechLog of the user's settings when they exist (the
// tools read them but never create them); empty = no history.
std::string CliSpeechLogPath();

}  // namespace rv::cli
