#include "core/speech/audio_output.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "core/log/log.h"
#include "core/speech/wav_file.h"

namespace rv {

// What the player thread writes into. Open, Write, Discard and Latency are called on the
// player thread only.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void Open(int rate) = 0;
  // True when the player must keep real-time pace itself.
  virtual bool Paced() const = 0;
  // True when audio is written as fast as it comes, with no pace and no device buffer: the
  // player hands over all it has at once.
  virtual bool Unbuffered() const { return false; }
  virtual void Write(const std::int16_t* samples, std::size_t count) = 0;
  // Drops audio the device still holds.
  virtual void Discard() {}
  // Waits until what was written has been heard.
  virtual void Drain() {}
  // About how long until what was written has been heard, in microseconds.
  virtual std::uint64_t PendingUs() { return 0; }
  virtual std::string Name() const = 0;
};

namespace {

using Clock = std::chrono::steady_clock;

class NullSink : public AudioSink {
 public:
  void Open(int) override {}
  bool Paced() const override { return true; }
  void Write(const std::int16_t*, std::size_t) override {}
  std::string Name() const override { return "null"; }
};

class FileSink : public AudioSink {
 public:
  FileSink(std::string path, bool paced) : m_path(std::move(path)), m_paced(paced) {}
  void Open(int rate) override {
    if (!m_wav.Open(m_path, rate)) LogLine("AudioOutput: %s", m_wav.LastError().c_str());
  }
  bool Paced() const override { return m_paced; }
  bool Unbuffered() const override { return !m_paced; }
  void Write(const std::int16_t* samples, std::size_t count) override {
    if (m_wav.IsOpen() && !m_wav.Append(samples, count)) {
      LogLine("AudioOutput: %s: %s", m_path.c_str(), m_wav.LastError().c_str());
      m_wav.Close();
    }
  }
  std::string Name() const override { return m_paced ? "file" : "file-fast"; }

 private:
  std::string m_path;
  bool m_paced;
  WavAppender m_wav;
};

class PulseSink : public AudioSink {
 public:
  ~PulseSink() override { Close(); }
  void Open(int rate) override {
    pa_sample_spec sampleFormat{};
    sampleFormat.format = PA_SAMPLE_S16LE;
    sampleFormat.rate = static_cast<std::uint32_t>(rate);
    sampleFormat.channels = 1;
    // A short target buffer keeps Stop prompt: at most this much is already on its way. Playing
    // begins with the first sample written (no prebuffering of the whole target), so the first
    // chunk of an utterance is heard as soon as it arrives.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(rate / 25 * 2);
    attr.prebuf = sizeof(std::int16_t);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    m_stream = pa_simple_new(nullptr, "Ravika", PA_STREAM_PLAYBACK, nullptr, "Puhe", &sampleFormat,
                             nullptr, &attr, &error);
    if (!m_stream) {
      LogLine("AudioOutput: no sound server (%s), playing silently", pa_strerror(error));
    }
  }
  bool Paced() const override { return m_stream == nullptr; }
  void Write(const std::int16_t* samples, std::size_t count) override {
    if (!m_stream) return;
    int error = 0;
    if (pa_simple_write(m_stream, samples, count * sizeof(std::int16_t), &error) < 0) {
      LogLine("AudioOutput: sound server write failed (%s), playing silently", pa_strerror(error));
      Close();
    }
  }
  void Discard() override {
    int error = 0;
    if (m_stream) pa_simple_flush(m_stream, &error);
  }
  void Drain() override {
    int error = 0;
    if (m_stream) pa_simple_drain(m_stream, &error);
  }
  std::uint64_t PendingUs() override {
    int error = 0;
    if (!m_stream) return 0;
    const pa_usec_t latency = pa_simple_get_latency(m_stream, &error);
    return latency == static_cast<pa_usec_t>(-1) ? 0 : latency;
  }
  std::string Name() const override { return m_stream ? "pulse" : "null"; }

 private:
  void Close() {
    if (m_stream) pa_simple_free(m_stream);
    m_stream = nullptr;
  }
  pa_simple* m_stream = nullptr;
};

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Create(const std::string& choice, int sampleRate) {
  std::unique_ptr<AudioSink> sink;
  if (choice == "null") {
    sink = std::make_unique<NullSink>();
  } else if (choice.rfind("file-fast:", 0) == 0) {
    sink = std::make_unique<FileSink>(choice.substr(10), false);
  } else if (choice.rfind("file:", 0) == 0) {
    sink = std::make_unique<FileSink>(choice.substr(5), true);
  } else {
    sink = std::make_unique<PulseSink>();
  }
  return std::unique_ptr<AudioOutput>(new AudioOutput(std::move(sink), sampleRate));
}

AudioOutput::AudioOutput(std::unique_ptr<AudioSink> sink, int sampleRate)
    : m_sink(std::move(sink)), m_rate(sampleRate) {
  m_player = std::thread([this] { PlayerMain(); });
}

AudioOutput::~AudioOutput() {
  {
    // The end of the last utterance, already handed over, is heard; anything queued is dropped.
    std::unique_lock<std::mutex> guard(m_lock);
    m_changed.wait(guard, [&] { return !m_queue.empty() || (!m_unheard && !m_busy); });
  }
  Flush();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_quit = true;
  }
  m_wake.notify_all();
  m_player.join();
}

