// Reading back what a file output wrote.
#pragma once

#include <cmath>
#include <string>

#include "core/speech/wav_file.h"

namespace rv::test {

struct WavSummary {
  bool ok = false;
  double seconds = 0;
  double rms = 0;
};

inline WavSummary SummariseWav(const std::string& path) {
  WavSummary s;
  WavData wav;
  std::string error;
  if (!ReadWavFile(path, wav, error) || wav.sampleRate <= 0) return s;
  s.ok = true;
  s.seconds = static_cast<double>(wav.samples.size()) / wav.sampleRate / wav.channels;
  double sum = 0;
  for (std::int16_t v : wav.samples) sum += static_cast<double>(v) * v;
  s.rms = wav.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(wav.samples.size()));
  return s;
}

}  // namespace rv::test
