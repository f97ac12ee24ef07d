// 16-bit PCM RIFF/WAVE files: an appending writer that keeps the header valid after every
// write, and a reader of the PCM files the program plays as notification sounds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace rv {

class WavAppender {
 public:
  WavAppender() = default;
  ~WavAppender();
  WavAppender(const WavAppender&) = delete;
  WavAppender& operator=(const WavAppender&) = delete;

  // Opens `path` for appending mono 16-bit audio at `sampleRate`. An existing file of the
  // same format is continued; anything else (missing, empty, another format) starts afresh.
  bool Open(const std::string& path, int sampleRate);
  bool Append(const std::int16_t* samples, std::size_t count);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }
  const std::string& LastError() const { return m_error; }

 private:
  bool WriteSizes();

  std::FILE* m_file = nullptr;
  std::uint32_t m_dataBytes = 0;
  std::string m_error;
};

struct WavData {
  int sampleRate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved
};

// Reads an 8- or 16-bit PCM WAVE file; false with a reason in `error` when it is not one.
bool ReadWavFile(const std::string& path, WavData& out, std::string& error);
bool ParseWav(const std::string& bytes, WavData& out, std::string& error);

// Mono 16-bit at `rate`: channels averaged, linear interpolation between samples.
std::vector<std::int16_t> ToMono(const WavData& in, int rate);

}  // namespace rv
