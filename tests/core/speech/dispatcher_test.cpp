// The dispatcher's queue rules with a scripted engine: priorities, flush, stop, the absorbed
// end events, and what it answers without an engine.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "core/base/paths.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/setting_access.h"
#include "core/speech/char_names.h"
#include "core/speech/speech_log.h"
#include "core/speech/synte_handler.h"
#include "core/speech/speech_test_support.h"
#include "support/speech_service_standin.h"

namespace rv {
namespace {

using test::FakeEngine;
using test::WaitFor;

class NotifyRecorder : public ISpeechNotifyTarget {
 public:
  // PostNotify can be called off the test thread, so every access goes through the mutex, and
  // Posts returns a copy. In the expectations below, a second value of 1 marks an utterance that
  // was cut or cancelled, and 0 marks one that ran to its end.
  void PostNotify(std::uint32_t message, int wParam) override {
    std::lock_guard<std::mutex> g(m_lock);
    m_posts.emplace_back(message, wParam);
  }
  std::vector<std::pair<std::uint32_t, int>> Posts() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_posts;
  }

 private:
  std::mutex m_lock;
  std::vector<std::pair<std::uint32_t, int>> m_posts;
};

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory stores a raw pointer to the engine the handler owns. It reassigns the pointer on
    // every creation, so after an engine change m_engine refers to the new engine.
    m_handler.SetEngineFactory(kSynteSapi5, [this](ISynteEvent* events) {
      auto engine = std::make_unique<FakeEngine>(events);
      m_engine = engine.get();
      return engine;
    });
    // The create command returns only after the worker has built the engine, so m_engine is set
    // when the assertion below checks it.
    ASSERT_EQ(m_handler.DoCommand(CSynteHandler::kCmdCreateSapi5), S_OK);
    ASSERT_NE(m_engine, nullptr);
  }

  bool Say(const std::u16string& text, int priority, ISpeechNotifyTarget* notify = nullptr,
           std::uint32_t message = 0) {
    // Raw is true here, so the engine receives the text exactly as given. The history and
    // normalisation tests call Speak directly to get the non-raw path.
    return m_handler.Speak(text, priority, true, notify, message);
  }
  bool Idle() { return !m_handler.IsSpeaking(); }
  bool SpokenCountIs(std::size_t n) { return m_engine->SpokenCount() == n; }
  // Keeps the worker busy so that requests pile up in the incoming list.
  std::thread HoldWorker() {
    m_engine->Hold();
    // Inc is run by the worker and blocks inside the held engine. The caller must Unhold and then
    // join the returned thread, or the thread is left running.
    std::thread t([this] { m_handler.Inc(); });
    EXPECT_TRUE(WaitFor([this] { return m_engine->Holding(); }));
    return t;
  }

  CSynteHandler m_handler;
  FakeEngine* m_engine = nullptr;
};

TEST_F(DispatcherTest, SecondRequestAtSamePriorityCutsTheFirst) {
  NotifyRecorder notify;
  ASSERT_TRUE(Say(u"eka", 100, &notify, 7));
  ASSERT_TRUE(WaitFor([&] { return SpokenCountIs(1); }));
  // Begin marks "eka" as started, so the next request meets an utterance that is playing rather
  // than one still waiting.
  m_engine->Begin();
  ASSERT_TRUE(Say(u"toka", 100, &notify, 8));
  // The first is stopped; its end event is absorbed and the second starts.
  ASSERT_TRUE(WaitFor([&] { return SpokenCountIs(2); }));
  // Exactly one Stop shows that "eka" was cut once, and that its absorbed end did not also cut
  // "toka".
  EXPECT_EQ(m_engine->Stops(), 1);
  EXPECT_TRUE(m_handler.IsSpeaking());
  m_engine->Begin();
  m_engine->Finish();
  ASSERT_TRUE(WaitFor([&] { return Idle(); }));
  EXPECT_EQ(m_engine->SpokenTexts(), (std::vector<std::u16string>{u"eka", u"toka"}));
  EXPECT_EQ(notify.Posts(), (std::vector<std::pair<std::uint32_t, int>>{{7, 1}, {8, 0}}));
}

