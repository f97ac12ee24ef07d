// The Mikropuhe library engine against our stand-in library, which records its calls: the
// numbers, tags and command it sends, the library forms without PuhuEx and without Puhuuko,
// and the "MPNT" route of the dispatcher when no speech service answers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/base/text_convert.h"
#include "core/log/log.h"
#include "core/speech/mikropuhe_nt.h"
#include "core/speech/run_cli.h"
#include "core/speech/sapi_synte.h"
#include "core/speech/speech_test_support.h"
#include "core/speech/synte_handler.h"
#include "support/speech_service_standin.h"

namespace rv {
namespace {

// Tallies OnSpeechEvent calls: an ended event adds to ends, any other adds to starts, so a test
// can check that each utterance began and ended once.
class CountingEvents : public ISynteEvent {
 public:
  void OnSpeechEvent(bool ended) override { (ended ? ends : starts)++; }
  std::atomic<int> starts{0};
  std::atomic<int> ends{0};
};

// Timers the test runs by hand.
class ManualTimers : public ISynteTimers {
 public:
  // Holds only the latest timer: a second SetTimer replaces the id, period and callback of the
  // first.
  void SetTimer(int id, int periodMs, std::function<void()> tick) override {
    this->id = id;
    period = periodMs;
    this->tick = std::move(tick);
  }
  // A kill for any other id is ignored, so Running() shows whether the engine stopped its own poll
  // timer.
  void KillTimer(int killed) override {
    if (killed == id) tick = nullptr;
  }
  bool Running() const { return static_cast<bool>(tick); }
  // Copies the callback before calling it, so a tick that kills its own timer does not destroy the
  // std::function while it is running.
  void Tick() {
    if (auto t = tick) t();
  }
  int id = 0;
  int period = 0;
  std::function<void()> tick;
};

class MikropuheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_log = ::testing::TempDir() + "mpwinnt_calls.txt";
    std::remove(m_log.c_str());
    setenv("MPWINNT_STANDIN_LOG", m_log.c_str(), 1);
    setenv("MPWINNT_STANDIN_MS", "250", 1);
  }
  void TearDown() override {
    unsetenv("MPWINNT_STANDIN_LOG");
    unsetenv("MPWINNT_STANDIN_DELAY_MS");
  }

