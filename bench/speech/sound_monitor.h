// The speech benchmarks' ear: a private PulseAudio with a null sink, started once per run, and a
// reader of the sink's monitor that notes when sound reaches it.
#pragma once

#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/speech/private_sound_servers.h"

namespace rv {
namespace bench_ear {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
inline constexpr int kRate = 22050;
inline constexpr int kLoud = 1000;

inline test::PrivateSoundServers& Servers() {
  static test::PrivateSoundServers servers;
  static const bool started = [] {
    std::string error;
    const bool ok = servers.Start(error);
    if (!ok) std::fprintf(stderr, "sound servers: %s\n", error.c_str());
    return ok;
  }();
  (void)started;
  return servers;
}

// Reads the null sink's monitor without pause and keeps, for every loud sample, the time it
// reached the monitor (the read's return, less the samples after it in the block).
class SoundMonitor {
 public:
  SoundMonitor() {
    pa_sample_spec sampleFormat{};
    sampleFormat.format = PA_SAMPLE_S16LE;
    sampleFormat.rate = kRate;
    sampleFormat.channels = 1;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = kRate / 500 * 2;  // 2 ms
    int error = 0;
    m_stream = pa_simple_new(nullptr, "ravika-bench", PA_STREAM_RECORD, "t.monitor", "watch", &sampleFormat,
                             nullptr, &attr, &error);
    if (m_stream) m_thread = std::thread([this] { Listen(); });
  }
  ~SoundMonitor() {
    m_quit = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_stream) pa_simple_free(m_stream);
  }
  bool Ok() const { return m_stream != nullptr; }
  // Starts a fresh list of loud runs.
  void Arm() {
    std::lock_guard<std::mutex> g(m_lock);
    m_runs.clear();
  }
  // Runs of loud sound since Arm (each from its first to its last loud sample; two runs are
  // apart by at least `kSilenceJoinMs`).
  struct Run {
    Clock::time_point first, last;
  };
  std::vector<Run> Runs() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_runs;
  }
  // Waits until something loud has come since Arm; false after `limitMs`.
  bool WaitFirst(Clock::time_point& when, int limitMs = 10000) {
    const auto until = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Clock::now() < until) {
      {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_runs.empty()) {
          when = m_runs.front().first;
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  }
  // Waits until the monitor has been silent for `quietMs`.
  void WaitQuiet(int quietMs) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until) {
      {
        std::lock_guard<std::mutex> g(m_lock);
        if (Clock::now() - m_lastLoud > std::chrono::milliseconds(quietMs)) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

 private:
  static constexpr int kSilenceJoinMs = 1;
  void Listen() {
    std::vector<std::int16_t> block(kRate / 500);  // 2 ms
    while (!m_quit) {
      int error = 0;
      if (pa_simple_read(m_stream, block.data(), block.size() * sizeof(std::int16_t), &error) < 0) break;
      const auto now = Clock::now();
      const auto sampleTime = [&](std::size_t i) {
        return now - std::chrono::microseconds((block.size() - i) * 1000000 / kRate);
      };
      std::lock_guard<std::mutex> g(m_lock);
      for (std::size_t i = 0; i < block.size(); ++i) {
        if (block[i] <= kLoud && block[i] >= -kLoud) continue;
        const auto t = sampleTime(i);
        m_lastLoud = now;
        if (!m_runs.empty() && t - m_runs.back().last < std::chrono::milliseconds(kSilenceJoinMs)) {
          m_runs.back().last = t;
        } else {
          m_runs.push_back({t, t});
        }
      }
    }
  }
  pa_simple* m_stream = nullptr;
  std::thread m_thread;
  std::atomic<bool> m_quit{false};
  std::mutex m_lock;
  std::vector<Run> m_runs;
  Clock::time_point m_lastLoud{};
};

// A fresh server lets the first sound of its life reach the monitor only after 1.5-1.8 s (the
// sink starting up), whichever program makes it: a click is played until it is heard, so that
// no figure of the run carries that.
inline void WarmUp(SoundMonitor& monitor) {
  pa_sample_spec sampleFormat{};
  sampleFormat.format = PA_SAMPLE_S16LE;
  sampleFormat.rate = kRate;
  sampleFormat.channels = 1;
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = kRate / 25 * 2;  // 40 ms, as the program asks for
  attr.prebuf = 2;
  attr.minreq = static_cast<std::uint32_t>(-1);
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "ravika-bench", PA_STREAM_PLAYBACK, "t", "warm-up", &sampleFormat,
                                    nullptr, &attr, &error);
  if (!stream) return;
  const std::vector<std::int16_t> click(kRate / 100, 20000);  // 10 ms
  for (int attempt = 0; attempt < 10; ++attempt) {
    monitor.Arm();
    pa_simple_write(stream, click.data(), click.size() * sizeof(std::int16_t), &error);
    pa_simple_drain(stream, &error);
    Clock::time_point heard;
    if (monitor.WaitFirst(heard, 1000)) break;
  }
  pa_simple_free(stream);
  monitor.WaitQuiet(100);
}

inline SoundMonitor& Watch() {
  Servers();
  static SoundMonitor monitor;
  static const bool warm = [] {
    if (monitor.Ok()) WarmUp(monitor);
    return true;
  }();
  (void)warm;
  return monitor;
}

// The recording path alone: a click written straight to the sink on a stream that starts with
// its first sample.
class Click {
 public:
  Click() {
    pa_sample_spec sampleFormat{};
    sampleFormat.format = PA_SAMPLE_S16LE;
    sampleFormat.rate = kRate;
    sampleFormat.channels = 1;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = kRate / 25 * 2;  // 40 ms, as the program asks for
    attr.prebuf = 2;
    attr.minreq = static_cast<std::uint32_t>(-1);
    int error = 0;
    m_stream = pa_simple_new(nullptr, "ear-latency-bench", PA_STREAM_PLAYBACK, "t", "click", &sampleFormat, nullptr,
                             &attr, &error);
  }
  ~Click() {
    if (m_stream) pa_simple_free(m_stream);
  }
  // Milliseconds from the write to the monitor; negative when nothing was heard. A click the
  // server lets fall (now and then, right after a drain) is written again.
  double Measure(SoundMonitor& monitor) {
    if (!m_stream) return -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
      monitor.WaitQuiet(100);
      monitor.Arm();
      std::vector<std::int16_t> click(kRate / 100, 20000);  // 10 ms
      const auto start = Clock::now();
      int error = 0;
      pa_simple_write(m_stream, click.data(), click.size() * sizeof(std::int16_t), &error);
      Clock::time_point heard;
      const bool ok = monitor.WaitFirst(heard, 1000);
      pa_simple_drain(m_stream, &error);
      // The null sink renders a little ahead of the clock, so a click may reach the monitor's
      // stamps up to about a millisecond before it was written: that is a path of zero.
      if (ok) return std::max(0.0, Ms(heard - start));
    }
    return -1;
  }

 private:
  pa_simple* m_stream = nullptr;
};

inline Click& TheClick() {
  Watch();
  static Click click;
  // The first click on a fresh server may be lost while the sink starts up.
  static const bool warm = click.Measure(Watch()) >= 0 || true;
  (void)warm;
  return click;
}

}  // namespace bench_ear
}  // namespace rv
