// Time to first audio for every engine kind, in one run beside espeak-ng's own command-line
// tool: a private PulseAudio (null sink) and a private Speech Dispatcher are started here, the
// sink's monitor is read continuously, and each measurement runs from the request to the first
// sample of voice that reaches the monitor. Every contender goes through the same server and
// the same monitor, so its delays count alike for all of them.
//
// The Mikropuhe engine library is only a silent stand-in here; its row is the time to the
// start event that the polling reports, not to sound.
//
// Each utterance here plays to its end, its trailing silence too, before the next one is asked
// for (a key pressed after the sentence was heard whole), where `bench_ear_latency` stops the
// previous one first; both come out alike. Two things once made this row read 240 ms against
// 4.4 ms there: the first sound of a fresh server reaches the monitor only after 1.5-1.8 s
// (whichever row runs first paid it; the server is now warmed up first), and the next sentence
// was asked for as soon as the previous one had been handed over, while its last 25-30 ms of
// silence was still in the server's buffer, so it queued behind them. Every row prints its
// median and minimum beside the mean, which one slow pass on a loaded machine still pulls up.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/base/text_convert.h"
#include "core/speech/audio_output.h"
#include "core/speech/espeak_runner.h"
#include "core/speech/mikropuhe_nt.h"
#include "core/speech/private_sound_servers.h"
#include "core/speech/sapi5_synte.h"
#include "core/speech/synte_handler.h"
#include "speech/sound_monitor.h"

extern char** environ;

namespace rv {
namespace {

using bench_ear::Clock;
using bench_ear::Servers;
using bench_ear::SoundMonitor;
using bench_ear::Watch;

const std::u16string kSentence = u"Hyvää huomenta, tänään sataa lunta.";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void ReportSpread(benchmark::State& state, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["min_ms"] = ms.front();
}

// One dispatcher per kind, opened once and kept for the run.
void FirstAudioThroughDispatcher(benchmark::State& state, int command, const char* label) {
  SoundMonitor& watch = Watch();
  if (!watch.Ok()) {
    state.SkipWithError("no private sound server");
    return;
  }
  static std::unique_ptr<AudioOutput> pulse = AudioOutput::Create("pulse", EspeakSampleRate());
  CSynteHandler handler;
  handler.SetEngineFactory(kSynteSapi5, [](ISynteEvent* events) {
    return std::make_unique<CSapi5Synte>(events, pulse.get());
  });
  if (!Succeeded(handler.DoCommand(command)) || !Succeeded(handler.Init2("Finnish"))) {
    state.SkipWithError("the engine did not open");
    return;
  }
  std::vector<double> times;
  for (auto _ : state) {
    watch.WaitQuiet(300);
    watch.Arm();
    const auto start = Clock::now();
    handler.Speak(kSentence, 100, false, nullptr, 0);
    Clock::time_point heard;
    if (!watch.WaitFirst(heard)) {
      state.SkipWithError("nothing was heard");
      break;
    }
    times.push_back(Ms(heard - start));
    state.SetIterationTime(times.back() / 1000);
    while (handler.IsSpeaking()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // The utterance has been handed over whole, but its trailing silence still plays: the
    // monitor hears nothing, yet a sentence asked for now would queue behind it.
    pulse->WaitIdle();
  }
  handler.Release();
  ReportSpread(state, times);
  state.SetLabel(label);
}

void BM_FirstAudio_SAPI5(benchmark::State& state) {
  FirstAudioThroughDispatcher(state, CSynteHandler::kCmdCreateSapi5, "espeak-ng in the program");
}
void BM_FirstAudio_SAPI4(benchmark::State& state) {
  FirstAudioThroughDispatcher(state, CSynteHandler::kCmdCreateSapi4, "Speech Dispatcher, voice Finnish");
}
void BM_FirstAudio_MPNT(benchmark::State& state) {
  FirstAudioThroughDispatcher(state, CSynteHandler::kCmdCreateMpnt, "Speech Dispatcher, default voice");
}

void BM_FirstAudio_EspeakNgTool(benchmark::State& state) {
  SoundMonitor& watch = Watch();
  if (!watch.Ok()) {
    state.SkipWithError("no private sound server");
    return;
  }
  std::vector<std::string> args = {"espeak-ng", "-v", "fi", Utf16ToUtf8(kSentence)};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<double> times;
  for (auto _ : state) {
    watch.WaitQuiet(300);
    watch.Arm();
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("espeak-ng is not installed");
      break;
    }
    Clock::time_point heard;
    const bool ok = watch.WaitFirst(heard);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!ok) {
      state.SkipWithError("nothing was heard");
      break;
    }
    times.push_back(Ms(heard - start));
    state.SetIterationTime(times.back() / 1000);
  }
  ReportSpread(state, times);
  state.SetLabel("espeak-ng -v fi TEXT, playing itself");
}

// The start event the polling reports for the engine library (a silent stand-in).
void BM_FirstStart_MPNTLibrary(benchmark::State& state) {
  setenv("MPWINNT_STANDIN_MS", "300", 1);
  class StartProbe : public ISynteEvent {
   public:
    explicit StartProbe(ISynteEvent* next) : m_next(next) {}
    void OnSpeechEvent(bool ended) override {
      if (!ended) m_started = Clock::now().time_since_epoch().count();
      m_next->OnSpeechEvent(ended);
    }
    std::atomic<long long> m_started{0};

   private:
    ISynteEvent* m_next;
  };
  std::unique_ptr<StartProbe> probe;
  CSynteHandler handler;
  handler.SetEngineFactory(kSynteMikropuheLibrary, [&](ISynteEvent* events) {
    probe = std::make_unique<StartProbe>(events);
    return std::make_unique<CMikropuheNT>(probe.get(), &handler, MPWINNT_STANDIN_FULL);
  });
  handler.SetEngineFactory(kSynteMpnt, [](ISynteEvent*) { return nullptr; });
  if (!Succeeded(handler.DoCommand(CSynteHandler::kCmdCreateMpnt)) || !Succeeded(handler.Init())) {
    state.SkipWithError("the stand-in library did not open");
    return;
  }
  for (auto _ : state) {
    probe->m_started = 0;
    const auto start = Clock::now();
    handler.Speak(kSentence, 100, false, nullptr, 0);
    while (probe->m_started == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    const auto started = Clock::time_point(Clock::duration(probe->m_started.load()));
    state.SetIterationTime(std::chrono::duration<double>(started - start).count());
    while (handler.IsSpeaking()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  state.SetLabel("engine library stand-in: start event, no sound");
}

BENCHMARK(BM_FirstAudio_SAPI5)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstAudio_SAPI4)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstAudio_MPNT)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstAudio_EspeakNgTool)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstStart_MPNTLibrary)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rv

BENCHMARK_MAIN();