  // A log that was never written opens as a failed stream, so the result is an empty list rather
  // than an error.
  std::vector<std::string> Calls() {
    std::vector<std::string> lines;
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string m_log;
};

// The path cannot be loaded, yet the fixed numbers and tags still answer: default 12 for speed and
// pitch, both ranges 1 to 24.
TEST_F(MikropuheTest, NumbersTagsAndCommandWithoutTheLibrary) {
  CMikropuheNT engine(nullptr, nullptr, "/nonexistent/libmpwinnt.so");
  EXPECT_EQ(engine.GetDefaultSpeed(), 12);
  EXPECT_EQ(engine.GetDefaultPitch(), 12);
  std::int32_t range = 0;
  engine.GetSpeedRange(range);
  EXPECT_EQ(range, MakeRange(1, 24));
  engine.GetPitchRange(range);
  EXPECT_EQ(range, MakeRange(1, 24));
  struct Pause {
    int ms;
    const char16_t* tag;
  };
  // Expected pause tags: 30 and 45 ms appear as given, 450 gives 10, 5000 gives 22 and 0 gives 0.
  for (const Pause& p : {Pause{30, u" -SVT30 "}, Pause{45, u" -SVT45 "}, Pause{450, u" -SVT10 "},
                         Pause{5000, u" -SVT22 "}, Pause{0, u" -SVT0 "}}) {
    std::u16string tag;
    engine.GetPauseTag(tag, p.ms);
    EXPECT_EQ(tag, p.tag) << p.ms;
  }
  std::u16string tag;
  engine.GetSpeedTag(tag, 17);
  EXPECT_EQ(tag, u" -NOP=17 ");
  // Closed: everything else refuses.
  EXPECT_EQ(engine.Init(), E_FAIL);
  int value = 0;
  std::string name;
  EXPECT_LT(engine.SpeedSet(5), 0);
  EXPECT_LT(engine.SpeedGet(value), 0);
  EXPECT_LT(engine.GetName(name), 0);
  EXPECT_LT(engine.SpeakText(u"teksti", false), 0);
  EXPECT_EQ(engine.PitchSet(30), S_OK);  // stored without clamping
  EXPECT_EQ(engine.PitchGet(value), S_OK);
  EXPECT_EQ(value, 30);
}

TEST_F(MikropuheTest, OpensSpeaksAndStopsThroughTheCompleteLibrary) {
  CountingEvents events;
  ManualTimers timers;
  {
    // The inner block destroys the engine before the log is read, so its closing Keskeyta and
    // FreeAll calls are in the log.
    CMikropuheNT engine(&events, &timers, MPWINNT_STANDIN_FULL);
    // Init2 ignores its name argument; the expected log shows that it opens the library with
    // PreInitialize(5) and then Alusta(0).
    ASSERT_EQ(engine.Init2("ignored"), S_OK);
    std::string name;
    EXPECT_EQ(engine.GetName(name), S_OK);
    EXPECT_EQ(name, "Mikropuhe 32-bittinen");
    struct SpeedCase {
      int in, stored;
    };
    // SpeedSet clamps into 1 to 24: 40 is stored as 24, 0 as 1, and 12 is kept.
    for (const SpeedCase& c : {SpeedCase{40, 24}, SpeedCase{0, 1}, SpeedCase{12, 12}}) {
      EXPECT_EQ(engine.SpeedSet(c.in), S_OK);
      int speed = 0;
      engine.SpeedGet(speed);
      EXPECT_EQ(speed, c.stored) << c.in;
    }
    engine.PitchSet(12);
    // The command is the pause tag, then pitch and speed as offsets from the default 12, then the
    // text in a single-byte code page where ä is the byte 0xE4.
    EXPECT_EQ(engine.BuildCommand(u"Hyvää päivää"), " -SVT0 -KOR0 -NOP0 Hyv\xE4\xE4 p\xE4iv\xE4\xE4");
    engine.Inc();
    engine.PitchSet(10);
    // After Inc the speed is 13, so -NOP1, and pitch 10 gives -KOR-2; α, which the code page
    // lacks, becomes ?, and € becomes 0x80.
    EXPECT_EQ(engine.BuildCommand(u"α ja €"), " -SVT0 -KOR-2 -NOP1 ? ja \x80");
    engine.Dec();
    engine.PitchSet(12);

    // SpeakText hands the text over and starts a 100 ms poll timer; the start is reported only by
    // a later tick.
    ASSERT_EQ(engine.SpeakText(u"Hyvää päivää", false), S_OK);
    ASSERT_TRUE(timers.Running());
    EXPECT_EQ(timers.id, CMikropuheNT::kPollTimerId);
    EXPECT_EQ(timers.period, 100);
    timers.Tick();  // the library speaks: started
    EXPECT_EQ(events.starts, 1);
    EXPECT_EQ(events.ends, 0);
    engine.Stop(0);  // stopping owes the end at once
    EXPECT_EQ(events.ends, 1);
    EXPECT_FALSE(timers.Running());
  }
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "PreInitialize(5)", "Alusta(0)",
                         "PuhuEx(\" -SVT0 -KOR0 -NOP0 Hyv\xE4\xE4 p\xE4iv\xE4\xE4\", 0, 1463, 4)",
                         "Keskeyta()", "Keskeyta()", "FreeAll()"}));
}

