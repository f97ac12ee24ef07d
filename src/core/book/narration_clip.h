// One clip of a narrator's recording made ready for the program's audio output: the part from
// clipBegin to clipEnd of an audio file held in memory (MP3 through libmpg123, 8- or 16-bit PCM
// WAV directly), mixed to mono, brought to the output's sample rate and its tempo changed
// without changing its pitch (libsonic). A clip is decoded a piece at a time, so a long clip
// never sits decoded in memory; the tempo may change between pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sonicStreamStruct;  // libsonic's stream

namespace rv {

enum class ClipStatus {
  Ok,
  Unsupported,  // an audio format other than MP3 and PCM WAV: its fragment is said with speech
  Unreadable,   // damaged audio, or a clip outside its file: its fragment is said with speech
};

// Tempo of the narration in percent of the recording's own.
inline constexpr int kNarrationTempoMin = 50;
inline constexpr int kNarrationTempoMax = 300;
inline constexpr int kNarrationTempoStep = 10;
inline constexpr int kNarrationTempoNormal = 100;
// `tempo` moved by `steps` steps of 10 % (negative: slower), on the grid and between the limits.
int StepNarrationTempo(int tempo, int steps);

class CClipDecoder {
 public:
  explicit CClipDecoder(int outputRate);
  ~CClipDecoder();
  CClipDecoder(const CClipDecoder&) = delete;
  CClipDecoder& operator=(const CClipDecoder&) = delete;

  // Opens seconds `begin` to `end` (below 0: to the end) of the audio file `bytes`; `name` (its
  // path in the book) gives its extension and names it in `error`. The bytes are shared, so
  // clips of one file do not copy it.
  ClipStatus Open(std::shared_ptr<const std::string> bytes, const std::string& name, double begin, double end,
                  std::string& error);
  // Tempo in percent (kept between the limits); takes effect from the next piece read.
  void SetTempo(int percent);
  // Up to `max` samples; 0 once the clip has been read to its end.
  size_t Read(std::int16_t* out, size_t max);

  // Mono samples of the clip at its file's own rate (a WAV or an MP3 reader).
  class Source;

 private:
  size_t Fill();

  const int outputRate_;
  std::unique_ptr<Source> source_;
  ::sonicStreamStruct* sonic_ = nullptr;
  int tempo_ = kNarrationTempoNormal;
  bool flushed_ = false;
  std::vector<std::int16_t> piece_;
};

// The whole clip at once (for tests and short clips): false with the status when it cannot be
// decoded.
ClipStatus DecodeClip(const std::string& bytes, const std::string& name, double begin, double end, int tempo,
                      int outputRate, std::vector<std::int16_t>& out, std::string& error);

}  // namespace rv
