// Any bytes as a narrator's audio file: the clip decoder takes them as WAV, MP3 or an unknown
// format by their own magic and the name, and whatever it gives is a bounded run of samples.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/book/narration_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first byte picks the file's name, the clip and the tempo.
  const char* names[] = {"aani.mp3", "aani.wav", "aani.ogg", "aani"};
  const std::string name = names[data[0] & 3];
  const double begin = ((data[0] >> 2) & 3) * 0.25;
  const double end = (data[0] & 0x10) ? -1 : begin + 0.5;
  const int tempo = (data[0] & 0x20) ? 300 : (data[0] & 0x40) ? 50 : 100;
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::int16_t> samples;
  std::string error;
  const rv::ClipStatus status = rv::DecodeClip(bytes, name, begin, end, tempo, 22050, samples, error);
  if (status != rv::ClipStatus::Ok && error.empty()) std::abort();
  // Nothing decodes to more than an hour of audio from a fuzzer's few kilobytes.
  if (samples.size() > 22050u * 3600u) std::abort();
  return 0;
}