TEST_F(MikropuheTest, PollingWaitsForTheStartAndThenForTheEnd) {
  CountingEvents events;
  ManualTimers timers;
  CMikropuheNT engine(&events, &timers, MPWINNT_STANDIN_FULL);
  ASSERT_EQ(engine.Init(), S_OK);
  // The library begins a while after it was handed the text: silent looks before that are
  // no start and no end.
  setenv("MPWINNT_STANDIN_DELAY_MS", "250", 1);
  setenv("MPWINNT_STANDIN_MS", "400", 1);
  // Ticks at the timer's own period, as the worker gives them.
  auto tickUntil = [&](const std::function<bool()>& done) {
    for (int i = 0; i < CMikropuheNT::kStartPollLimit && !done(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(CMikropuheNT::kPollPeriodMs));
      timers.Tick();
    }
    return done();
  };
  ASSERT_EQ(engine.SpeakText(u"yksi", false), S_OK);
  timers.Tick();
  EXPECT_EQ(events.starts, 0);
  EXPECT_EQ(events.ends, 0);
  EXPECT_TRUE(timers.Running());
  ASSERT_TRUE(tickUntil([&] { return events.starts == 1; }));
  EXPECT_EQ(events.ends, 0);
  ASSERT_TRUE(tickUntil([&] { return events.ends == 1; }));
  EXPECT_FALSE(timers.Running());
  unsetenv("MPWINNT_STANDIN_DELAY_MS");

  // A library that never begins is polled up to the time limit, then left without a word: the
  // dispatcher gives the engine up.
  setenv("MPWINNT_STANDIN_MS", "0", 1);
  ASSERT_EQ(engine.SpeakText(u"kaksi", false), S_OK);
  // kStartPollLimit minus one silent ticks leave the timer running; the next tick stops it without
  // any event, so both counts stay at 1 from the first utterance.
  for (int i = 1; i < CMikropuheNT::kStartPollLimit; ++i) timers.Tick();
  EXPECT_TRUE(timers.Running());
  timers.Tick();
  EXPECT_FALSE(timers.Running());
  // The engine's polling spans the same time as kEngineWaitLimitMs.
  EXPECT_EQ(CMikropuheNT::kStartPollLimit * CMikropuheNT::kPollPeriodMs, kEngineWaitLimitMs);
  EXPECT_EQ(events.starts, 1);
  EXPECT_EQ(events.ends, 1);

  // A text with nothing to say in the library's code page still begins and ends.
  ASSERT_EQ(engine.SpeakText(u"", false), S_OK);
  // Both events arrive during SpeakText itself, with no tick.
  EXPECT_EQ(events.starts, 2);
  EXPECT_EQ(events.ends, 2);
}

// The library lacks PuhuEx, so the engine sends the text through Puhu with three arguments;
// calls[2] follows PreInitialize and Alusta.
TEST_F(MikropuheTest, LibraryWithoutPuhuExIsDrivenThroughPuhu) {
  ManualTimers timers;
  {
    CMikropuheNT engine(nullptr, &timers, MPWINNT_STANDIN_NO_PUHUEX);
    ASSERT_EQ(engine.Init(), S_OK);
    engine.PitchSet(12);
    ASSERT_EQ(engine.SpeakText(u"teksti", true), S_OK);
  }
  const std::vector<std::string> calls = Calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[2], "Puhu(\" -SVT0 -KOR0 -NOP0 teksti\", 0, 1463)");
}

// The program log is sent to a temporary file and restored right after Init, so later tests log
// where they did before.
TEST_F(MikropuheTest, LibraryWithoutPuhuukoIsRefusedWithTheLogText) {
  const std::string logFile = ::testing::TempDir() + "mpnt_log.txt";
  std::remove(logFile.c_str());
  const std::string previousLog = LogFilePath();
  SetLogFilePath(logFile);
  CMikropuheNT engine(nullptr, nullptr, MPWINNT_STANDIN_NO_PUHUUKO);
  EXPECT_EQ(engine.Init(), E_FAIL);
  SetLogFilePath(previousLog);
  std::ifstream in(logFile);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("CMPNT:init, not all of the functions were loaded!"), std::string::npos) << log;
  EXPECT_TRUE(Calls().empty());  // nothing of the half library was called
  std::string name;
  // A failed Init leaves the engine closed.
  EXPECT_LT(engine.GetName(name), 0);
}

