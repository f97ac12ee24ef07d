// Speech timings: the cost of a Speak call, the dispatcher's delay until the engine gets the
// text, time to first audio beside espeak-ng's own tool, and name substitution throughput.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/speech/audio_output.h"
#include "core/speech/char_names.h"
#include "core/speech/espeak_runner.h"
#include "core/speech/sapi5_synte.h"
#include "core/speech/synte_handler.h"

extern char** environ;

namespace rv {
namespace {

using Clock = std::chrono::steady_clock;

// About a hundred characters of ordinary Finnish news text.
const std::u16string kSentence =
    u"Helsingin kaupunginvaltuusto päätti keskiviikkona, että uusi kirjasto avataan ensi vuoden syksyllä.";

// Finishes every utterance at once and remembers when it was handed over.
class InstantEngine : public CSynte {
 public:
  explicit InstantEngine(ISynteEvent* events) : m_events(events) {}
  int GetDefaultSpeed() override { return 20; }
  int GetDefaultPitch() override { return 20; }
  HRESULT Init() override { return S_OK; }
  HRESULT Init2(const std::string&) override { return S_OK; }
  HRESULT GetName(std::string&) override { return S_OK; }
  void Stop(int) override {}
  using CSynte::IsSpeaking;
  HRESULT IsSpeaking(int& s) override {
    s = 0;
    return S_OK;
  }
  HRESULT SpeedSet(int) override { return S_OK; }
  HRESULT SpeedGet(int& s) override {
    s = 20;
    return S_OK;
  }
  HRESULT PitchGet(int& p) override {
    p = 20;
    return S_OK;
  }
  HRESULT PitchSet(int) override { return S_OK; }
  HRESULT GetSpeedRange(std::int32_t& r) override {
    r = MakeRange(10, 30);
    return S_OK;
  }
  HRESULT GetPitchRange(std::int32_t& r) override {
    r = MakeRange(10, 30);
    return S_OK;
  }
  HRESULT Release() override { return S_OK; }
  void Inc() override {}
  void Dec() override {}
  void GetPauseTag(std::u16string& t, int) override { t.assign(1, u'\n'); }
  void GetSpeedTag(std::u16string& t, int) override { t.clear(); }
  // Stamps the hand-over in steady_clock ticks, then reports start and end back to back on the
  // caller's thread, so the handler sees each utterance finish before SpeakText returns.
  HRESULT SpeakText(const std::u16string&, bool) override {
    m_lastHandOver = Clock::now().time_since_epoch().count();
    ++m_count;
    m_events->OnSpeechEvent(false);
    m_events->OnSpeechEvent(true);
    return S_OK;
  }
  // Ticks are kept as a plain count so they fit in an atomic; readers rebuild the time_point with
  // Clock::duration.
  std::atomic<long long> m_lastHandOver{0};
  // Goes up by one per SpeakText, so a waiter that saved the old value can tell when its own text
  // has arrived.
  std::atomic<int> m_count{0};

 private:
  ISynteEvent* m_events;
};

// A real CSynteHandler whose Sapi5 slot builds an InstantEngine; the factory must be set before
// kCmdCreateSapi5, which is what calls it and fills `engine`.
struct FakeDispatcher {
  FakeDispatcher() {
    handler.SetEngineFactory(kSynteSapi5, [this](ISynteEvent* events) {
      auto e = std::make_unique<InstantEngine>(events);
      engine = e.get();
      return e;
    });
    handler.DoCommand(CSynteHandler::kCmdCreateSapi5);
  }
  void WaitIdle() {
    while (handler.IsSpeaking()) std::this_thread::yield();
  }
  CSynteHandler handler;
  InstantEngine* engine = nullptr;
};

// Times only the return of Speak; waiting for the utterance to finish is paused, so queued work
// never counts. Arg 1 passes raw text, Arg 0 runs name substitution first.
void BM_SpeakCallReturns(benchmark::State& state) {
  FakeDispatcher d;
  const bool raw = state.range(0) != 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(d.handler.Speak(kSentence, 100, raw, nullptr, 0));
    state.PauseTiming();
    d.WaitIdle();
    state.ResumeTiming();
  }
  state.SetLabel(raw ? "raw text" : "with name substitution");
}
BENCHMARK(BM_SpeakCallReturns)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_SpeakToEngineSpeakText(benchmark::State& state) {
  FakeDispatcher d;
  for (auto _ : state) {
    // The count is read before Speak, so a hand-over that lands before the loop below starts is
    // still caught.
    const int before = d.engine->m_count;
    const auto start = Clock::now();
    d.handler.Speak(kSentence, 100, true, nullptr, 0);
    while (d.engine->m_count == before) std::this_thread::yield();
    const auto handedOver = Clock::time_point(Clock::duration(d.engine->m_lastHandOver.load()));
    // The time runs to the engine's own stamp, not to the loop's exit, so how long the yield loop
    // takes to notice is left out.
    state.SetIterationTime(std::chrono::duration<double>(handedOver - start).count());
    d.WaitIdle();
  }
}
BENCHMARK(BM_SpeakToEngineSpeakText)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Notes when the first audio of an utterance plays, then passes the event on.
class FirstAudioProbe : public ISynteEvent {
 public:
  // Sits between the engine and the handler's event sink, stamping each start and forwarding every
  // event unchanged.
  explicit FirstAudioProbe(ISynteEvent* next) : m_next(next) {}
  void OnSpeechEvent(bool ended) override {
    if (!ended) m_started = Clock::now().time_since_epoch().count();
    m_next->OnSpeechEvent(ended);
  }
  std::atomic<long long> m_started{0};

