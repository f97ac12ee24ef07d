// Where speech and notification sounds are played: PulseAudio (also served by PipeWire), a
// null output that keeps real-time pacing, or a WAV file. RAVIKA_AUDIO chooses: "pulse" (the
// default), "null", "file:PATH" (appends to PATH at real-time pace) or "file-fast:PATH" (the
// same without pacing). Without a reachable sound server "pulse" falls back to null pacing, so
// the reading logic behaves the same.
//
// Audio is played on the output's own thread. Each utterance reports "started" when its first
// audio plays and "ended" once its last sample has been handed to the sound server, which holds
// at most its short target buffer by then: the next utterance can follow without a gap. A
// flushed utterance still reports both.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rv {

// The program's one audio format: mono, 16-bit, at the speech engine's rate.
inline constexpr int kAudioSampleRate = 22050;

class AudioSink;

class AudioOutput {
 public:
  // `ended` false when the utterance starts playing, true when it has been played out.
  using Events = std::function<void(bool ended)>;

  // An output as RAVIKA_AUDIO would name it; an unknown name gives "pulse".
  static std::unique_ptr<AudioOutput> Create(const std::string& choice, int sampleRate = kAudioSampleRate);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Producer side. Writes to an utterance that has been flushed are ignored. With
  // `trimLeadingSilence` the digital silence (zero samples) before the utterance's first sound
  // is not played, so that a key is answered sooner; marks still count from the first sample
  // written.
  std::uint64_t BeginUtterance(Events events, bool trimLeadingSilence = false);
  // False when the utterance is gone (flushed): the producer may stop making audio.
  bool Write(std::uint64_t id, const std::int16_t* samples, std::size_t count);
  void EndUtterance(std::uint64_t id);
  // Calls `reached` on the player thread when playing reaches sample `offset` of the utterance
  // (counted from its first sample). Marks are added in increasing order; a flush drops them.
  void AddMark(std::uint64_t id, std::uint64_t offset, std::function<void()> reached);

  // Silences at once: queued and playing audio is dropped and every dropped utterance has
  // reported its start and end before this returns.
  void Flush();
  // Waits until everything queued has been played out (heard, not only handed over).
  void WaitIdle();
  bool IsIdle();

  // Plays an 8- or 16-bit PCM WAVE file after what is queued; false when it cannot be read.
  bool PlayWavFile(const std::string& path);

  int SampleRate() const { return m_rate; }
  // "pulse", "null", "file" or "file-fast"; "pulse" becomes "null" when no server answers.
  std::string KindName();
  // Total samples handed to the sink (played, written or paced).
  std::uint64_t SamplesPlayed();

 private:
  struct Utterance {
    std::uint64_t id = 0;
    Events events;
    std::vector<std::int16_t> samples;
    std::size_t pos = 0;
    std::uint64_t trimmed = 0;  // leading zero samples not kept
    bool trimLead = false;
    bool complete = false;
    bool started = false;
    std::deque<std::pair<std::uint64_t, std::function<void()>>> marks;
  };

  AudioOutput(std::unique_ptr<AudioSink> sink, int sampleRate);
  void PlayerMain();
  Utterance* FindLocked(std::uint64_t id);
  // Waits until `deadline` unless a flush or the end interrupts; false when interrupted.
  bool PaceUntil(std::unique_lock<std::mutex>& guard, std::chrono::steady_clock::time_point deadline);

  std::unique_ptr<AudioSink> m_sink;
  const int m_rate;
  std::mutex m_lock;
  std::condition_variable m_wake;     // to the player
  std::condition_variable m_changed;  // to producers and waiters
  std::deque<Utterance> m_queue;
  std::uint64_t m_nextId = 1;
  std::uint64_t m_flushWanted = 0;
  std::uint64_t m_flushDone = 0;
  bool m_quit = false;
  bool m_busy = false;  // the player holds a chunk outside the lock
  bool m_unheard = false;  // the sink may still hold audio that has not been heard
  std::uint64_t m_played = 0;
  std::thread m_player;
};

// The process-wide output chosen by RAVIKA_AUDIO, made on first use.
AudioOutput& DefaultAudioOutput();

}  // namespace rv
