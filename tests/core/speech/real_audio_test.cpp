// Sound leaving the program through a real sound server: a private PulseAudio with a null sink
// whose monitor is recorded, and a private Speech Dispatcher speaking into it. Both are started
// once for this binary and stopped at its end.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/reading/dispatcher_reading_speech.h"
#include "core/reading/memory_text_control.h"
#include "core/reading/reading_controller.h"
#include "core/reading/reading_session.h"
#include "core/reading/reading_fakes.h"
#include "core/speech/audio_output.h"
#include "core/speech/espeak_runner.h"
#include "core/speech/private_sound_servers.h"
#include "core/speech/run_cli.h"
#include "core/speech/sapi5_synte.h"
#include "core/speech/sapi_synte.h"
#include "core/speech/speech_audio_test_support.h"
#include "core/speech/speech_functions.h"
#include "core/speech/speech_test_support.h"
#include "core/speech/synte_handler.h"

namespace rv {
namespace {

// Shared by every test in this binary; the environment creates it before the first test and
// deletes it after the last.
test::PrivateSoundServers* g_servers = nullptr;
std::string g_serverError;

class SoundServersEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    g_servers = new test::PrivateSoundServers;
    // On a failed start the servers are stopped and the reason kept; SpeechAddress stays empty
    // because it is set only once both servers are up.
    if (!g_servers->Start(g_serverError)) g_servers->Stop();
  }
  void TearDown() override {
    delete g_servers;
    g_servers = nullptr;
  }
};
// GoogleTest takes ownership of the environment; the variable exists only so registration runs
// during static initialisation.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SoundServersEnvironment);

class RealAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test fails with the start-up reason when the servers are not up.
    ASSERT_TRUE(g_servers && !g_servers->SpeechAddress().empty()) << g_serverError;
  }
  // Removes any earlier file at the path, so a stale recording cannot satisfy a test.
  std::string TempPath(const std::string& name) {
    const std::string path = ::testing::TempDir() + name;
    std::remove(path.c_str());
    return path;
  }
};

// Records the start and end of utterances and the words heard.
class EventLog : public ISynteEvent {
 public:
  void OnSpeechEvent(bool ended) override { (ended ? ends : starts)++; }
  // The lock guards words between OnWordEvent and Words(), which returns a copy.
  void OnWordEvent(int start, int end) override {
    std::lock_guard<std::mutex> g(lock);
    words.push_back({start, end});
  }
  std::vector<TextSpan> Words() {
    std::lock_guard<std::mutex> g(lock);
    return words;
  }
  std::atomic<int> starts{0};
  std::atomic<int> ends{0};
  std::mutex lock;
  std::vector<TextSpan> words;
};