TEST_F(DispatcherTest, RequestsPiledUpBeforeTheWorkerRuns) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::u16string, int>> requests;  // priority kStop means Stop()
    std::vector<std::u16string> heard;
  };
  // INT32_MIN serves only as a marker in the table below. It is never passed as a priority.
  constexpr int kStop = INT32_MIN;
  const std::vector<Case> cases = {
      {"two at 100: only the second", {{u"a", 100}, {u"b", 100}}, {u"b"}},
      {"stop then speak: only the new one", {{u"a", 190}, {u"", kStop}, {u"b", 100}}, {u"b"}},
      {"190 then 100: both, in order", {{u"a", 190}, {u"b", 100}}, {u"a", u"b"}},
      {"100 then -100: waits behind", {{u"a", 100}, {u"b", -100}}, {u"a", u"b"}},
      {"50 then -100: cancels", {{u"a", 50}, {u"b", -100}}, {u"b"}},
      {"190 then 190: cuts", {{u"a", 190}, {u"b", 190}}, {u"b"}},
      {"stop alone", {{u"a", 100}, {u"", kStop}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Auto-finish lets each utterance end without Begin or Finish, so a case can drain on its own
    // after Unhold.
    m_engine->SetAutoFinish(true);
    std::thread held = HoldWorker();
    for (const auto& [text, priority] : c.requests) {
      if (priority == kStop) m_handler.Stop(0);
      else ASSERT_TRUE(Say(text, priority));
    }
    // Piled-up requests count as speaking; a stop not taken in yet silences what came before it.
    EXPECT_EQ(m_handler.IsSpeaking(), !c.heard.empty());
    // SpokenTexts accumulates across cases, so only the texts after this index belong to the
    // current case.
    const std::size_t before = m_engine->SpokenCount();
    m_engine->Unhold();
    held.join();
    ASSERT_TRUE(WaitFor([&] { return Idle(); }));
    const std::vector<std::u16string> all = m_engine->SpokenTexts();
    EXPECT_EQ(std::vector<std::u16string>(all.begin() + static_cast<long>(before), all.end()), c.heard);
  }
}

TEST_F(DispatcherTest, QueuedRequestsFollowThePriorityRule) {
  NotifyRecorder notify;
  // A synchronous command returns after the worker has taken in every earlier request.
  auto sayAndSettle = [&](const std::u16string& text, int priority, std::uint32_t message) {
    ASSERT_TRUE(Say(text, priority, &notify, message));
    // This command is used as a barrier, so that each expectation below sees the request already
    // in the queue.
    m_handler.GetDefaultSpeed();
  };
  sayAndSettle(u"ilmoitus", 190, 1);
  ASSERT_TRUE(WaitFor([&] { return SpokenCountIs(1); }));
  // From here on, "ilmoitus" at 190 is playing. None of the requests below cuts it.
  m_engine->Begin();
  sayAndSettle(u"viisikymmentä", 50, 2);  // queues behind the 190
  sayAndSettle(u"miinus sata", -100, 3);  // cancels the 50
  sayAndSettle(u"sata", 100, 4);          // cuts the −100 (same level)
  sayAndSettle(u"taas miinus", -100, 5);  // waits behind the 100
  EXPECT_EQ(m_engine->Stops(), 0) << "nothing cuts the 190 being spoken";
  // At this point only the two cancelled requests (the 50 and the first -100) have been reported,
  // each with 1. The 190 has not yet ended.
  EXPECT_EQ(notify.Posts(), (std::vector<std::pair<std::uint32_t, int>>{{2, 1}, {3, 1}}));
  m_engine->Finish();
  // Finishing the 190 starts "sata" (count 2), and finishing that starts "taas miinus" (count 3).
  // Each must be begun and finished in turn, because auto-finish is off.
  for (std::size_t n = 2; n <= 3; ++n) {
    ASSERT_TRUE(WaitFor([&] { return SpokenCountIs(n); }));
    m_engine->Begin();
    m_engine->Finish();
  }
  ASSERT_TRUE(WaitFor([&] { return Idle(); }));
  EXPECT_EQ(m_engine->SpokenTexts(),
            (std::vector<std::u16string>{u"ilmoitus", u"sata", u"taas miinus"}));
  // The normal ends (0) follow the cancellations in the order the utterances played.
  EXPECT_EQ(notify.Posts(), (std::vector<std::pair<std::uint32_t, int>>{
                                {2, 1}, {3, 1}, {1, 0}, {4, 0}, {5, 0}}));
}

TEST_F(DispatcherTest, LateEndEventOfAFlushedUtteranceRemovesNothing) {
  ASSERT_TRUE(Say(u"yksi", 100));
  ASSERT_TRUE(WaitFor([&] { return SpokenCountIs(1); }));
  m_engine->Begin();
  // Stop purges "yksi"; the engine's end for it arrives while "kaksi" is queued.
  m_handler.Stop(0);
  ASSERT_TRUE(Say(u"kaksi", 100));
  ASSERT_TRUE(WaitFor([&] { return SpokenCountIs(2); }));
  // If the late end had removed the head of the queue, "kaksi" would have been dropped and this
  // would read false.
  EXPECT_TRUE(m_handler.IsSpeaking());
  m_engine->Begin();
  m_engine->Finish();
  ASSERT_TRUE(WaitFor([&] { return Idle(); }));
}

TEST_F(DispatcherTest, RefusedUtteranceStaysUntilAStopFlushesIt) {
  m_engine->SetRefuse(true);
  ASSERT_TRUE(Say(u"ei käy", 100));
  // Gives the worker time to hand the utterance over and have it refused. The refused entry still
  // counts as speaking afterwards.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(m_handler.IsSpeaking());
  m_handler.Stop(0);
  ASSERT_TRUE(WaitFor([&] { return Idle(); }));
  m_engine->SetRefuse(false);
  m_engine->SetAutoFinish(true);
  // After the flush, a normal request is spoken as the engine's first accepted text, so the
  // refused one was not kept and retried.
  ASSERT_TRUE(Say(u"käy", 100));
  ASSERT_TRUE(WaitFor([&] { return Idle() && SpokenCountIs(1); }));
}

TEST_F(DispatcherTest, BusyOrMutedDispatcherRefusesSpeech) {
  // Each refusal leaves nothing queued, which the final SpokenTexts check confirms: only the last
  // "a" reached the engine.
  m_handler.SetBusy(true);
  EXPECT_FALSE(Say(u"a", 100));
  m_handler.SetBusy(false);
  m_handler.SetEnabled(false);
  EXPECT_FALSE(Say(u"a", 100));
  m_handler.SetEnabled(true);
  m_engine->SetAutoFinish(true);
  EXPECT_TRUE(Say(u"a", 100));
  ASSERT_TRUE(WaitFor([&] { return Idle(); }));
  EXPECT_EQ(m_engine->SpokenTexts(), std::vector<std::u16string>{u"a"});
}

TEST_F(DispatcherTest, CommandsReachTheEngine) {
  std::int32_t range = 0;
  // These calls go through the worker to the fake engine, whose scale is 10 to 30 with default 20.
  EXPECT_EQ(m_handler.GetSpeedRange(range), S_OK);
  EXPECT_EQ(RangeMin(range), 10);
  EXPECT_EQ(RangeMax(range), 30);
  EXPECT_EQ(m_handler.Init2("Ääni"), S_OK);
  std::string name;
  EXPECT_EQ(m_handler.GetName(name), S_OK);
  EXPECT_EQ(name, "Ääni");
  // Inc raises the speed by one step, from 20 to 21.
  m_handler.Inc();
  int speed = 0;
  EXPECT_EQ(m_handler.SpeedGet(speed), S_OK);
  EXPECT_EQ(speed, 21);
  std::u16string tag;
  m_handler.GetPauseTag(tag, 500);
  // A 500 pause gives the tag "<P5>".
  EXPECT_EQ(tag, u"<P5>");
  // Calling SpeakText directly on the handler fails. Speech has to go through Speak and the queue.
  EXPECT_EQ(m_handler.SpeakText(u"suoraan", false), E_FAIL);
}

TEST_F(DispatcherTest, ChangingTheEngineDropsQueuedSpeech) {
  NotifyRecorder notify;
  ASSERT_TRUE(Say(u"vanha", 100, &notify, 5));
  ASSERT_TRUE(WaitFor([&] { return SpokenCountIs(1); }));
  m_engine->Begin();
  ASSERT_EQ(m_handler.DoCommand(CSynteHandler::kCmdCreateSapi5), S_OK);
  // The queued utterance is reported as cut (1) as part of the engine change, before the command
  // returns.
  EXPECT_EQ(notify.Posts(), (std::vector<std::pair<std::uint32_t, int>>{{5, 1}}));
  EXPECT_FALSE(m_handler.IsSpeaking());
  m_engine->SetAutoFinish(true);
  ASSERT_TRUE(Say(u"uusi", 100));
  ASSERT_TRUE(WaitFor([&] { return Idle() && SpokenCountIs(1); }));
}

// The speech history holds what the engine was handed, in order, with the priorities as asked.
TEST_F(DispatcherTest, SpeechHistoryHasEveryUtteranceAndStop) {
  // The name table maps the euro sign, so the history shows what the engine was handed after names
  // were applied.
  const std::string names = ::testing::TempDir() + "history_names.txt";
  std::ofstream(names, std::ios::binary) << "#x20AC; #32;euroa#32; euromerkki\n";
  SetNameTableFile(names);
  const std::string path = ::testing::TempDir() + "speech_history.log";
  // The old log is removed first, so the file holds only this test's lines.
  std::remove(path.c_str());
  ASSERT_TRUE(m_handler.SetSpeechLog(path));
  m_engine->SetAutoFinish(true);
  // This non-raw text at -100 shows in the history with the euro sign replaced by " euroa ". Both
  // CR LF and a lone CR appear as the two characters \n.
  ASSERT_TRUE(m_handler.Speak(u"5 €\r\nloppu\rä", -100, false, nullptr, 0));
  ASSERT_TRUE(WaitFor([&] { return Idle(); }));
  ASSERT_TRUE(m_handler.Speak(u"a<b\n", 190, true, nullptr, 0));
  ASSERT_TRUE(WaitFor([&] { return Idle(); }));
  // This stop is issued while idle and is still written as a "-\tstop" line.
  m_handler.Stop(0);
  ASSERT_TRUE(WaitFor([&] { return Idle(); }));
  m_engine->SetAutoFinish(false);
  ASSERT_TRUE(Say(u"eka", 100));
  ASSERT_TRUE(WaitFor([&] { return SpokenCountIs(3); }));
  m_engine->Begin();
  ASSERT_TRUE(Say(u"toka", 100));  // cuts "eka" off
  ASSERT_TRUE(WaitFor([&] { return SpokenCountIs(4); }));
  m_engine->Begin();
  m_engine->Finish();
  ASSERT_TRUE(WaitFor([&] { return Idle(); }));
  // Resets the name table so that later tests do not read this file.
  SetNameTableFile("");

  std::string history;
  ASSERT_TRUE(ReadWholeFile(path, history));
  // Each line is the priority, a tab and the text. A stop has "-" as its priority. The second stop
  // comes from "toka" cutting "eka".
  EXPECT_EQ(history,
            "-100\t5  euroa \\nloppu\\nä\n"
            "190\ta<b\\n\n"
            "-\tstop\n"
            "100\teka\n"
            "-\tstop\n"
            "100\ttoka\n");
}

TEST_F(DispatcherTest, SpeechGoesOnWhenTheHistoryCannotBeWritten) {
  // SetSpeechLog returns false for a path it cannot open, and the dispatcher speaks on without a
  // history.
  EXPECT_FALSE(m_handler.SetSpeechLog("/nonexistent-folder/speech.log"));
  m_engine->SetAutoFinish(true);
  ASSERT_TRUE(Say(u"kuuluu silti", 100));
  ASSERT_TRUE(WaitFor([&] { return Idle() && SpokenCountIs(1); }));
}

TEST(SpeechHistoryPlace, EnvironmentWinsAndRelativeSettingIsPerUser) {
  struct Case {
    const char* env;      // null: not set
    const char* setting;  // null: absent
    std::string expected;
  };
  test::MemorySettings settings;  // per-user folder /tmp/
  const CRavikaReg reg(&settings);
  const std::vector<Case> cases = {
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
      {nullptr, "puhe.log", "/tmp/puhe.log"},
      {nullptr, "/var/tmp/puhe.log", "/var/tmp/puhe.log"},
      {"/srv/kuultu.log", "puhe.log", "/srv/kuultu.log"},
      {"", "puhe.log", "/tmp/puhe.log"},
  };
  // The cases show that a non-empty environment variable wins over the setting, and that an empty
  // one counts as unset. A relative setting is joined to the per-user folder, an absolute one is
  // kept, and a missing or empty setting gives an empty path.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.env ? c.env : "-") + " " + (c.setting ? c.setting : "-"));
    if (c.env) setenv("RAVIKA_SPEECH_LOG", c.env, 1);
    else unsetenv("RAVIKA_SPEECH_LOG");
    if (c.setting) PutSettingText(&settings, setting::kSpeechLog, c.setting);
    else RemoveSetting(&settings, setting::kSpeechLog);
    EXPECT_EQ(SpeechLogPath(reg), c.expected);
  }
  // Clears the variable so that other tests in the same process do not see it.
  unsetenv("RAVIKA_SPEECH_LOG");
}

