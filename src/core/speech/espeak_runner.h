// The one thread on which espeak-ng runs. The library keeps global state, so every use of it in
// the process (live speech, WAV rendering, voice lists) goes through here. espeak-ng works in
// retrieval mode: audio comes back through a callback while synthesis runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rv {

struct EspeakVoice {
  std::string name;        // "Finnish"
  std::string identifier;  // "urj/fi"
  std::string language;    // first language, "fi"
};

// Starts espeak-ng on first use; false (with the reason) when it cannot be initialised.
bool EspeakAvailable(std::string* error = nullptr);
// Output rate of the synthesis, 0 when espeak-ng is not available.
int EspeakSampleRate();
// The installed voices in espeak-ng's enumeration order.
std::vector<EspeakVoice> EspeakVoices();

// Receives audio while it is made; return false to stop the synthesis early.
using EspeakAudioSink = std::function<bool(const std::int16_t* samples, std::size_t count)>;

// A word espeak-ng is about to say: its first code point (0-based) and length in code points of
// the text it was given (markup included), and where its audio begins, in samples from the
// start of the synthesis.
struct EspeakWord {
  int position = 0;
  int length = 0;
  std::uint64_t sample = 0;
};
using EspeakWordSink = std::function<void(const EspeakWord& word)>;

// Renders UTF-8 text (SSML when `ssml`) with the voice `identifier` at `wordsPerMinute`;
// returns when the whole text has been rendered or the sink stopped it. False when espeak-ng
// is unavailable or refused the text. Words are reported to `words` (when given) before the
// audio they begin in.
bool EspeakSynthesize(const std::string& identifier, int wordsPerMinute, const std::string& text,
                      bool ssml, const EspeakAudioSink& sink, const EspeakWordSink* words = nullptr);

// Runs `fn` on the espeak-ng thread and waits for it (inline when already there).
void RunOnEspeakThread(const std::function<void()>& fn);

}  // namespace rv
