// Any bytes as a DAISY SMIL file: clips keep finite times and paths inside the book, and every id
// the file holds finds its par.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/book/daisy_smil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  rv::book::SmilDocument smil;
  if (!rv::book::ParseSmil(bytes, "osa/a.smil", smil)) return 0;
  for (size_t i = 0; i < smil.pars.size(); ++i) {
    const rv::book::SmilPar& par = smil.pars[i];
    for (const rv::AudioClip& clip : par.clips) {
      if (!std::isfinite(clip.clipBegin) || !std::isfinite(clip.clipEnd) || clip.clipBegin < 0) std::abort();
      if (clip.src.empty() || clip.src.front() == '/' || clip.src.rfind("../", 0) == 0) std::abort();
    }
    for (const auto& id : par.ids) {
      const int at = smil.ParOf(id);
      if (at < 0 || at > static_cast<int>(i)) std::abort();
    }
  }
  return 0;
}