AudioOutput::Utterance* AudioOutput::FindLocked(std::uint64_t id) {
  for (Utterance& u : m_queue) {
    if (u.id == id) return &u;
  }
  return nullptr;
}

std::uint64_t AudioOutput::BeginUtterance(Events events, bool trimLeadingSilence) {
  std::lock_guard<std::mutex> guard(m_lock);
  Utterance u;
  u.id = m_nextId++;
  u.events = std::move(events);
  u.trimLead = trimLeadingSilence;
  m_queue.push_back(std::move(u));
  return m_queue.back().id;
}

bool AudioOutput::Write(std::uint64_t id, const std::int16_t* samples, std::size_t count) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    Utterance* u = FindLocked(id);
    if (!u) return false;
    if (u->trimLead && u->samples.empty()) {
      std::size_t zeros = 0;
      while (zeros < count && samples[zeros] == 0) ++zeros;
      u->trimmed += zeros;
      samples += zeros;
      count -= zeros;
    }
    u->samples.insert(u->samples.end(), samples, samples + count);
    // Nobody listens to a file written as fast as it comes: the player is woken for half a
    // second of audio at a time (and by the utterance's end), not for every piece.
    if (m_sink->Unbuffered() && u->samples.size() - u->pos < static_cast<std::size_t>(m_rate / 2)) return true;
  }
  m_wake.notify_all();
  return true;
}

void AudioOutput::EndUtterance(std::uint64_t id) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    Utterance* u = FindLocked(id);
    if (!u) return;
    u->complete = true;
  }
  m_wake.notify_all();
}

void AudioOutput::AddMark(std::uint64_t id, std::uint64_t offset, std::function<void()> reached) {
  std::lock_guard<std::mutex> guard(m_lock);
  Utterance* u = FindLocked(id);
  if (!u) return;
  u->marks.emplace_back(offset, std::move(reached));
  // A producer that adds a mark may wait for it to be reached before it writes more: the
  // player must not sleep on audio held back for a file written as fast as it comes.
  m_wake.notify_all();
}

void AudioOutput::Flush() {
  if (std::this_thread::get_id() == m_player.get_id()) return;
  std::unique_lock<std::mutex> guard(m_lock);
  const std::uint64_t wanted = ++m_flushWanted;
  m_wake.notify_all();
  m_changed.wait(guard, [&] { return m_flushDone >= wanted; });
}

void AudioOutput::WaitIdle() {
  std::unique_lock<std::mutex> guard(m_lock);
  m_changed.wait(guard, [&] {
    return m_queue.empty() && !m_busy && !m_unheard && m_flushDone >= m_flushWanted;
  });
}

bool AudioOutput::IsIdle() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_queue.empty() && !m_busy && !m_unheard;
}

std::string AudioOutput::KindName() {
  // Opened on the player thread; wait for it so that a fallback is visible.
  std::lock_guard<std::mutex> guard(m_lock);
  return m_sink->Name();
}

std::uint64_t AudioOutput::SamplesPlayed() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_played;
}

bool AudioOutput::PlayWavFile(const std::string& path) {
  WavData wav;
  std::string error;
  if (!ReadWavFile(path, wav, error)) {
    LogLine("AudioOutput: %s: %s", path.c_str(), error.c_str());
    return false;
  }
  const std::vector<std::int16_t> mono = ToMono(wav, m_rate);
  const std::uint64_t id = BeginUtterance(nullptr);
  Write(id, mono.data(), mono.size());
  EndUtterance(id);
  return true;
}

bool AudioOutput::PaceUntil(std::unique_lock<std::mutex>& guard, Clock::time_point deadline) {
  return !m_wake.wait_until(guard, deadline,
                            [&] { return m_quit || m_flushDone < m_flushWanted; });
}

