// A key in the real article window to the first audible sample at the sound server, with the
// default engine (espeak-ng inside the program) on a private PulseAudio, read at its null sink's
// monitor. The window is built offscreen over a publication packed here; Enter (start reading)
// Right (the next sentence) and Tab / Shift+Tab (the next or previous article, announced) are sent
// to it as key events, and the event loop runs while the
// monitor waits, as the program's own would.
//
// Each row prints, from the same run:
//  - own_ms: key -> first loud sample (the time of the row);
//  - to_speak_ms: key -> the engine's first SpeakText call (the program's share before the engine);
//  - own_max_ms, to_speak_max_ms: the slowest pass (the first Tab to an article not read yet
//    loads it);
//  - peer_ms: `espeak-ng -v fi SENTENCE` from its process start to its first loud sample;
//  - monitor_path_ms: a click written straight to the sink, to the monitor (every figure above
//    includes this);
//  - goal_ms: half the peer.
// Medians of the iterations; run it un-niced, and on a loaded machine read the smallest of a few
// runs (--benchmark_repetitions).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/lang/lang_module.h"
#include "core/pubfile/packer.h"
#include "core/reading/dispatcher_reading_speech.h"
#include "core/reading/reading_state.h"
#include "core/settings/setting_access.h"
#include "core/speech/audio_output.h"
#include "core/speech/espeak_runner.h"
#include "core/speech/sapi5_synte.h"
#include "core/speech/speech_functions.h"
#include "core/speech/synte_handler.h"
#include "speech/sound_monitor.h"
#include "support/publication_builder.h"
#include "support/temp_settings.h"
#include "ui/views/article_test_env.h"

extern char** environ;

namespace rv {
namespace {

using bench_ear::Clock;
using bench_ear::Ms;
using bench_ear::SoundMonitor;
using bench_ear::TheClick;
using bench_ear::Watch;

const std::string kFirst = "Valtuusto kokoontuu maanantaina kaupungintalolla.";
const std::string kSecond = "Esityslistalla on ensi vuoden talousarvio.";

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The default engine, noting when each text reaches it.
class TimedSapi5 : public CSapi5Synte {
 public:
  TimedSapi5(ISynteEvent* events, AudioOutput* output, std::atomic<Clock::rep>* reached)
      : CSapi5Synte(events, output), m_reached(reached) {}
  HRESULT SpeakText(const std::u16string& text, bool raw) override {
    Clock::rep expected = 0;
    m_reached->compare_exchange_strong(expected, Clock::now().time_since_epoch().count());
    return CSapi5Synte::SpeakText(text, raw);
  }

 private:
  std::atomic<Clock::rep>* m_reached;
};

// The article window over a two-sentence article, with the program's speech on the private
// sound server; made once for the run.
class Window {
 public:
  Window() : env(prompts, settings.userFolder()) {
    auto module = std::make_shared<LangModule>();
    module->Load(ProgramFolder() + "RVLang.Fin");
    SetLangModule(module);
    PutSetting(&settings.handler(), setting::kMuteWhenNotActive, 0);
    output = AudioOutput::Create("pulse", EspeakSampleRate());
    handler.SetEngineFactory(kSynteSapi5, [this](ISynteEvent* events) {
      return std::make_unique<TimedSapi5>(events, output.get(), &reached);
    });
    if (!Succeeded(handler.DoCommand(CSynteHandler::kCmdCreateSapi5)) || !Succeeded(handler.Init2("Finnish"))) return;
    SetSpeechDispatcher(&handler);
    env.UseSpeech(DispatcherReadingSpeech());
    const std::string path = folder.File("lehti.rvf");
    std::string error;
    const ph::PackSource source = ph::test::FlatSource(
        {ph::test::Article("Valtuusto", {kFirst + " " + kSecond}), ph::test::Article("Talous", {kSecond})});
    if (!PackPublication(source, path, error)) {
      std::fprintf(stderr, "pack: %s\n", error.c_str());
      return;
    }
    view = env.OpenArticle(path, 1);
    if (!view) return;
    view->window()->show();
    // Opening says the title: let it end before the first key.
    WaitSilent();
  }
  ~Window() {
    env.CloseAll();
    SetSpeechDispatcher(nullptr);
    handler.Release();
  }