 private:
  ISynteEvent* m_next;
};

void BM_TimeToFirstAudio_Ravika(benchmark::State& state) {
  // Samples go to /dev/null, so the figure is synthesis and output handling without a sound
  // device.
  auto output = AudioOutput::Create("file-fast:/dev/null");
  std::unique_ptr<FirstAudioProbe> probe;
  // The engine built by the factory holds raw pointers to `probe` and `output`; declaring the
  // handler after them means it is destroyed first.
  CSynteHandler handler;
  handler.SetEngineFactory(kSynteSapi5, [&](ISynteEvent* events) {
    probe = std::make_unique<FirstAudioProbe>(events);
    return std::make_unique<CSapi5Synte>(probe.get(), output.get());
  });
  handler.DoCommand(CSynteHandler::kCmdCreateSapi5);
  handler.Init2("Finnish");
  for (auto _ : state) {
    // Cleared each pass so the wait below ends only on this utterance's start.
    probe->m_started = 0;
    const auto start = Clock::now();
    // Not raw, so the text goes through name substitution as the program's own speech does.
    handler.Speak(kSentence, 100, false, nullptr, 0);
    while (probe->m_started == 0) std::this_thread::yield();
    const auto first = Clock::time_point(Clock::duration(probe->m_started.load()));
    state.SetIterationTime(std::chrono::duration<double>(first - start).count());
    while (handler.IsSpeaking()) std::this_thread::yield();
  }
  state.SetLabel("Speak to first audio through the dispatcher");
}
BENCHMARK(BM_TimeToFirstAudio_Ravika)->UseManualTime()->Unit(benchmark::kMillisecond);

// Automatic timing over spawn and waitpid: process start, a whole sentence synthesised and written
// to a file, and exit.
void BM_TimeToFirstAudio_EspeakTool(benchmark::State& state) {
  const std::string out = "/tmp/ravika_bench_espeak.wav";
  std::vector<std::string> args = {"espeak-ng", "-v", "fi", "-w", out, Utf16ToUtf8(kSentence)};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("espeak-ng is not installed");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  std::remove(out.c_str());
  state.SetLabel("espeak-ng -w: the whole sentence into a file");
}
BENCHMARK(BM_TimeToFirstAudio_EspeakTool)->Unit(benchmark::kMillisecond);

void BM_SubstituteNames(benchmark::State& state) {
  CharNameTable table;
  table.Load(ProgramFolder() + "NamesUtf8.txt");
  std::u16string article;
  // The paragraph mixes currency, quotes, dashes, fractions, Greek letters and an emoticon, so
  // many characters get names; repetition stops at the first size of 50,000 or more, so the
  // article may run a little over.
  const std::u16string paragraph =
      u"Hallitus esitti tiistaina budjettiin 1,5 miljardin euron (€) lisäyksen – vastaus "
      u"”kohtuullinen”, sanoi ministeri. Inflaatio oli 3,2 % ja korko 4 ½ %; kasvu α ≈ 2. :-)\r";
  while (article.size() < 50000) article += paragraph;
  for (auto _ : state) {
    // SubstituteNames rewrites its argument, so every pass starts from a fresh copy, and the copy
    // is inside the timing.
    std::u16string text = article;
    table.SubstituteNames(text);
    benchmark::DoNotOptimize(text.data());
  }
  // Bytes are characters times two, the size of a char16_t.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(article.size() * sizeof(char16_t)));
  state.SetLabel(std::to_string(article.size()) + " characters");
}
BENCHMARK(BM_SubstituteNames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rv

BENCHMARK_MAIN();