TEST(DispatcherWithoutEngine, AnswersTheNoEngineValues) {
  CSynteHandler handler;
  std::int32_t range = 0;
  // Without an engine, every query returns a negative HRESULT but still fills in a fallback: 16 to
  // 256 for ranges and 100 for speed and pitch.
  EXPECT_LT(handler.GetSpeedRange(range), 0);
  EXPECT_EQ(RangeMin(range), 16);
  EXPECT_EQ(RangeMax(range), 256);
  EXPECT_LT(handler.GetPitchRange(range), 0);
  EXPECT_EQ(range, MakeRange(16, 256));
  int value = 0;
  EXPECT_LT(handler.SpeedGet(value), 0);
  EXPECT_EQ(value, 100);
  EXPECT_LT(handler.PitchGet(value), 0);
  EXPECT_EQ(value, 100);
  EXPECT_EQ(handler.GetDefaultSpeed(), 100);
  EXPECT_EQ(handler.GetDefaultPitch(), 100);
  EXPECT_FALSE(handler.Speak(u"ei", 100, false, nullptr, 0));
  EXPECT_FALSE(handler.IsSpeaking());
  EXPECT_LT(handler.Init2("x"), 0);
  // Release with no engine still succeeds, and the handler stays unloaded.
  EXPECT_EQ(handler.Release(), S_OK);
  EXPECT_FALSE(handler.IsLoaded());
}

