// What the narration tests share: the books of scripts/make-book-fixtures (written before the
// tests by the CTest fixture), the pitch of a steady tone found from its zero crossings and the
// heard part of a recording.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/speech/wav_file.h"

namespace rv::test {

inline std::string BookFixture(const std::string& name) { return std::string(RAVIKA_BOOK_FIXTURES) + "/" + name; }

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The frequency of a tone in Hz from the zero crossings of its middle 80 %, where the edges of
// a clip and of the tempo change have no part.
inline double ToneFrequency(const std::vector<std::int16_t>& samples, int rate) {
  const size_t from = samples.size() / 10;
  const size_t to = samples.size() - from;
  if (to <= from + 1) return 0;
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) {
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  }
  return crossings / 2.0 / (static_cast<double>(to - from) / rate);
}

// A recording from its first to its last sound, mono at `rate`; empty when it cannot be read.
inline std::vector<std::int16_t> HeardPart(const std::string& path, int rate) {
  WavData wav;
  std::string error;
  if (!ReadWavFile(path, wav, error)) return {};
  const std::vector<std::int16_t> mono = ToMono(wav, rate);
  const auto loud = [](std::int16_t v) { return std::abs(static_cast<int>(v)) > 2000; };
  const auto first = std::find_if(mono.begin(), mono.end(), loud);
  const auto last = std::find_if(mono.rbegin(), mono.rend(), loud).base();
  return first < last ? std::vector<std::int16_t>(first, last) : std::vector<std::int16_t>();
}

}  // namespace rv::test
