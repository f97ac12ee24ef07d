// Speech latency at the ear: every figure is read at a private PulseAudio's null-sink monitor and
// printed beside its peer, measured in the same run, pair by pair (A, B, A, B ...):
//  - MonitorPath: a loud click written straight to the sink (a stream of the program's buffer
//    size that starts with its first sample), to the monitor. This is the recording path's own latency; every other figure includes it.
//  - FirstAudio: Speak through the dispatcher and the default engine (espeak-ng inside the
//    program) to the first loud sample; peer: `espeak-ng -v fi TEXT` from its process start.
//    Goal: at most half the peer.
//  - StopToSilence: a stop while a sentence plays, to the last loud sample after it; goal: at
//    most the monitor path + 20 ms.
//  - SentenceGap: continuous reading by the real reading controller, the silence between the
//    last loud sample of the first sentence and the first of the second; peer: the longest
//    silence of `espeak-ng -v fi "FIRST SECOND"` (the same two sentences as one text). Goal: at
//    most the peer + 20 ms.
//  - ColdStart: the program (`ravika` beside this benchmark, offscreen, on a fresh per-user
//    folder, so with the samples' library) from its process start to the first loud sample of
//    its greeting "Tervetuloa Ravikaan."; peer: `espeak-ng -v fi "Tervetuloa Ravikaan."` from its
//    process start. Goal: at most 5 times the peer. The greeting's length as heard (first to last
//    loud sample) is printed beside the peer's, to show it whole.
//  - SayWav: `ravika-cli say --wav` as a whole process beside `espeak-ng -w` on the same
//    sentence; goal: at most 1.2 times the peer.
// Each benchmark reports its own median as the time and the peer's median, the monitor path's
// median and the goal as counters. Run it un-niced, with --benchmark_repetitions for a noisy
// machine, and read the medians.
#include <benchmark/benchmark.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/base/text_convert.h"
#include "core/reading/dispatcher_reading_speech.h"
#include "core/reading/memory_text_control.h"
#include "core/reading/reading_controller.h"
#include "core/reading/reading_host.h"
#include "core/reading/reading_session.h"
#include "core/speech/audio_output.h"
#include "core/speech/espeak_runner.h"
#include "core/speech/private_sound_servers.h"
#include "core/speech/sapi5_synte.h"
#include "core/speech/speech_functions.h"
#include "core/speech/synte_handler.h"
#include "speech/sound_monitor.h"

extern char** environ;

