// Costs of the reading engine.
//  - NextSentence/start|middle|end: finding the next sentence in a 1 MB article at three
//    places; the three figures of one run must be alike (the cost does not grow with the
//    position).
//  - SentenceGap/<period>: the silence the reader adds between two sentences in continuous
//    reading, from the engine's "ended" event to the next SpeakText, through the real
//    dispatcher with a fake engine and the reading timer at <period> ms. The end of a sentence
//    posts a tick at once, so the gap should not depend on the period: the goal for the
//    default period (10 ms) is a mean under 2 ms and a worst under 5 ms; the 50 ms period of
//    "restore defaults" is its peer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/reading/dispatcher_reading_speech.h"
#include "core/reading/memory_text_control.h"
#include "core/reading/reading_controller.h"
#include "core/reading/reading_host.h"
#include "core/reading/reading_speech.h"
#include "core/reading/reading_session.h"
#include "core/speech/speech_functions.h"
#include "core/speech/synte_handler.h"

namespace rv {
namespace {

using Clock = std::chrono::steady_clock;

// The bench's user-interface thread: ticks of the reading timer on a fixed schedule, and the
// ticks the end of a sentence posts, handled as soon as they come.
class TickLoop {
 public:
  explicit TickLoop(std::chrono::milliseconds period) : period_(period), next_(Clock::now() + period) {}
  void Post() {
    std::lock_guard<std::mutex> lock(mutex_);
    posted_ = true;
    wake_.notify_one();
  }
  void Quit() {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    wake_.notify_one();
  }
  // Waits for the next tick, posted or timed; false once told to quit.
  bool Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!wake_.wait_until(lock, next_, [this] { return posted_ || quit_; })) {
      next_ += period_;
      return true;
    }
    posted_ = false;
    return !quit_;
  }

 private:
  std::chrono::milliseconds period_;
  Clock::time_point next_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool posted_ = false;
  bool quit_ = false;
};

class BenchHost : public IReadingHost {
 public:
  explicit BenchHost(TickLoop* loop = nullptr) : loop_(loop) {}
  void PostReadingTick() override {
    if (loop_) loop_->Post();
  }
  bool PostTextFinished(int, int) override {
    finished = true;
    return true;
  }
  bool StartReadingTimer(int) override { return timer = true; }
  bool IsReadingTimerRunning() override { return timer; }
  void KillReadingTimer() override { timer = false; }
  bool IsActiveView() override { return true; }
  void Beep() override {}
  void ShowMessage(const std::string&) override {}
  bool HasFindDialog() override { return false; }
  std::u16string FindText() override { return {}; }
  bool FindMatchCase() override { return false; }
  bool ShowFindDialog() override { return false; }
  void BringFindDialogToFront() override {}
  bool finished = false;
  bool timer = false;

 private:
  TickLoop* loop_;
};

// Article text of about `bytes` UTF-16 units: ordinary Finnish newspaper sentences with
// abbreviations, dates and paragraph ends.
std::u16string MakeArticle(size_t units) {
  const std::u16string paragraph =
      u"Valtuusto kokoontuu maanantaina klo. 18 kaupungintalolla. Esityslistalla on mm. "
      u"ensi vuoden talousarvio, jonka käsittely alkoi jo 5. joulukuuta. Kaupunginjohtaja "
      u"esittelee talousarvion itse! Onko veronkorotus tarpeen? Siitä äänestetään.\r\r";
  std::u16string text;
  text.reserve(units + paragraph.size());
  while (text.size() < units) text += paragraph;
  return text;
}

void NextSentence(benchmark::State& state, double where) {
  static CMemoryTextControl control(MakeArticle(1 << 19));  // 1 MB of UTF-16
  BenchHost host;
  // Nothing is spoken: no dispatcher is registered.
  CReadingSession session(DispatcherReadingSpeech());
  CReadingController controller(control, host, session);
  const int from = static_cast<int>(control.GetTextLength() * where);
  for (auto _ : state) {
    control.SetSel(from, from);
    CharRange range;
    std::u16string text;
    bool atEnd = false;
    benchmark::DoNotOptimize(controller.GetNextSentence(range, text, atEnd));
  }
}
BENCHMARK_CAPTURE(NextSentence, start, 0.0);
BENCHMARK_CAPTURE(NextSentence, middle, 0.5);
BENCHMARK_CAPTURE(NextSentence, end, 0.999);

