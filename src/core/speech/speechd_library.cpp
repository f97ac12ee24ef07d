/*
 * Fills one process-wide table with the libspeechd functions the speech code calls, opening the
 * shared library once and handing the table out only when binding succeeded. BindSpeechd is the
 * binder that Load runs, and LoadSpeechd turns a failure into a message for the caller.
 */
#include "core/speech/speechd_library.h"

#include "core/base/shared_library.h"

namespace rv {

namespace {

SpeechdLibrary g_speechd{};

// The && chain stops at the first Bind that returns false, so a false result can leave the table
// partly filled and it must not be used.
bool BindSpeechd(SharedLibrary& lib) {
  SpeechdLibrary& s = g_speechd;
  return lib.Bind(s.get_default_address, "spd_get_default_address") &&
         lib.Bind(s.address_free, "SPDConnectionAddress__free") && lib.Bind(s.open2, "spd_open2") &&
         lib.Bind(s.close, "spd_close") && lib.Bind(s.say, "spd_say") && lib.Bind(s.cancel, "spd_cancel") &&
         lib.Bind(s.set_synthesis_voice, "spd_set_synthesis_voice") &&
         lib.Bind(s.set_language, "spd_set_language") && lib.Bind(s.get_client_id, "spd_get_client_id") &&
         lib.Bind(s.set_notification_on, "spd_set_notification_on") &&
         lib.Bind(s.set_data_mode, "spd_set_data_mode") && lib.Bind(s.get_voice_pitch, "spd_get_voice_pitch") &&
         lib.Bind(s.set_voice_pitch, "spd_set_voice_pitch") && lib.Bind(s.get_voice_rate, "spd_get_voice_rate") &&
         lib.Bind(s.set_voice_rate, "spd_set_voice_rate") &&
         lib.Bind(s.get_output_module, "spd_get_output_module") &&
         lib.Bind(s.list_synthesis_voices, "spd_list_synthesis_voices") &&
         lib.Bind(s.free_voices, "free_spd_voices");
}

}  // namespace

const SpeechdLibrary* LoadSpeechd(std::string* error) {
  // Never closed: connections and libspeechd's own threads may outlive any one user.
  static SharedLibrary* const library = new SharedLibrary("libspeechd.so.2");
  if (library->Load(BindSpeechd)) return &g_speechd;
  // The fixed Finnish message covers a library that gives no reason of its own, so a caller that
  // passes `error` never gets an empty reason on failure.
  if (error) *error = library->LastError().empty() ? "libspeechd ei käynnistynyt." : library->LastError();
  return nullptr;
}

}  // namespace rv