void AudioOutput::PlayerMain() {
  std::unique_lock<std::mutex> guard(m_lock);
  m_sink->Open(m_rate);
  const std::size_t chunkSamples = static_cast<std::size_t>(std::max(1, m_rate / 100));
  Clock::time_point clockStart;
  std::uint64_t clockSamples = 0;
  bool clockRunning = false;
  std::vector<std::int16_t> chunk;
  for (;;) {
    if (m_flushDone < m_flushWanted) {
      std::deque<Utterance> dropped;
      dropped.swap(m_queue);
      const std::uint64_t wanted = m_flushWanted;
      m_busy = true;
      guard.unlock();
      m_sink->Discard();
      for (Utterance& u : dropped) {
        if (!u.events) continue;
        if (!u.started) u.events(false);
        u.events(true);
      }
      guard.lock();
      m_busy = false;
      m_unheard = false;
      m_flushDone = wanted;
      clockRunning = false;
      m_changed.notify_all();
      continue;
    }
    if (m_quit) break;
    if (m_queue.empty()) {
      clockRunning = false;
      if (m_unheard) {
        // The server still plays the end of the last utterance. A new one that comes meanwhile
        // follows it at once; only when none comes is the stream drained (by then briefly), so
        // that nobody waits on a drain before speaking.
        m_busy = true;
        guard.unlock();
        const std::uint64_t pendingUs = m_sink->PendingUs();
        guard.lock();
        m_busy = false;
        const bool interrupted = m_wake.wait_until(
            guard, Clock::now() + std::chrono::microseconds(pendingUs),
            [&] { return m_quit || m_flushDone < m_flushWanted || !m_queue.empty(); });
        if (interrupted) continue;
        m_busy = true;
        guard.unlock();
        m_sink->Drain();
        guard.lock();
        m_busy = false;
        m_unheard = false;
        continue;
      }
      m_changed.notify_all();
      m_wake.wait(guard);
      continue;
    }
    Utterance& u = m_queue.front();
    const bool announceStart = !u.started && (u.pos < u.samples.size() || u.complete);
    if (announceStart) {
      u.started = true;
      if (u.events) {
        Events events = u.events;
        m_busy = true;
        guard.unlock();
        events(false);
        guard.lock();
        m_busy = false;
      }
      continue;
    }
    if (u.pos < u.samples.size()) {
      // A quiet stream gets up to its whole target buffer at once: playing begins with the
      // first write, and the rest of the buffer is a margin against a late next chunk.
      const std::size_t most = m_sink->Unbuffered()                 ? u.samples.size() - u.pos
                               : m_unheard || m_sink->Paced() ? chunkSamples
                                                              : chunkSamples * 4;
      std::size_t n = std::min(most, u.samples.size() - u.pos);
      if (m_sink->Unbuffered() && !u.marks.empty() && u.marks.front().first > u.trimmed + u.pos) {
        // Written up to the next mark, so that it is reached on its own sample.
        n = static_cast<std::size_t>(std::min<std::uint64_t>(n, u.marks.front().first - u.trimmed - u.pos));
      }
      if (!u.marks.empty() && u.marks.front().first < u.trimmed + u.pos + n) {
        std::function<void()> reached = std::move(u.marks.front().second);
        u.marks.pop_front();
        m_busy = true;
        guard.unlock();
        reached();
        guard.lock();
        m_busy = false;
        continue;
      }
      chunk.assign(u.samples.begin() + static_cast<std::ptrdiff_t>(u.pos),
                   u.samples.begin() + static_cast<std::ptrdiff_t>(u.pos + n));
      u.pos += n;
      m_busy = true;
      guard.unlock();
      m_sink->Write(chunk.data(), n);
      guard.lock();
      m_busy = false;
      m_played += n;
      m_unheard = !m_sink->Paced();
      if (m_sink->Paced()) {
        if (!clockRunning || Clock::now() > clockStart + std::chrono::microseconds(
                                                  clockSamples * 1000000 / m_rate + 50000)) {
          // After a pause the clock starts again from now.
          clockStart = Clock::now();
          clockSamples = 0;
          clockRunning = true;
        }
        clockSamples += n;
        PaceUntil(guard, clockStart + std::chrono::microseconds(clockSamples * 1000000 / m_rate));
      }
      continue;
    }
    if (!u.complete) {
      m_wake.wait(guard);
      continue;
    }
    Utterance done = std::move(m_queue.front());
    m_queue.pop_front();
    m_busy = true;
    guard.unlock();
    if (done.events) done.events(true);
    guard.lock();
    m_busy = false;
    m_changed.notify_all();
  }
}

AudioOutput& DefaultAudioOutput() {
  static const std::unique_ptr<AudioOutput> output = [] {
    const char* choice = std::getenv("RAVIKA_AUDIO");
    return AudioOutput::Create(choice ? choice : "pulse");
  }();
  return *output;
}

}  // namespace rv