// An engine that "speaks" each utterance on a thread of its own for a time that grows with its
// length (so utterance ends fall anywhere between two timer ticks) and reports when the next
// utterance was asked for after the previous one ended.
class TimedEngine : public CSynte {
 public:
  TimedEngine(ISynteEvent* events, std::chrono::microseconds perUnit)
      : events_(events), perUnit_(perUnit), worker_([this] { Run(); }) {}
  ~TimedEngine() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }
  int GetDefaultSpeed() override { return 20; }
  int GetDefaultPitch() override { return 20; }
  HRESULT Init() override { return S_OK; }
  HRESULT Init2(const std::string&) override { return S_OK; }
  HRESULT GetName(std::string& name) override {
    name = "bench";
    return S_OK;
  }
  void Stop(int) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (speaking_) endAt_ = Clock::now();
    wake_.notify_all();
  }
  HRESULT IsSpeaking(int& speaking) override {
    std::lock_guard<std::mutex> lock(mutex_);
    speaking = speaking_ ? 1 : 0;
    return S_OK;
  }
  HRESULT SpeedSet(int) override { return S_OK; }
  HRESULT SpeedGet(int& v) override { return v = 20, S_OK; }
  HRESULT PitchGet(int& v) override { return v = 20, S_OK; }
  HRESULT PitchSet(int) override { return S_OK; }
  HRESULT GetSpeedRange(std::int32_t& r) override { return r = MakeRange(10, 30), S_OK; }
  HRESULT GetPitchRange(std::int32_t& r) override { return r = MakeRange(10, 30), S_OK; }
  HRESULT Release() override { return S_OK; }
  void Inc() override {}
  void Dec() override {}
  void GetPauseTag(std::u16string& tag, int) override { tag.clear(); }
  void GetSpeedTag(std::u16string& tag, int) override { tag.clear(); }
  HRESULT SpeakText(const std::u16string& text, bool) override {
    const Clock::time_point now = Clock::now();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (lastEnd_ != Clock::time_point()) {
        lastGap_ = now - lastEnd_;
        gapReady_ = true;
      }
      speaking_ = true;
      endAt_ = now + perUnit_ * static_cast<int64_t>(text.size());
    }
    events_->OnSpeechEvent(false);
    wake_.notify_all();
    return S_OK;
  }

  // Waits for the gap before the next utterance; false when none came within a second.
  bool NextGap(std::chrono::nanoseconds& gap) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!gapWake_.wait_for(lock, std::chrono::seconds(1), [this] { return gapReady_; })) return false;
    gapReady_ = false;
    gap = lastGap_;
    return true;
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      if (!speaking_) {
        wake_.wait(lock);
        continue;
      }
      if (wake_.wait_until(lock, endAt_, [this] { return quit_ || Clock::now() >= endAt_; })) {
        if (quit_) break;
        speaking_ = false;
        lastEnd_ = Clock::now();
        lock.unlock();
        events_->OnSpeechEvent(true);
        lock.lock();
      }
      gapWake_.notify_all();
    }
  }

  ISynteEvent* events_;
  std::chrono::microseconds perUnit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable gapWake_;
  bool quit_ = false;
  bool speaking_ = false;
  Clock::time_point endAt_;
  Clock::time_point lastEnd_;
  std::chrono::nanoseconds lastGap_{0};
  bool gapReady_ = false;
  std::thread worker_;
};

void SentenceGap(benchmark::State& state) {
  const auto period = std::chrono::milliseconds(state.range(0));
  TimedEngine* engine = nullptr;
  CSynteHandler dispatcher;
  dispatcher.SetEngineFactory(kSynteSapi5, [&engine](ISynteEvent* events) {
    auto made = std::make_unique<TimedEngine>(events, std::chrono::microseconds(300));
    engine = made.get();
    return made;
  });
  if (!Succeeded(dispatcher.DoCommand(CSynteHandler::kCmdCreateSapi5)) ||
      !Succeeded(dispatcher.Init2(""))) {
    state.SkipWithError("the fake engine could not be opened");
    return;
  }
  SetSpeechDispatcher(&dispatcher);
  CReadingSession session(DispatcherReadingSpeech());

  CMemoryTextControl control(MakeArticle(1 << 16));
  TickLoop loop(period);
  BenchHost host(&loop);
  CReadingController controller(control, host, session);

  // The controller is touched only on the loop's thread, like the view on the user-interface
  // thread.
  std::thread ui([&] {
    controller.StartReading();
    while (loop.Wait()) controller.OnReadingTick();
    controller.StopReading();
  });

  double totalMs = 0;
  double worstMs = 0;
  int64_t gaps = 0;
  for (auto _ : state) {
    std::chrono::nanoseconds gap{};
    if (!engine->NextGap(gap)) {
      state.SkipWithError("reading stalled");
      break;
    }
    const double ms = std::chrono::duration<double, std::milli>(gap).count();
    state.SetIterationTime(ms / 1000.0);
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
    ++gaps;
  }
  loop.Quit();
  ui.join();
  SetSpeechDispatcher(nullptr);
  if (gaps > 0) {
    state.counters["gap_ms_mean"] = totalMs / gaps;
    state.counters["gap_ms_worst"] = worstMs;
    state.counters["goal_mean_ms"] = 2;
    state.counters["goal_worst_ms"] = 5;
  }
}
BENCHMARK(SentenceGap)->Arg(10)->Arg(50)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rv

BENCHMARK_MAIN();
