#include "core/speech/voice_lists.h"

#include <speech-dispatcher/libspeechd.h>

#include <algorithm>
#include <cstdlib>

#include "core/log/log.h"
#include "core/speech/espeak_runner.h"

namespace rv {

std::vector<std::string> Sapi5VoiceNames() {
  std::vector<std::string> names;
  for (const EspeakVoice& v : EspeakVoices()) names.push_back(v.name);
  if (names.empty()) LogLine("Sapi5 enum failed!");
  return names;
}

std::vector<std::string> Sapi4VoiceNames() {
  std::vector<std::string> names;
  char* error = nullptr;
  SPDConnection* conn =
      spd_open2("ravika", "voices", nullptr, SPD_MODE_SINGLE, nullptr, 1, &error);
  if (!conn) {
    LogLine("Sapi4VoiceNames: speech service not reachable: %s", error ? error : "?");
    std::free(error);
    return names;
  }
  if (SPDVoice** voices = spd_list_synthesis_voices(conn)) {
    for (SPDVoice** v = voices; *v; ++v) {
      if ((*v)->name) names.emplace_back((*v)->name);
    }
    free_spd_voices(voices);
  }
  spd_close(conn);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace rv
