// libspeechd, opened the first time the speech service is asked for: the default engine and the
// commands that only render speech (say --wav) never load it.
#pragma once

#include <speech-dispatcher/libspeechd.h>

#include <string>

namespace rv {

// The libspeechd functions the speech-service engine and the voice list call.
struct SpeechdLibrary {
  decltype(&spd_get_default_address) get_default_address;
  decltype(&SPDConnectionAddress__free) address_free;
  decltype(&spd_open2) open2;
  decltype(&spd_close) close;
  decltype(&spd_say) say;
  decltype(&spd_cancel) cancel;
  decltype(&spd_set_synthesis_voice) set_synthesis_voice;
  decltype(&spd_set_language) set_language;
  decltype(&spd_get_client_id) get_client_id;
  decltype(&spd_set_notification_on) set_notification_on;
  decltype(&spd_set_data_mode) set_data_mode;
  decltype(&spd_get_voice_pitch) get_voice_pitch;
  decltype(&spd_set_voice_pitch) set_voice_pitch;
  decltype(&spd_get_voice_rate) get_voice_rate;
  decltype(&spd_set_voice_rate) set_voice_rate;
  decltype(&spd_get_output_module) get_output_module;
  decltype(&spd_list_synthesis_voices) list_synthesis_voices;
  decltype(&free_spd_voices) free_voices;
};

// Loads libspeechd once; nullptr when it cannot be used, with the reason in Finnish in `error`
// when given.
const SpeechdLibrary* LoadSpeechd(std::string* error = nullptr);

}  // namespace rv
