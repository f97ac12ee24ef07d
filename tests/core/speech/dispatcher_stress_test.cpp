// Several threads speak, stop and ask whether speech goes on while the engine reports starts
// and ends from the audio thread. Run under ThreadSanitizer too: no race, no deadlock, no lost
// end event, and the queue drains at the end.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "core/speech/audio_output.h"
#include "core/speech/sapi5_synte.h"
#include "core/speech/synte_handler.h"

namespace rv {
namespace {

// An engine that plays a few milliseconds of audio per utterance through a real output, so
// that its events come from the output's own thread.
class ToneEngine : public CSynte {
 public:
  // Neither pointer is owned. The output must outlive the engine, because the destructor, Stop and
  // Release all flush it. Both tests create the output before the handler, so it is destroyed
  // after the handler and its engine.
  ToneEngine(ISynteEvent* events, AudioOutput* output) : m_events(events), m_output(output) {}
  ~ToneEngine() override { m_output->Flush(); }

  // Speed and pitch are fixed at 20 on a 10 to 30 scale. SpeedSet and PitchSet accept any value
  // and change nothing.
  int GetDefaultSpeed() override { return 20; }
  int GetDefaultPitch() override { return 20; }
  HRESULT Init() override { return S_OK; }
  HRESULT Init2(const std::string&) override { return S_OK; }
  HRESULT GetName(std::string& name) override {
    name = "tone";
    return S_OK;
  }
  void Stop(int) override { m_output->Flush(); }
  using CSynte::IsSpeaking;
  // The speech state comes from the output alone: it is 1 until the output reports idle, so
  // WaitForSilence depends on the output draining.
  HRESULT IsSpeaking(int& speaking) override {
    speaking = m_output->IsIdle() ? 0 : 1;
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
  HRESULT Release() override {
    m_output->Flush();
    return S_OK;
  }
  void Inc() override {}
  void Dec() override {}
  void GetPauseTag(std::u16string& tag, int) override { tag.assign(1, u'\n'); }
  void GetSpeedTag(std::u16string& tag, int) override { tag.clear(); }
  // Each call counts one speak and opens an utterance. The output calls its callback with false at
  // the start and true at the end, and the callback counts the event and forwards it to the
  // dispatcher. Audio length follows the text at 40 samples per UTF-16 unit, so "lause numero xxx"
  // (16 units) gives 640 samples. The raw flag is ignored.
  HRESULT SpeakText(const std::u16string& text, bool) override {
    ++speaks;
    const std::uint64_t id = m_output->BeginUtterance([this](bool ended) {
      (ended ? ends : starts)++;
      m_events->OnSpeechEvent(ended);
    });
    const std::vector<std::int16_t> samples(text.size() * 40, 1000);
    m_output->Write(id, samples.data(), samples.size());
    m_output->EndUtterance(id);
    return S_OK;
  }

  // These are atomic because the callback increments them on the output's thread while the test
  // thread reads them. The first test expects starts and ends each to equal speaks.
  std::atomic<int> speaks{0}, starts{0}, ends{0};

 private:
  ISynteEvent* m_events;
  AudioOutput* m_output;
};

// Polls every 2 ms and returns false after 30 seconds, so a queue that never drains fails the test
// instead of hanging it.
bool WaitForSilence(CSynteHandler& handler) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (handler.IsSpeaking()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Each worker seeds its own generator from its index (worker 1 uses 7920). The order of operations
// within one worker is therefore the same on every run, while the interleaving between workers is
// not. The function returns only after every worker has joined.
void Hammer(CSynteHandler& handler, int threads, int rounds) {
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&handler, t, rounds] {
      std::mt19937 random(static_cast<unsigned>(t * 7919 + 1));
      const int priorities[] = {100, 100, 190, -100, 50, 150};
      for (int i = 0; i < rounds; ++i) {
        // Of the eight outcomes, 0 stops, 1 queries, 2 runs a synchronous command, and 3 to 7
        // speak, so about five operations in eight are Speak calls.
        switch (random() % 8) {
          case 0:
            handler.Stop(0);
            break;
          case 1:
            handler.IsSpeaking();
            break;
          case 2:
            handler.GetDefaultSpeed();  // a synchronous command in between
            break;
          default:
            // The text ends in 1 to 20 'x's. Priority 100 appears twice in the table, so it is
            // drawn twice as often as each of the others. The raw flag is random.
            handler.Speak(u"lause numero " + std::u16string(1 + random() % 20, u'x'),
                          priorities[random() % 6], random() % 2 == 0, nullptr, 0);
        }
        // About one operation in four is followed by a pause of up to 3 ms, which varies how
        // requests interleave with the audio events.
        if (random() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
      }
    });
  }
  for (std::thread& w : workers) w.join();
}

TEST(DispatcherStress, ManyThreadsWithEventsFromTheAudioThread) {
  auto output = AudioOutput::Create("null");
  CSynteHandler handler;
  ToneEngine* engine = nullptr;
  // The factory runs when the create command is carried out. It records the engine it makes, which
  // the handler then owns, and the counters are read through that pointer.
  handler.SetEngineFactory(kSynteSapi5, [&](ISynteEvent* events) {
    auto e = std::make_unique<ToneEngine>(events, output.get());
    engine = e.get();
    return e;
  });
  ASSERT_EQ(handler.DoCommand(CSynteHandler::kCmdCreateSapi5), S_OK);
  Hammer(handler, 4, 400);
  ASSERT_TRUE(WaitForSilence(handler)) << "the queue never drained";
  // The handler can report silence before the last callback has returned, so the test also waits
  // for the output before reading the counters.
  output->WaitIdle();
  EXPECT_GT(engine->speaks.load(), 0);
  EXPECT_EQ(engine->starts.load(), engine->speaks.load());
  EXPECT_EQ(engine->ends.load(), engine->speaks.load()) << "an end event was lost";
  // The dispatcher still works normally afterwards.
  const int before = engine->ends;
  ASSERT_TRUE(handler.Speak(u"viimeinen", 100, false, nullptr, 0));
  ASSERT_TRUE(WaitForSilence(handler));
  output->WaitIdle();
  // Exactly one more end than the snapshot shows that the dispatcher neither lost nor doubled an
  // event after the stress run.
  EXPECT_EQ(engine->ends.load(), before + 1);
}

TEST(DispatcherStress, RealEngineUnderConcurrentCallers) {
  auto output = AudioOutput::Create("file-fast:/dev/null");
  CSynteHandler handler;
  handler.SetEngineFactory(kSynteSapi5, [&](ISynteEvent* events) {
    return std::make_unique<CSapi5Synte>(events, output.get());
  });
  ASSERT_EQ(handler.DoCommand(CSynteHandler::kCmdCreateSapi5), S_OK);
  ASSERT_EQ(handler.Init2("Finnish"), S_OK);
  Hammer(handler, 3, 60);
  ASSERT_TRUE(WaitForSilence(handler));
  // Switching the engine while speech may still be queued.
  ASSERT_TRUE(handler.Speak(u"vaihdetaan", 100, false, nullptr, 0));
  // Recreating the engine drops the utterance that may still be queued, so nothing counts as
  // speaking once the command returns.
  ASSERT_EQ(handler.DoCommand(CSynteHandler::kCmdCreateSapi5), S_OK);
  EXPECT_FALSE(handler.IsSpeaking());
}

}  // namespace
}  // namespace rv