TEST_F(MikropuheTest, MpntKindFallsBackToTheLibraryWhenNoServiceAnswers) {
  // The test's environment names a speech service socket that does not exist.
  ASSERT_NE(std::getenv("SPEECHD_ADDRESS"), nullptr);
  CSynteHandler handler;
  // The handler reports the Mpnt kind at creation; Init2, finding no service, switches it to the
  // library engine and leaves Mikropuhe mode off.
  ASSERT_EQ(handler.DoCommand(CSynteHandler::kCmdCreateMpnt), S_OK);
  EXPECT_EQ(handler.EngineKind(), kSynteMpnt);
  ASSERT_EQ(handler.Init2(std::string()), S_OK);
  EXPECT_EQ(handler.EngineKind(), kSynteMikropuheLibrary);
  EXPECT_FALSE(MikropuheModeActive());
  handler.SpeedSet(12);
  handler.PitchSet(12);
  ASSERT_TRUE(handler.Speak(u"Hyvää huomenta", 100, false, nullptr, 0));
  // Polled start and end move the dispatcher on by themselves.
  ASSERT_TRUE(test::WaitFor([&] { return !handler.IsSpeaking(); }));
  // A 5 s utterance is still speaking when Stop comes; waiting for its PuhuEx in the log makes
  // sure the library has the text before stopping.
  setenv("MPWINNT_STANDIN_MS", "5000", 1);
  ASSERT_TRUE(handler.Speak(u"Toinen lause", 100, false, nullptr, 0));
  ASSERT_TRUE(test::WaitFor([&] {
    for (const std::string& c : Calls()) {
      if (c.find("Toinen") != std::string::npos) return true;
    }
    return false;
  }));
  handler.Stop(0);
  ASSERT_TRUE(test::WaitFor([&] { return !handler.IsSpeaking(); }));
  handler.Release();
  // Release closes the library, which ends the log with FreeAll after the two Keskeyta calls.
  EXPECT_EQ(Calls(), (std::vector<std::string>{
                         "PreInitialize(5)", "Alusta(0)",
                         "PuhuEx(\" -SVT0 -KOR0 -NOP0 Hyv\xE4\xE4 huomenta\", 0, 1463, 4)",
                         "PuhuEx(\" -SVT0 -KOR0 -NOP0 Toinen lause\", 0, 1463, 4)", "Keskeyta()",
                         "Keskeyta()", "FreeAll()"}));
}

// A library that takes the text and never begins speaking it is given up within the time limit.
TEST_F(MikropuheTest, DispatcherGivesUpALibraryThatNeverBeginsSpeaking) {
  // The watchdog turns a hang into a failure after 30 s.
  test::HangWatchdog watchdog(std::chrono::seconds(30), "a library that never speaks");
  CSynteHandler handler;
  std::atomic<int> givenUp{0};
  // The listener counts each time the dispatcher gives the engine up; exactly one is expected.
  handler.SetEngineFailureListener([&] { ++givenUp; });
  ASSERT_EQ(handler.DoCommand(CSynteHandler::kCmdCreateMpnt), S_OK);
  ASSERT_EQ(handler.Init2(std::string()), S_OK);
  ASSERT_EQ(handler.EngineKind(), kSynteMikropuheLibrary);
  setenv("MPWINNT_STANDIN_MS", "0", 1);
  ASSERT_TRUE(handler.Speak(u"Hiljaista", 100, false, nullptr, 0));
  ASSERT_TRUE(test::WaitFor([&] { return givenUp == 1; }));
  // After giving up, the handler has no engine loaded and refuses further speech.
  EXPECT_FALSE(handler.IsLoaded());
  EXPECT_FALSE(handler.IsSpeaking());
  EXPECT_FALSE(handler.Speak(u"Hiljaista taas", 100, false, nullptr, 0));
}

TEST_F(MikropuheTest, CommandLineSpeaksKindMpntThroughTheLibrary) {
  std::string voices;
  ASSERT_EQ(test::RunCli({"voices"}, ::testing::TempDir() + "cli_out.txt", &voices), 0);
  // Without a speech service the voice list names the library for MPNT and has no SAPI4 entry.
  EXPECT_NE(voices.find("\nMPNT\tMikropuhe 32-bittinen\n"), std::string::npos) << voices;
  EXPECT_EQ(voices.find("SAPI4\t"), std::string::npos);  // no speech service here
  // Clearing the log makes calls[2] the PuhuEx of the say command; speed 14 is two above the
  // default, so -NOP2.
  std::remove(m_log.c_str());
  ASSERT_EQ(test::RunCli({"say", "--engine", "MPNT", "--speed", "14", "Hyvää yötä"},
                         ::testing::TempDir() + "cli_out.txt"),
            0);
  const std::vector<std::string> calls = Calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[2], "PuhuEx(\" -SVT0 -KOR0 -NOP2 Hyv\xE4\xE4 y\xF6t\xE4\", 0, 1463, 4)");
}

