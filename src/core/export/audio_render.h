// What a render worker does: one text spoken by espeak-ng into a WAV file of our own writer, or
// into an Ogg Opus file. Runs in its own process, so espeak-ng's global state is never shared
// with live speech.
#pragma once

#include <string>
#include <string_view>

namespace rv {

struct RenderVoice {
  std::string kind = "SAPI5";  // "SAPI5" or "SAPI4": the scale of speed and pitch
  std::string name;            // a voice name; empty or unknown: the Finnish voice
  int speed = 0;               // on the kind's own scale; outside it the voice's normal speed
  int pitch = 0;
  // espeak-ng's identifier for `name` when already looked up (RenderVoiceIdentifier); empty:
  // looked up for each file, which reads every voice file espeak-ng has.
  std::string identifier;
};

// espeak-ng's identifier of the voice `name` (by name or identifier, any case); the Finnish
// voice when there is none.
std::string RenderVoiceIdentifier(const std::string& name);

// Steps from the voice's normal sound, −10..10, for a speed or pitch on `kind`'s scale.
int RenderRateStep(std::string_view kind, int speed);
int RenderPitchStep(std::string_view kind, int pitch);

// The markup handed to espeak-ng: the pitch and speed elements and the text, spoken as live
// speech speaks it, with every "&", "<" and ">" escaped.
std::string RenderSsml(std::string_view text, int pitchStep);

// Why a render failed: a text for the log, and the system's error number when the file could
// not be made or written (an unwritable folder, a full disk), else 0.
struct RenderError {
  int sysError = 0;
  std::string text;
};

// A ".opus" path gives Ogg Opus, any other a 16-bit mono WAV. The file appears whole or not at
// all (written beside it as path + ".tmp", then renamed).
bool RenderSpeechFile(const RenderVoice& voice, std::string_view text, const std::string& path,
                      RenderError& error);

// The name of the temporary file a render writes before renaming it.
std::string RenderTempPath(const std::string& path);

}  // namespace rv