  // Runs the event loop until speech has ended and been heard.
  void WaitSilent() {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until && (handler.IsSpeaking() || !output->IsIdle())) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // Sends `key` and runs the event loop until the monitor hears something; the key's times to
  // the engine and to the ear.
  bool Press(Qt::Key key, double& toSpeak, double& toEar) {
    SoundMonitor& watch = Watch();
    watch.WaitQuiet(200);
    watch.Arm();
    reached = 0;
    const auto start = Clock::now();
    QTest::keyClick(view, key);
    const auto until = start + std::chrono::seconds(5);
    std::vector<SoundMonitor::Run> runs;
    while ((runs = watch.Runs()).empty() && Clock::now() < until) {
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (runs.empty() || reached == 0) return false;
    toSpeak = Ms(Clock::time_point(Clock::duration(reached.load())) - start);
    toEar = Ms(runs.front().first - start);
    return true;
  }

  // Ctrl alone stops the speech and the reading.
  void Stop() {
    QTest::keyClick(view, Qt::Key_Control);
    WaitSilent();
  }

  test::TempSettings settings;
  test::FakePrompts prompts;
  test::Environment env;
  ph::test::TempFolder folder;
  std::unique_ptr<AudioOutput> output;
  CSynteHandler handler;
  std::atomic<Clock::rep> reached{0};
  CArticleView* view = nullptr;
};

Window& TheWindow() {
  Watch();
  static Window window;
  return window;
}

// espeak-ng's own tool from its process start to its first loud sample.
bool PeerFirstSound(const std::string& sentence, double& ms) {
  SoundMonitor& watch = Watch();
  std::vector<std::string> args = {"espeak-ng", "-v", "fi", sentence};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  watch.WaitQuiet(200);
  watch.Arm();
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0) return false;
  Clock::time_point heard;
  const bool ok = watch.WaitFirst(heard);
  int status = 0;
  waitpid(pid, &status, 0);
  watch.WaitQuiet(200);
  ms = Ms(heard - start);
  return ok;
}

void KeyToEar(benchmark::State& state, Qt::Key key, const std::string& peerSentence) {
  if (!Watch().Ok()) {
    state.SkipWithError("no private sound server");
    return;
  }
  Window& window = TheWindow();
  if (!window.view) {
    state.SkipWithError("the article window or the engine did not open");
    return;
  }
  std::vector<double> own, toSpeak, peer, path;
  for (auto _ : state) {
    path.push_back(TheClick().Measure(Watch()));
    double engine = 0, ear = 0;
    if (key == Qt::Key_Tab) {
      // Tab and Shift+Tab in turn, between the two articles.
      if (!window.Press(state.iterations() % 2 ? Qt::Key_Backtab : Qt::Key_Tab, engine, ear)) {
        state.SkipWithError("Tab was not heard");
        return;
      }
    }
    // Right goes on from the first sentence, which Enter has highlighted.
    window.view->TextControl().SetSel(0, 0);
    if (key == Qt::Key_Right) {
      if (!window.Press(Qt::Key_Return, engine, ear)) {
        state.SkipWithError("Enter was not heard");
        return;
      }
      window.Stop();
    }
    if (key != Qt::Key_Tab && !window.Press(key, engine, ear)) {
      state.SkipWithError("the key was not heard");
      return;
    }
    window.Stop();
    own.push_back(ear);
    toSpeak.push_back(engine);
    double tool = 0;
    if (!PeerFirstSound(peerSentence, tool)) {
      state.SkipWithError("espeak-ng was not heard");
      return;
    }
    peer.push_back(tool);
    state.SetIterationTime(ear / 1000);
  }
  state.counters["own_ms"] = Median(own);
  state.counters["own_max_ms"] = *std::max_element(own.begin(), own.end());
  state.counters["to_speak_ms"] = Median(toSpeak);
  state.counters["to_speak_max_ms"] = *std::max_element(toSpeak.begin(), toSpeak.end());
  state.counters["peer_ms"] = Median(peer);
  state.counters["monitor_path_ms"] = Median(path);
  state.counters["goal_ms"] = Median(peer) / 2;
}

void BM_EnterToEar(benchmark::State& state) {
  KeyToEar(state, Qt::Key_Return, kFirst);
  state.SetLabel("article window, Enter -> first loud sample; peer: espeak-ng -v fi SENTENCE");
}

void BM_RightToEar(benchmark::State& state) {
  KeyToEar(state, Qt::Key_Right, kSecond);
  state.SetLabel("article window, Right -> next sentence's first loud sample; peer: espeak-ng");
}

void BM_TabToEar(benchmark::State& state) {
  KeyToEar(state, Qt::Key_Tab, "Artikkeli: Talous");
  state.SetLabel("article window, Tab -> the next article's first loud sample; peer: espeak-ng");
}

BENCHMARK(BM_EnterToEar)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RightToEar)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabToEar)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rv

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
