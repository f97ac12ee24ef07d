// Reading back what a file output wrote.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/speech/wav_file.h"

namespace rv::test {

// `ok` stays false when the file cannot be read or its sample rate is not positive; `seconds` and
// `rms` are then 0.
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
  // Samples are interleaved, so frames = size / channels. For example, 88200 samples of stereo at
  // 22050 Hz give 2 s.
  s.seconds = static_cast<double>(wav.samples.size()) / wav.sampleRate / wav.channels;
  double sum = 0;
  // The RMS covers every sample of every channel in 16-bit units; the tests take more than 500 as
  // speech.
  for (std::int16_t v : wav.samples) sum += static_cast<double>(v) * v;
  s.rms = wav.samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(wav.samples.size()));
  return s;
}

// Loudness of a recording in frames of 10 ms: the RMS of each frame, channels mixed.
struct Envelope {
  static constexpr double kFrameSeconds = 0.010;
  std::vector<double> frames;
};

inline Envelope EnvelopeOf(const WavData& wav) {
  Envelope e;
  if (wav.sampleRate <= 0 || wav.channels <= 0) return e;
  // The frame length is truncated: 22050 Hz gives 220 samples per 10 ms frame.
  const std::size_t frameSamples = static_cast<std::size_t>(wav.sampleRate * Envelope::kFrameSeconds);
  const std::size_t total = wav.samples.size() / static_cast<std::size_t>(wav.channels);
  // A last frame shorter than `frameSamples` is dropped.
  for (std::size_t start = 0; start + frameSamples <= total; start += frameSamples) {
    double sum = 0;
    for (std::size_t i = start; i < start + frameSamples; ++i) {
      double mixed = 0;
      // Frame i of channel c is at index i * channels + c.
      for (int c = 0; c < wav.channels; ++c) mixed += wav.samples[i * wav.channels + c];
      mixed /= wav.channels;
      sum += mixed * mixed;
    }
    e.frames.push_back(std::sqrt(sum / static_cast<double>(frameSamples)));
  }
  return e;
}

// Where voice is heard: the first and the last frame louder than a tenth of the loudest one.
struct VoiceSpan {
  bool found = false;
  int first = 0;
  int last = 0;
  // Frames 3 to 7 count as 5 frames, which is 0.05 s. Quiet gaps between first and last are
  // included.
  double Seconds() const { return found ? (last - first + 1) * Envelope::kFrameSeconds : 0; }
};

inline VoiceSpan FindVoice(const Envelope& e) {
  VoiceSpan span;
  const double peak = e.frames.empty() ? 0 : *std::max_element(e.frames.begin(), e.frames.end());
  // A peak frame RMS under 100 leaves `found` false.
  if (peak < 100) return span;  // digital silence or noise
  for (int i = 0; i < static_cast<int>(e.frames.size()); ++i) {
    // The threshold is relative: with a peak of 5000, only frames of 500 or more count.
    if (e.frames[i] < peak / 10) continue;
    if (!span.found) span.first = i;
    span.found = true;
    span.last = i;
  }
  return span;
}

// The shift, in frames, that lays `part` best over `whole` (normalised loudness correlation).
inline int BestLag(const Envelope& whole, const Envelope& part) {
  // Each envelope is divided by its own peak so loudness differences don't skew the score. A peak
  // below 1 is treated as 1, so near-silent envelopes are not scaled up.
  auto normalised = [](const std::vector<double>& v) {
    const double peak = v.empty() ? 1 : std::max(1.0, *std::max_element(v.begin(), v.end()));
    std::vector<double> out;
    for (double x : v) out.push_back(x / peak);
    return out;
  };
  const std::vector<double> a = normalised(whole.frames);
  const std::vector<double> b = normalised(part.frames);
  int best = 0;
  double bestScore = -1;
  // A lag is tried while at least half of `part` still overlaps `whole`. The score is the dot
  // product over the overlap, and the strict > keeps the earliest lag on ties.
  for (int lag = 0; lag + static_cast<int>(b.size()) / 2 < static_cast<int>(a.size()); ++lag) {
    double score = 0;
    for (std::size_t i = 0; i < b.size() && lag + i < a.size(); ++i) score += a[lag + i] * b[i];
    if (score > bestScore) {
      bestScore = score;
      best = lag;
    }
  }
  return best;
}

inline WavData ReadWavOrEmpty(const std::string& path) {
  WavData wav;
  std::string error;
  // On failure a default WavData is returned, so no partly read data is left behind.
  if (!ReadWavFile(path, wav, error)) wav = WavData{};
  return wav;
}

}  // namespace rv::test