// Without a service Init, Init2 and SpeakText fail with E_FAIL, while the defaults, ranges and
// backslash tags still answer.
TEST(SapiSynteWithoutService, InitFailsAndTheNumbersStand) {
  ASSERT_NE(std::getenv("SPEECHD_ADDRESS"), nullptr);
  CSapiSynte engine(nullptr, false);
  EXPECT_EQ(engine.Init2("Finnish"), E_FAIL);
  EXPECT_EQ(engine.Init(), E_FAIL);
  EXPECT_EQ(engine.GetDefaultSpeed(), 220);
  EXPECT_EQ(engine.GetDefaultPitch(), 90);
  std::int32_t range = 0;
  engine.GetSpeedRange(range);
  EXPECT_EQ(range, MakeRange(100, 300));
  engine.GetPitchRange(range);
  EXPECT_EQ(range, MakeRange(1, 300));
  std::u16string tag;
  engine.GetPauseTag(tag, 450);
  EXPECT_EQ(tag, u"\\pau=450\\");
  engine.GetSpeedTag(tag, 180);
  EXPECT_EQ(tag, u"\\spd=180\\");
  EXPECT_EQ(engine.SpeakText(u"teksti", false), E_FAIL);
}

TEST(SapiSynteScale, DefaultsLandOnTheServicesNeutral) {
  struct Case {
    int speed, rate;
  };
  // Speed maps piecewise onto the service rate: 100 to 220 covers -100 to 0 (160 gives -50), 220
  // to 300 covers 0 to 100 (260 gives 50); 50 and 500 clamp to the ends.
  for (const Case& c : {Case{100, -100}, Case{160, -50}, Case{220, 0}, Case{260, 50}, Case{300, 100},
                        Case{50, -100}, Case{500, 100}}) {
    EXPECT_EQ(ServiceRateFromSpeed(c.speed), c.rate) << c.speed;
  }
  // Pitch likewise: 1 gives -100, 90 gives 0, 195 gives 50, 300 and above give 100.
  for (const Case& c : {Case{1, -100}, Case{90, 0}, Case{195, 50}, Case{300, 100}, Case{400, 100}}) {
    EXPECT_EQ(ServicePitchFromPitch(c.speed), c.rate) << c.speed;
  }
  // Every speed in steps of 10 survives the way there and back.
  for (int speed = 100; speed <= 300; speed += 10) {
    EXPECT_EQ(SpeedFromServiceRate(ServiceRateFromSpeed(speed)), speed);
  }
}

TEST(ServiceText, PlainTextIsEscapedAndEveryWordMarked) {
  // <, >, & and the double quote are escaped, and each word gets a numbered mark before it; the
  // dash and the exclamation mark get none.
  const ServiceText t = BuildServiceSsml(u"Kello <5> & \"yö\" – 😀!", false);
  EXPECT_EQ(t.ssml,
            "<speak><mark name=\"0\"/>Kello &lt;<mark name=\"1\"/>5&gt; &amp; &quot;<mark "
            "name=\"2\"/>yö&quot; – <mark name=\"3\"/>😀!</speak>");
  // Mark spans count UTF-16 units of the source: the emoji is a surrogate pair, so its span is 19
  // to 21.
  EXPECT_EQ(t.marks, (std::vector<TextSpan>{{0, 5}, {7, 8}, {13, 15}, {19, 21}}));
}

TEST(ServiceText, RawTagsBecomeServiceElements) {
  struct Case {
    const char16_t* in;
    const char* ssml;
  };
  for (const Case& c : {
           Case{u"a\\pau=300\\b", "<speak><mark name=\"0\"/>a<break time=\"300ms\"/><mark name=\"1\"/>b</speak>"},
           Case{u"\\spd=300\\nopea", "<speak><prosody rate=\"200%\"><mark name=\"0\"/>nopea</prosody></speak>"},
           Case{u"\\spd=100\\", "<speak><prosody rate=\"50%\"></prosody></speak>"},
           // Anything else is spoken as it stands.
           Case{u"\\pau=x\\ \\foo=1\\",
                "<speak>\\<mark name=\"0\"/>pau=x\\ \\<mark name=\"1\"/>foo=1\\</speak>"},
       }) {
    // The input is printed as UTF-8 so a failure names the case.
    EXPECT_EQ(BuildServiceSsml(c.in, true).ssml, c.ssml) << Utf16ToUtf8(c.in);
  }
  // Without the raw flag a tag is ordinary text.
  EXPECT_EQ(BuildServiceSsml(u"\\pau=300\\", false).ssml,
            "<speak>\\<mark name=\"0\"/>pau=300\\</speak>");
}

}  // namespace
}  // namespace rv