// A caller never waits on the worker without a limit: a command the worker does not carry out
// in time fails, later ones fail at once while the worker is still busy, and all works again
// once it is free.
TEST_F(DispatcherTest, CommandsGiveUpOnAWorkerThatDoesNotAnswer) {
  // The watchdog turns a hang into a failure after 60 seconds, instead of leaving the run stuck.
  test::HangWatchdog watchdog(std::chrono::seconds(60), "a command to a held worker");
  m_engine->Hold();
  EXPECT_LT(m_handler.DoCommand(CSynteHandler::kCmdInc), 0);
  EXPECT_TRUE(m_engine->Holding());
  int speed = 0;
  // The worker is still held here, so this query fails without waiting.
  EXPECT_LT(m_handler.SpeedGet(speed), 0);
  m_engine->Unhold();
  // The test polls because the worker becomes free only some time after Unhold.
  ASSERT_TRUE(WaitFor([&] { return Succeeded(m_handler.SpeedGet(speed)); }));
  EXPECT_EQ(speed, 20);
  EXPECT_TRUE(m_handler.Speak(u"taas", 100, false, nullptr, 0));
}

TEST(DispatcherWithoutEngine, MikropuheKindFallsBackToTheLibraryEngine) {
  CSynteHandler handler;
  // The Mikropuhe factory returns nothing, so the create command falls back to the library kind
  // and still returns S_OK.
  handler.SetEngineFactory(kSynteMpnt, [](ISynteEvent*) { return nullptr; });
  handler.SetEngineFactory(kSynteMikropuheLibrary, [](ISynteEvent* events) {
    return std::make_unique<FakeEngine>(events, 1, 24, 12);
  });
  EXPECT_EQ(handler.DoCommand(CSynteHandler::kCmdCreateMpnt), S_OK);
  EXPECT_EQ(handler.EngineKind(), kSynteMikropuheLibrary);
  // The default speed of 12 comes from the fallback engine's own scale, which shows it is the one
  // answering.
  EXPECT_EQ(handler.GetDefaultSpeed(), 12);
  handler.SetEngineFactory(kSynteSapi4, [](ISynteEvent*) { return nullptr; });
  // Sapi4 has no fallback here, so the command fails and no engine is left loaded.
  EXPECT_LT(handler.DoCommand(CSynteHandler::kCmdCreateSapi4), 0);
  EXPECT_FALSE(handler.IsLoaded());
}

}  // namespace
}  // namespace rv

