// The espeak-ng engine: its numbers, tags and voice choice, and real Finnish speech rendered
// through the dispatcher into a WAV file.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>

#include "core/base/paths.h"
#include "core/speech/audio_output.h"
#include "core/speech/espeak_runner.h"
#include "core/speech/sapi5_synte.h"
#include "core/speech/speech_audio_test_support.h"
#include "core/speech/speech_functions.h"
#include "core/speech/synte_handler.h"
#include "core/speech/voice_lists.h"

extern char** environ;

namespace rv {
namespace {

// The counters are atomic because the tests read them while speech is running, and one test polls
// `starts` in a loop until the start event arrives.
class CountingEvents : public ISynteEvent {
 public:
  void OnSpeechEvent(bool ended) override { (ended ? ends : starts)++; }
  std::atomic<int> starts{0};
  std::atomic<int> ends{0};
};

// Any earlier file of the same name is removed so a stale WAV cannot make a length or loudness
// check pass.
std::string TempPath(const std::string& name) {
  const std::string path = ::testing::TempDir() + name;
  std::remove(path.c_str());
  return path;
}

constexpr const char16_t* kSentence =
    u"Hyvää huomenta. Tämä on Ravikan puhetesti, joka luetaan suomeksi ääneen.";

TEST(Sapi5Synte, PitchIsClampedAndBecomesTheLeadingElement) {
  CSapi5Synte engine(nullptr);
  struct Case {
    int in, pitch;
    const char* tag;
  };
  // Each case holds the input, the clamped pitch and the tag. Inputs clamp to 10..30 (35 becomes
  // 30, 5 becomes 10), and each step from 20 is 4%: 22 gives +8% and 30 gives +40%.
  for (const Case& c : {Case{20, 20, "<prosody pitch=\"+0%\">"}, Case{35, 30, "<prosody pitch=\"+40%\">"},
                        Case{5, 10, "<prosody pitch=\"-40%\">"}, Case{22, 22, "<prosody pitch=\"+8%\">"}}) {
    EXPECT_EQ(engine.PitchSet(c.in), S_OK);
    int pitch = 0;
    engine.PitchGet(pitch);
    EXPECT_EQ(pitch, c.pitch) << c.in;
    EXPECT_EQ(engine.PitchTag(), c.tag) << c.in;
  }
  engine.PitchSet(20);
  // With `false` the text is escaped for SSML. With `true` it is taken as markup and kept as
  // written; both are wrapped in speak and the pitch element.
  EXPECT_EQ(engine.BuildSsml(u"a < b & c > d", false),
            "<speak><prosody pitch=\"+0%\">a &lt; b &amp; c &gt; d</prosody></speak>");
  EXPECT_EQ(engine.BuildSsml(u"a<break/>b &amp;", true),
            "<speak><prosody pitch=\"+0%\">a<break/>b &amp;</prosody></speak>");
}

TEST(Sapi5Synte, NumbersAndTagsWithoutAVoice) {
  CountingEvents events;
  CSapi5Synte engine(&events);
  // Before Init the defaults and the 10..30 ranges are still reported, but SpeedGet and GetName
  // fail because no voice is open.
  EXPECT_EQ(engine.GetDefaultSpeed(), 20);
  EXPECT_EQ(engine.GetDefaultPitch(), 20);
  std::int32_t range = 0;
  engine.GetSpeedRange(range);
  EXPECT_EQ(range, MakeRange(10, 30));
  engine.GetPitchRange(range);
  EXPECT_EQ(range, MakeRange(10, 30));
  std::u16string tag = u"x";
  // The pause tag is a newline whatever the length, and the speed tag is empty.
  engine.GetPauseTag(tag, 700);
  EXPECT_EQ(tag, u"\n");
  engine.GetSpeedTag(tag, 25);
  EXPECT_EQ(tag, u"");
  int value = 0;
  std::string name;
  EXPECT_LT(engine.SpeedGet(value), 0);
  EXPECT_LT(engine.GetName(name), 0);
  EXPECT_EQ(engine.SpeedSet(25), S_OK);
  engine.Stop(0);
  // Nothing to hear, but the utterance still begins and ends.
  EXPECT_EQ(engine.SpeakText(u"ei ääntä", false), S_OK);
  EXPECT_EQ(events.starts, 1);
  EXPECT_EQ(events.ends, 1);
}

TEST(Sapi5Synte, SpeedStepsStopAtTheEndsAndBadRatesAreKept) {
  auto out = AudioOutput::Create("null");
  CSapi5Synte engine(nullptr, out.get());
  ASSERT_EQ(engine.Init(), S_OK);
  int speed = 0;
  // Steps hold at the ends: Inc at 30 stays 30, and Dec at 10 stays 10.
  engine.SpeedSet(30);
  engine.Inc();
  engine.SpeedGet(speed);
  EXPECT_EQ(speed, 30);
  engine.SpeedSet(10);
  engine.Dec();
  engine.SpeedGet(speed);
  EXPECT_EQ(speed, 10);
  engine.Inc();
  engine.SpeedGet(speed);
  EXPECT_EQ(speed, 11);
  // A rate outside the engine's scale is refused; the program's own number still follows.
  EXPECT_EQ(engine.SpeedSet(45), S_OK);
  engine.SpeedGet(speed);
  EXPECT_EQ(speed, 11);
  // The next step goes on from that number, held at the scale's end.
  engine.Inc();
  engine.SpeedGet(speed);
  EXPECT_EQ(speed, 30);
  // The rate is not linear: 20 gives 175 words per minute, ten steps down halves it (87.5 rounds
  // to 88), and ten steps up doubles it to 350.
  EXPECT_EQ(CSapi5Synte::WordsPerMinute(20), 175);
  EXPECT_EQ(CSapi5Synte::WordsPerMinute(10), 88);
  EXPECT_EQ(CSapi5Synte::WordsPerMinute(30), 350);
}

TEST(Sapi5Synte, VoiceChoice) {
  // This test needs espeak-ng installed and fails, not skips, without it.
  ASSERT_TRUE(EspeakAvailable());
  const std::vector<std::string> voices = Sapi5VoiceNames();
  ASSERT_NE(std::find(voices.begin(), voices.end(), "Finnish"), voices.end());
  struct Case {
    std::string asked, got;
  };
  // An empty or unknown name falls back to Finnish, and matching ignores case, so "sWEDISH" opens
  // "Swedish".
  for (const Case& c : {Case{"", "Finnish"}, Case{"Ei tällaista ääntä", "Finnish"},
                        Case{"sWEDISH", "Swedish"}, Case{"Finnish", "Finnish"}}) {
    CSapi5Synte engine(nullptr);
    ASSERT_EQ(engine.Init2(c.asked), S_OK) << c.asked;
    std::string name;
    EXPECT_EQ(engine.GetName(name), S_OK);
    EXPECT_EQ(name, c.got) << c.asked;
  }
}

class RealSpeech : public ::testing::Test {
 protected:
  // Speaks through a dispatcher whose engine writes into `path`; returns what was written.
  test::WavSummary SpeakToFile(const std::string& path, int speed, const std::u16string& text) {
    {
      // The block ends before the file is read, so the dispatcher and then the output are
      // destroyed first and the WAV is complete on disk. `out` is declared first, so `raw` stays
      // valid for every engine the factory makes.
      auto out = AudioOutput::Create("file-fast:" + path);
      AudioOutput* raw = out.get();
      CSynteHandler dispatcher;
      dispatcher.SetEngineFactory(kSynteSapi5, [raw](ISynteEvent* events) {
        return std::make_unique<CSapi5Synte>(events, raw);
      });
      EXPECT_EQ(dispatcher.DoCommand(CSynteHandler::kCmdCreateSapi5), S_OK);
      EXPECT_EQ(dispatcher.Init2("Finnish"), S_OK);
      dispatcher.SpeedSet(speed);
      EXPECT_TRUE(dispatcher.Speak(text, kPriorityNormal, false, nullptr, 0));
      // Polls every 5 ms for up to 20 s; a dispatcher still speaking after that is recorded as a
      // failure below.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (dispatcher.IsSpeaking() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      EXPECT_FALSE(dispatcher.IsSpeaking());
    }
    return test::SummariseWav(path);
  }
};

TEST_F(RealSpeech, FinnishSentenceIsAudibleAndOfPlausibleLength) {
  const test::WavSummary normal = SpeakToFile(TempPath("normal.wav"), 20, kSentence);
  ASSERT_TRUE(normal.ok);
  EXPECT_GT(normal.seconds, 2.5);
  EXPECT_LT(normal.seconds, 12.0);
  EXPECT_GT(normal.rms, 500.0) << "speech, not silence";
  const test::WavSummary fast = SpeakToFile(TempPath("fast.wav"), 30, kSentence);
  const test::WavSummary slow = SpeakToFile(TempPath("slow.wav"), 10, kSentence);
  // Speed 30 must give under 0.8 times the normal length and speed 10 over 1.3 times, well inside
  // the doubling and halving of the words-per-minute scale.
  EXPECT_LT(fast.seconds, normal.seconds * 0.8);
  EXPECT_GT(slow.seconds, normal.seconds * 1.3);
}

TEST_F(RealSpeech, StopCutsAnUtteranceAndItsEndStillArrives) {
  auto out = AudioOutput::Create("null");
  CountingEvents events;
  CSapi5Synte engine(&events, out.get());
  ASSERT_EQ(engine.Init(), S_OK);
  ASSERT_EQ(engine.SpeakText(kSentence, false), S_OK);
  while (events.starts == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(engine.IsSpeaking());
  engine.Stop(0);
  // The end event has already arrived when Stop returns, so the count is checked without waiting.
  EXPECT_EQ(events.ends, 1);
  EXPECT_FALSE(engine.IsSpeaking());
  // Less than one second of samples reached the null output, which shows the sentence was cut
  // short.
  EXPECT_LT(out->SamplesPlayed(), static_cast<std::uint64_t>(out->SampleRate()));
}

TEST_F(RealSpeech, CommandLineToolWritesTheSpokenAudio) {
  const std::string tool = ProgramFolder() + "ravika-cli";
  if (!FileExists(tool)) GTEST_SKIP() << "ravika-cli is not built";
  const std::string path = TempPath("cli.wav");
  // The text mixes a number, €, % and a smiley, so symbol names go through the tool's own path
  // too.
  std::vector<std::string> args = {tool, "say", "--speed", "22", "--wav", path,
                                   "Uutisia maailmalta: 5 € ja 10 % :-)"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // No file actions are given, so the tool's printed output goes to this test's own standard
  // output.
  ASSERT_EQ(posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const test::WavSummary wav = test::SummariseWav(path);
  ASSERT_TRUE(wav.ok);
  EXPECT_GT(wav.seconds, 1.5);
  EXPECT_LT(wav.seconds, 10.0);
  EXPECT_GT(wav.rms, 500.0);
}

}  // namespace
}  // namespace rv
