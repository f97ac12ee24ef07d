/*
 * Loads libopusenc into a process-wide library object and binds the encoder functions into one
 * shared table. The table's address is handed out only when loading and binding succeed.
 */
#include "core/export/opusenc_library.h"

#include "core/base/shared_library.h"

namespace rv {

namespace {

OpusencLibrary g_opusenc{};

bool BindOpusenc(SharedLibrary& lib) {
  OpusencLibrary& o = g_opusenc;
  // The && chain stops at the first name that cannot be bound, so the whole bind reports false.
  return lib.Bind(o.comments_create, "ope_comments_create") && lib.Bind(o.comments_add, "ope_comments_add") &&
         lib.Bind(o.comments_destroy, "ope_comments_destroy") &&
         lib.Bind(o.encoder_create_file, "ope_encoder_create_file") &&
         lib.Bind(o.encoder_ctl, "ope_encoder_ctl") && lib.Bind(o.encoder_write, "ope_encoder_write") &&
         lib.Bind(o.encoder_drain, "ope_encoder_drain") && lib.Bind(o.encoder_destroy, "ope_encoder_destroy") &&
         lib.Bind(o.strerror, "ope_strerror");
}

}  // namespace

const OpusencLibrary* LoadOpusenc(std::string* error) {
  // Never closed: render workers on other threads may still hold encoders.
  static SharedLibrary* const library = new SharedLibrary("libopusenc.so.0");
  if (library->Load(BindOpusenc)) return &g_opusenc;
  // When the library gives no reason, a fixed Finnish line stands in its place.
  if (error) *error = library->LastError().empty() ? "libopusenc ei käynnistynyt." : library->LastError();
  return nullptr;
}

}  // namespace rv