namespace rv {
namespace {

// Plain text reaches the engine normalised and with character names; spelled (raw) text and a
// single character are handed over as they are.
TEST_F(DispatcherTest, PlainTextIsNormalisedRawTextIsNot) {
  // These settings come from the program folder, and the normalisation of non-raw text reads them.
  test::MemorySettings settings(ProgramFolder());
  test::ScopedSettings scoped(&settings);
  m_engine->SetAutoFinish(true);
  ASSERT_TRUE(m_handler.Speak(u"Kokous alkaa klo 17.30.", 100, false, nullptr, 0));
  ASSERT_TRUE(WaitFor([&] { return Idle(); }));
  ASSERT_TRUE(m_handler.Speak(u"klo 17.30", 100, true, nullptr, 0));
  ASSERT_TRUE(WaitFor([&] { return Idle(); }));
  ASSERT_TRUE(m_handler.Speak(u"5", 100, false, nullptr, 0));
  ASSERT_TRUE(WaitFor([&] { return Idle(); }));
  // Only the first request is non-raw text longer than one character, and only it is expanded.
  // "klo 17.30" is raw, and "5" is a single character.
  EXPECT_EQ(m_engine->SpokenTexts(), (std::vector<std::u16string>{
                                         u"Kokous alkaa kello seitsemäntoista kolmekymmentä.", u"klo 17.30", u"5"}));
}

}  // namespace
}  // namespace rv
