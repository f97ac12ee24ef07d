/*
 * Builds the voice chooser's name lists. Sapi5VoiceNames copies the names of espeak-ng's voices in
 * the order EspeakVoices returns them. Sapi4VoiceNames opens a Speech Dispatcher connection, reads
 * the synthesis voices through the loaded library's function table, and closes the connection
 * again.
 */
#include "core/speech/voice_lists.h"

#include <speech-dispatcher/libspeechd.h>

#include <algorithm>

#include "core/log/log.h"
#include "core/speech/espeak_runner.h"
#include "core/speech/sapi_synte.h"
#include "core/speech/speechd_library.h"

namespace rv {

std::vector<std::string> Sapi5VoiceNames() {
  std::vector<std::string> names;
  for (const EspeakVoice& v : EspeakVoices()) names.push_back(v.name);
  if (names.empty()) LogLine("Sapi5 enum failed!");
  return names;
}

std::vector<std::string> Sapi4VoiceNames() {
  std::vector<std::string> names;
  std::string error;
  SPDConnection* conn = OpenServiceConnection("voices", false, error);
  if (!conn) {
    LogLine("Sapi4VoiceNames: speech service not reachable: %s", error.c_str());
    return names;
  }
  // The open connection means the library is loaded.
  const SpeechdLibrary& spd = *LoadSpeechd();
  if (SPDVoice** voices = spd.list_synthesis_voices(conn)) {
    for (SPDVoice** v = voices; *v; ++v) {
      // Voices without a name are skipped; the array ends at its first null pointer.
      if ((*v)->name) names.emplace_back((*v)->name);
    }
    spd.free_voices(voices);
  }
  spd.close(conn);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace rv