namespace rv {
namespace {

using bench_ear::Clock;
using bench_ear::Ms;
using bench_ear::TheClick;
using bench_ear::kLoud;
using bench_ear::kRate;
using bench_ear::Servers;
using bench_ear::SoundMonitor;
using bench_ear::Watch;

const std::u16string kSentence = u"Hyvää huomenta, tänään sataa lunta.";
const std::u16string kFirst = u"Valtuusto kokoontuu maanantaina kaupungintalolla.";
const std::u16string kSecond = u"Esityslistalla on ensi vuoden talousarvio.";

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool MonitorReady(benchmark::State& state) {
  if (!Watch().Ok()) {
    state.SkipWithError("no private sound server");
    return false;
  }
  return true;
}

// Starts a program with its output thrown away; `extraEnv` ("NAME=value") over this process's.
bool Spawn(const std::vector<std::string>& args, pid_t& pid, const std::vector<std::string>& extraEnv = {}) {
  std::vector<std::string> copy = args;
  std::vector<char*> argv;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> envCopy = extraEnv;
  std::vector<char*> envp;
  for (std::string& e : envCopy) envp.push_back(e.data());
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  const bool ok = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return ok;
}

int Reap(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// The program's dispatcher with the default engine on its own PulseAudio output.
struct ProgramSpeech {
  ProgramSpeech() {
    output = AudioOutput::Create("pulse", EspeakSampleRate());
    handler.SetEngineFactory(kSynteSapi5, [this](ISynteEvent* events) {
      return std::make_unique<CSapi5Synte>(events, output.get());
    });
    ok = Succeeded(handler.DoCommand(CSynteHandler::kCmdCreateSapi5)) && Succeeded(handler.Init2("Finnish"));
  }
  ~ProgramSpeech() { handler.Release(); }
  void WaitSilent() {
    while (handler.IsSpeaking()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::unique_ptr<AudioOutput> output;
  CSynteHandler handler;
  bool ok = false;
};

// One for the run: every figure, the monitor path's too, is measured with it open.
ProgramSpeech& Speech() {
  Watch();
  static ProgramSpeech speech;
  return speech;
}

void Report(benchmark::State& state, const std::vector<double>& own, const std::vector<double>& peer,
            const std::vector<double>& path, double goalMs) {
  state.counters["own_ms"] = Median(own);
  state.counters["peer_ms"] = Median(peer);
  state.counters["monitor_path_ms"] = Median(path);
  state.counters["goal_ms"] = goalMs;
}

void BM_MonitorPath(benchmark::State& state) {
  if (!MonitorReady(state)) return;
  Speech();
  std::vector<double> path;
  for (auto _ : state) {
    const double ms = TheClick().Measure(Watch());
    if (ms < 0) {
      state.SkipWithError("the click was not heard");
      return;
    }
    path.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  state.counters["monitor_path_ms"] = Median(path);
  state.SetLabel("click written straight to the sink");
}

void BM_FirstAudio(benchmark::State& state) {
  if (!MonitorReady(state)) return;
  SoundMonitor& watch = Watch();
  ProgramSpeech& speech = Speech();
  if (!speech.ok) {
    state.SkipWithError("the engine did not open");
    return;
  }
  const std::vector<std::string> tool = {"espeak-ng", "-v", "fi", Utf16ToUtf8(kSentence)};
  std::vector<double> own, peer, path;
  for (auto _ : state) {
    path.push_back(TheClick().Measure(watch));

    watch.WaitQuiet(200);
    watch.Arm();
    auto start = Clock::now();
    speech.handler.Speak(kSentence, 100, false, nullptr, 0);
    Clock::time_point heard;
    if (!watch.WaitFirst(heard)) {
      state.SkipWithError("the program was not heard");
      return;
    }
    own.push_back(Ms(heard - start));
    speech.handler.Stop(0);
    speech.WaitSilent();

    watch.WaitQuiet(200);
    watch.Arm();
    pid_t pid = 0;
    start = Clock::now();
    if (!Spawn(tool, pid)) {
      state.SkipWithError("espeak-ng is not installed");
      return;
    }
    const bool ok = watch.WaitFirst(heard);
    Reap(pid);
    if (!ok) {
      state.SkipWithError("espeak-ng was not heard");
      return;
    }
    peer.push_back(Ms(heard - start));
    state.SetIterationTime(own.back() / 1000);
  }
  Report(state, own, peer, path, Median(peer) / 2);
  state.SetLabel("Speak -> first loud sample; peer: espeak-ng -v fi TEXT");
}

void BM_StopToSilence(benchmark::State& state) {
  if (!MonitorReady(state)) return;
  SoundMonitor& watch = Watch();
  ProgramSpeech& speech = Speech();
  if (!speech.ok) {
    state.SkipWithError("the engine did not open");
    return;
  }
  std::vector<double> own, path;
  for (auto _ : state) {
    path.push_back(TheClick().Measure(watch));
    watch.WaitQuiet(200);
    watch.Arm();
    speech.handler.Speak(kSentence, 100, false, nullptr, 0);
    Clock::time_point heard;
    if (!watch.WaitFirst(heard)) {
      state.SkipWithError("the program was not heard");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const auto stopAt = Clock::now();
    speech.handler.Stop(0);
    speech.WaitSilent();
    watch.WaitQuiet(200);
    Clock::time_point last = stopAt;
    for (const SoundMonitor::Run& r : watch.Runs()) last = std::max(last, r.last);
    own.push_back(Ms(last - stopAt));
    state.SetIterationTime(own.back() / 1000);
  }
  Report(state, own, path, path, Median(path) + 20);
  state.SetLabel("Stop -> last loud sample; peer: the monitor path");
}

// The reading view's side of continuous reading, without a window: the reading timer's ticks
// and the ticks that the end of a sentence posts, on one thread like the user-interface thread.
class ReadingLoop : public IReadingHost {
 public:
  void PostReadingTick() override {
    std::lock_guard<std::mutex> g(m_lock);
    m_posted = true;
    m_wake.notify_one();
  }
  bool PostTextFinished(int, int) override {
    std::lock_guard<std::mutex> g(m_lock);
    m_finished = true;
    return true;
  }
  bool StartReadingTimer(int) override { return m_timer = true; }
  bool IsReadingTimerRunning() override { return m_timer; }
  void KillReadingTimer() override { m_timer = false; }
  bool IsActiveView() override { return true; }
  void Beep() override {}
  void ShowMessage(const std::string&) override {}
  bool HasFindDialog() override { return false; }
  std::u16string FindText() override { return {}; }
  bool FindMatchCase() override { return false; }
  bool ShowFindDialog() override { return false; }
  void BringFindDialogToFront() override {}

  // Reads `text` from its start to its end with the default timer period.
  void Read(const std::u16string& text) {
    CMemoryTextControl control(text);
    CReadingSession session(DispatcherReadingSpeech());
    CReadingController controller(control, *this, session);
    m_finished = false;
    controller.StartReading();
    auto next = Clock::now();
    const auto until = Clock::now() + std::chrono::seconds(20);
    std::unique_lock<std::mutex> g(m_lock);
    while (!m_finished && Clock::now() < until) {
      next += std::chrono::milliseconds(CReadingController::kDefaultTimerPeriodMs);
      m_wake.wait_until(g, next, [this] { return m_posted; });
      m_posted = false;
      g.unlock();
      if (m_timer) controller.OnReadingTick();
      g.lock();
    }
    g.unlock();
    controller.StopReading();
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_posted = false;
  bool m_finished = false;
  bool m_timer = false;
};

// The longest silence between two loud runs, in ms; -1 with fewer than two runs.
double LongestSilence(const std::vector<SoundMonitor::Run>& runs) {
  double longest = -1;
  for (std::size_t i = 1; i < runs.size(); ++i) longest = std::max(longest, Ms(runs[i].first - runs[i - 1].last));
  return longest;
}

void BM_SentenceGap(benchmark::State& state) {
  if (!MonitorReady(state)) return;
  SoundMonitor& watch = Watch();
  ProgramSpeech& speech = Speech();
  if (!speech.ok) {
    state.SkipWithError("the engine did not open");
    return;
  }
  SetSpeechDispatcher(&speech.handler);
  const std::u16string text = kFirst + u" " + kSecond;
  const std::vector<std::string> tool = {"espeak-ng", "-v", "fi", Utf16ToUtf8(text)};
  std::vector<double> own, peer, path;
  for (auto _ : state) {
    path.push_back(TheClick().Measure(watch));

    watch.WaitQuiet(300);
    watch.Arm();
    ReadingLoop loop;
    loop.Read(text);
    speech.WaitSilent();
    watch.WaitQuiet(300);
    own.push_back(LongestSilence(watch.Runs()));

    watch.WaitQuiet(300);
    watch.Arm();
    pid_t pid = 0;
    if (!Spawn(tool, pid)) {
      state.SkipWithError("espeak-ng is not installed");
      break;
    }
    Reap(pid);
    watch.WaitQuiet(300);
    peer.push_back(LongestSilence(watch.Runs()));
    if (own.back() < 0 || peer.back() < 0) {
      state.SkipWithError("two sentences were not heard");
      break;
    }
    state.SetIterationTime(own.back() / 1000);
  }
  SetSpeechDispatcher(nullptr);
  Report(state, own, peer, path, Median(peer) + 20);
  state.SetLabel("continuous reading, silence between sentences; peer: espeak-ng, one text");
}

void BM_ColdStart(benchmark::State& state) {
  if (!MonitorReady(state)) return;
  SoundMonitor& watch = Watch();
  Speech();
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ravika";
  if (!std::filesystem::exists(program)) {
    state.SkipWithError("build the program (ravika) beside this benchmark");
    return;
  }
  const std::vector<std::string> tool = {"espeak-ng", "-v", "fi", "Tervetuloa Ravikaan."};
  std::vector<double> own, peer, path, ownHeard, peerHeard;
  const auto heardLength = [&] {
    const std::vector<SoundMonitor::Run> runs = watch.Runs();
    return runs.empty() ? 0.0 : Ms(runs.back().last - runs.front().first);
  };
  for (auto _ : state) {
    path.push_back(TheClick().Measure(watch));

    char folder[] = "/tmp/ravika-cold-XXXXXX";
    if (!mkdtemp(folder)) {
      state.SkipWithError("no temporary folder");
      break;
    }
    watch.WaitQuiet(300);
    watch.Arm();
    pid_t pid = 0;
    auto start = Clock::now();
    if (!Spawn({program}, pid, {std::string("XDG_DATA_HOME=") + folder, "QT_QPA_PLATFORM=offscreen"})) {
      state.SkipWithError("the program did not start");
      break;
    }
    Clock::time_point heard;
    const bool ok = watch.WaitFirst(heard, 20000);
    watch.WaitQuiet(600);
    kill(pid, SIGTERM);
    Reap(pid);
    std::filesystem::remove_all(folder);
    if (!ok) {
      state.SkipWithError("the greeting was not heard");
      break;
    }
    own.push_back(Ms(heard - start));
    ownHeard.push_back(heardLength());

    watch.WaitQuiet(300);
    watch.Arm();
    start = Clock::now();
    if (!Spawn(tool, pid)) {
      state.SkipWithError("espeak-ng is not installed");
      break;
    }
    const bool peerOk = watch.WaitFirst(heard);
    Reap(pid);
    watch.WaitQuiet(300);
    if (!peerOk) {
      state.SkipWithError("espeak-ng was not heard");
      break;
    }
    peer.push_back(Ms(heard - start));
    peerHeard.push_back(heardLength());
    state.SetIterationTime(own.back() / 1000);
  }
  Report(state, own, peer, path, Median(peer) * 5);
  state.counters["own_heard_ms"] = Median(ownHeard);
  state.counters["peer_heard_ms"] = Median(peerHeard);
  state.SetLabel("process start -> greeting's first loud sample; peer: espeak-ng, the same words");
}

void BM_SayWav(benchmark::State& state) {
  const std::string sentence = Utf16ToUtf8(kSentence);
  const std::string dir = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
  const std::vector<std::string> own = {RAVIKA_CLI, "say", "--wav", dir + "/ear-latency-own.wav", sentence};
  const std::vector<std::string> peer = {"espeak-ng", "-v", "fi", "-w", dir + "/ear-latency-peer.wav", sentence};
  std::vector<double> ownMs, peerMs, ratio;
  const auto timed = [](const std::vector<std::string>& args, double& ms) {
    pid_t pid = 0;
    const auto start = Clock::now();
    if (!Spawn(args, pid)) return false;
    const int status = Reap(pid);
    ms = Ms(Clock::now() - start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  };
  for (auto _ : state) {
    double a = 0, b = 0;
    const bool ok = timed(own, a) && timed(peer, b);
    if (!ok) {
      state.SkipWithError("a command failed");
      break;
    }
    ownMs.push_back(a);
    peerMs.push_back(b);
    ratio.push_back(a / b);
    state.SetIterationTime(a / 1000);
  }
  if (ownMs.empty()) return;
  state.counters["own_ms"] = Median(ownMs);
  state.counters["peer_ms"] = Median(peerMs);
  state.counters["ratio"] = Median(ratio);
  // The quickest run of each: on a loaded machine the least disturbed figures.
  state.counters["own_min_ms"] = *std::min_element(ownMs.begin(), ownMs.end());
  state.counters["peer_min_ms"] = *std::min_element(peerMs.begin(), peerMs.end());
  state.counters["min_ratio"] = state.counters["own_min_ms"] / state.counters["peer_min_ms"];
  state.counters["goal_ratio"] = 1.2;
  state.SetLabel("ravika-cli say --wav; peer: espeak-ng -w, the same sentence");
}

// The monitor path on its own comes after the first speech: on a fresh server the first clicks
// are sometimes lost until a stream has played.
BENCHMARK(BM_FirstAudio)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonitorPath)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopToSilence)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SentenceGap)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStart)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SayWav)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rv

BENCHMARK_MAIN();
