// libopusenc, opened the first time an Ogg Opus file is written: only the audio-book exports need
// it, and every other command (say --wav among them) starts without loading it and libopus.
#pragma once

#include <opusenc.h>

#include <string>

namespace rv {

// The libopusenc functions the Opus render file calls.
struct OpusencLibrary {
  decltype(&ope_comments_create) comments_create;
  decltype(&ope_comments_add) comments_add;
  decltype(&ope_comments_destroy) comments_destroy;
  decltype(&ope_encoder_create_file) encoder_create_file;
  decltype(&ope_encoder_ctl) encoder_ctl;
  decltype(&ope_encoder_write) encoder_write;
  decltype(&ope_encoder_drain) encoder_drain;
  decltype(&ope_encoder_destroy) encoder_destroy;
  decltype(&ope_strerror) strerror;
};

// Loads libopusenc once; nullptr when it cannot be used, with the reason in Finnish in `error`
// when given.
const OpusencLibrary* LoadOpusenc(std::string* error = nullptr);

}  // namespace rv