// Polls every 5 ms for up to 20 s; false means the condition never held.
bool WaitLong(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// ReadWavOrEmpty gives no samples for an unreadable file, so no voice is found.
test::VoiceSpan VoiceIn(const std::string& wavPath) {
  return test::FindVoice(test::EnvelopeOf(test::ReadWavOrEmpty(wavPath)));
}

const std::u16string kSentence = u"Hyvää huomenta, tänään sataa lunta.";

TEST_F(RealAudioTest, PulseOutputPlaysTheWholeSentenceAndKeepsItsFirstWord) {
  const std::string render = TempPath("render.wav");
  const std::string recorded = TempPath("recorded.wav");
  {
    // The same sentence is first rendered straight to a file as the reference for length and
    // onset.
    auto output = AudioOutput::Create("file-fast:" + render, EspeakSampleRate());
    CSapi5Synte engine(nullptr, output.get());
    ASSERT_EQ(engine.Init(), S_OK);
    engine.SpeakText(kSentence, false);
    output->WaitIdle();
  }
  {
    test::PrivateSoundServers::Recording recording(*g_servers, recorded);
    auto output = AudioOutput::Create("pulse", EspeakSampleRate());
    CSapi5Synte engine(nullptr, output.get());
    ASSERT_EQ(engine.Init(), S_OK);
    engine.SpeakText(kSentence, false);
    output->WaitIdle();
    EXPECT_EQ(output->KindName(), "pulse");
    // Gives the sound server time to play out the last audio before parec is stopped.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    recording.Finish();
  }
  const test::Envelope renderEnvelope = test::EnvelopeOf(test::ReadWavOrEmpty(render));
  const test::Envelope recordedEnvelope = test::EnvelopeOf(test::ReadWavOrEmpty(recorded));
  const test::VoiceSpan renderVoice = test::FindVoice(renderEnvelope);
  const test::VoiceSpan recordedVoice = test::FindVoice(recordedEnvelope);
  ASSERT_TRUE(renderVoice.found);
  ASSERT_TRUE(recordedVoice.found) << "nothing was heard through the sound server";
  // The recorded voice must last within 10% of the rendered one.
  EXPECT_NEAR(recordedVoice.Seconds(), renderVoice.Seconds(), renderVoice.Seconds() * 0.10);
  // The render's first sample lies at `lag` in the recording; the voice must begin there as
  // early as it does in the render, or its first word was cut.
  const int lag = test::BestLag(recordedEnvelope, renderEnvelope);
  // Example: a render voice at frame 10 and a lag of 40 put the expected onset at frame 50; an
  // onset at 53 is a 3-frame shift, converted to seconds before the 30 ms check.
  const double onsetShift = (recordedVoice.first - (lag + renderVoice.first)) * test::Envelope::kFrameSeconds;
  EXPECT_LE(std::abs(onsetShift), 0.030) << "lag " << lag << " frames";
}

TEST_F(RealAudioTest, ServiceEngineNumbersSpeechAndWords) {
  EventLog events;
  CSapiSynte engine(&events, false);
  ASSERT_EQ(engine.Init2("Finnish"), S_OK);
  EXPECT_FALSE(MikropuheModeActive());
  std::string name;
  EXPECT_EQ(engine.GetName(name), S_OK);
  EXPECT_EQ(name, "Finnish");
  struct SpeedCase {
    int set, speed;
  };
  // SpeedSet clamps into 100 to 300: 500 gives 300, 50 gives 100.
  for (const SpeedCase& c : {SpeedCase{500, 300}, SpeedCase{50, 100}, SpeedCase{220, 220}, SpeedCase{180, 180}}) {
    EXPECT_EQ(engine.SpeedSet(c.set), S_OK);
    int speed = 0;
    EXPECT_EQ(engine.SpeedGet(speed), S_OK);
    EXPECT_EQ(speed, c.speed) << c.set;
  }
  engine.SpeedSet(295);
  // From 295, Inc stops at the top of 300; Dec then gives 290, a step of 10.
  engine.Inc();
  int speed = 0;
  engine.SpeedGet(speed);
  EXPECT_EQ(speed, 300);
  engine.Dec();
  engine.SpeedGet(speed);
  EXPECT_EQ(speed, 290);
  engine.SpeedSet(220);
  EXPECT_EQ(engine.PitchSet(400), S_OK);  // stored as it is, the service held at its top
  int pitch = 0;
  engine.PitchGet(pitch);
  EXPECT_EQ(pitch, 400);
  engine.PitchSet(90);

  const std::string recorded = TempPath("service.wav");
  test::PrivateSoundServers::Recording recording(*g_servers, recorded);
  const std::u16string plain = u"Hyvää päivää, ystävä.";
  ASSERT_EQ(engine.SpeakText(plain, false), S_OK);
  ASSERT_TRUE(WaitLong([&] { return events.ends == 1; }));
  EXPECT_EQ(events.starts, 1);
  // Word spans index the source text: "Hyvää" 0 to 5, "päivää" 6 to 12, "ystävä" 14 to 20.
  EXPECT_EQ(events.Words(), (std::vector<TextSpan>{{0, 5}, {6, 12}, {14, 20}}));
  ASSERT_EQ(engine.SpeakText(u"Yksi\\pau=400\\kaksi", true), S_OK);
  ASSERT_TRUE(WaitLong([&] { return events.ends == 2; }));
  EXPECT_EQ(events.starts, 2);
  // Stopping cancels: the utterance still ends.
  ASSERT_EQ(engine.SpeakText(u"Tämä lause keskeytetään kesken.", false), S_OK);
  // Waiting for the third start makes Stop cut an utterance that is really speaking.
  ASSERT_TRUE(WaitLong([&] { return events.starts == 3; }));
  engine.Stop(0);
  ASSERT_TRUE(WaitLong([&] { return events.ends == 3; }));
  int speaking = 1;
  engine.IsSpeaking(speaking);
  EXPECT_EQ(speaking, 0);
  recording.Finish();
  EXPECT_GT(VoiceIn(recorded).Seconds(), 1.0);
}

TEST_F(RealAudioTest, MpntKindOpensTheServiceOnItsDefaultVoice) {
  CSynteHandler handler;
  ASSERT_EQ(handler.DoCommand(CSynteHandler::kCmdCreateMpnt), S_OK);
  ASSERT_EQ(handler.Init2("Finnish"), S_OK);  // the name does not matter in this mode
  // With a service answering, the Mpnt kind stays as it is, Mikropuhe mode is on and the speed
  // range is the service's 100 to 300.
  EXPECT_EQ(handler.EngineKind(), kSynteMpnt);
  EXPECT_TRUE(MikropuheModeActive());
  std::int32_t range = 0;
  handler.GetSpeedRange(range);
  EXPECT_EQ(range, MakeRange(100, 300));
  ASSERT_TRUE(handler.Speak(u"Mikropuhe.", 100, false, nullptr, 0));
  ASSERT_TRUE(WaitLong([&] { return !handler.IsSpeaking(); }));
  handler.Release();
}

class SentenceHost : public test::FakeHost {
 public:
  explicit SentenceHost(ITextControl& control) : m_control(control) {}
  // Collects the text selected at each sentence; an empty selection adds nothing.
  void OnSentenceSelected() override {
    CharRange r;
    m_control.GetSel(r.start, r.end);
    if (r.end > r.start) sentences.push_back(m_control.GetTextRange(r.start, r.end));
  }
  std::vector<std::u16string> sentences;

 private:
  ITextControl& m_control;
};

TEST_F(RealAudioTest, ServiceEventsDriveContinuousReading) {
  test::ReadingTestEnvironment environment;
  CSynteHandler handler;
  ASSERT_EQ(handler.DoCommand(CSynteHandler::kCmdCreateSapi4), S_OK);
  ASSERT_EQ(handler.Init2("Finnish"), S_OK);
  SetSpeechDispatcher(&handler);
  CReadingSession session(DispatcherReadingSpeech());
  CMemoryTextControl control(u"Yksi. Kaksi. Kolme.");
  SentenceHost host(control);
  CReadingController reader(control, host, session);

  const std::string recorded = TempPath("reading.wav");
  test::PrivateSoundServers::Recording recording(*g_servers, recorded);
  ASSERT_TRUE(reader.StartReading());
  const bool finished = WaitLong([&] {
    // The test drives reading ticks itself inside the wait loop.
    reader.OnReadingTick();
    return !host.finished.empty();
  });
  recording.Finish();
  // Cleared before the local handler is destroyed.
  SetSpeechDispatcher(nullptr);
  ASSERT_TRUE(finished);
  EXPECT_EQ(host.sentences, (std::vector<std::u16string>{u"Yksi. ", u"Kaksi. ", u"Kolme."}));
  EXPECT_EQ(host.finished, std::vector<int>{1});
  EXPECT_GT(VoiceIn(recorded).Seconds(), 1.0);
}

int RunCli(const std::vector<std::string>& args, std::string* out = nullptr) {
  return test::RunCli(args, ::testing::TempDir() + "cli_out.txt", out);
}

TEST_F(RealAudioTest, CommandLineListsAndUsesEveryKind) {
  std::string voices;
  ASSERT_EQ(RunCli({"voices"}, &voices), 0);
  // With the service up, MPNT lists espeak-ng instead of the library name.
  EXPECT_NE(voices.find("SAPI5\tFinnish\n"), std::string::npos);
  EXPECT_NE(voices.find("SAPI4\tFinnish\n"), std::string::npos);
  EXPECT_NE(voices.find("\nMPNT\tespeak-ng\n"), std::string::npos);
  for (const std::string& line : {std::string("SAPI4\tFinnish+Adam\n")}) {
    EXPECT_NE(voices.find(line), std::string::npos) << line;
  }
  const std::string recorded = TempPath("cli.wav");
  setenv("RAVIKA_AUDIO", "pulse", 1);  // the tool's espeak-ng voice into the sound server too
  test::PrivateSoundServers::Recording recording(*g_servers, recorded);
  for (const char* kind : {"SAPI5", "SAPI4", "MPNT"}) {
    EXPECT_EQ(RunCli({"say", "--engine", kind, "Hei."}), 0) << kind;
  }
  // An unknown engine kind makes the command fail with a non-zero exit.
  EXPECT_NE(RunCli({"say", "--engine", "SAPI3", "Hei."}), 0);
  recording.Finish();
  EXPECT_GT(VoiceIn(recorded).Seconds(), 0.5);
}

}  // namespace
}  // namespace rv
