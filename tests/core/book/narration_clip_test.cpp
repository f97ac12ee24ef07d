// Decoding a narrator's clips: the range between clipBegin and clipEnd of a WAV and an MP3 file
// at the output's rate, a tempo that changes the length and keeps the pitch, and the formats
// and faults that leave a fragment to speech.
#include "core/book/narration_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/book/narration_test_support.h"

namespace rv {
namespace {

// Output sample rate for every decode. Lengths are converted to seconds by dividing sample counts
// by it.
constexpr int kRate = 22050;

// The result stays between 50 and 300 and lies on a multiple of ten. An off-grid tempo is rounded
// to the nearest ten with halves going up, so 104 gives 100 and 105 gives 110. 100 with -9 steps
// would be 10 and is clamped to 50, and 0 also becomes 50.
TEST(NarrationTempoTest, StepsOfTenPercentBetweenFiftyAndThreeHundred) {
  struct Case {
    int tempo;
    int steps;
    int expected;
  } cases[] = {
      {100, 1, 110}, {100, -1, 90}, {290, 1, 300}, {300, 1, 300}, {60, -1, 50},
      {50, -1, 50},  {100, -9, 50}, {104, 0, 100}, {105, 0, 110}, {1000, 0, 300}, {0, 0, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepNarrationTempo(c.tempo, c.steps), c.expected) << c.tempo << " " << c.steps;
  }
}

// One range to decode. An end of -1 means the end of the file. For example, 1.25 to -1 in a
// two-second file gives 0.75 s.
struct RangeCase {
  const char* file;
  double begin;
  double end;
  double seconds;    // length expected at tempo 100
  double frequency;  // the tone of the range
};

TEST(NarrationClipTest, DecodesTheRangeOfAWavAndAnMp3AtTheOutputRate) {
  const RangeCase cases[] = {
      {"aani1.wav", 0, 1, 1.0, 400},   {"aani1.wav", 1, 2, 1.0, 800},  {"aani1.wav", 1.25, -1, 0.75, 800},
      {"aani2.mp3", 0, 1, 1.0, 500},   {"aani2.mp3", 1, 2, 1.0, 1000}, {"aani2.mp3", 0.5, 1, 0.5, 500},
      {"aani2.mp3", 1.5, -1, 0.5, 1000},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.begin) + "-" + std::to_string(c.end));
    const std::string bytes = test::FileBytes(test::BookFixture(std::string("daisy-aani/") + c.file));
    ASSERT_FALSE(bytes.empty());
    std::vector<std::int16_t> samples;
    std::string error;
    ASSERT_EQ(DecodeClip(bytes, c.file, c.begin, c.end, 100, kRate, samples, error), ClipStatus::Ok) << error;
    // A tolerance of 0.03 s is about 661 samples at 22050 Hz.
    EXPECT_NEAR(static_cast<double>(samples.size()) / kRate, c.seconds, 0.03);
    EXPECT_NEAR(test::ToneFrequency(samples, kRate), c.frequency, c.frequency * 0.03);
  }
}

// An end far past the recording is clamped to the end of the file. Starting at 1.5 s in the
// two-second MP3 gives 0.5 s.
TEST(NarrationClipTest, AnEndPastAnyRecordingPlaysToTheEndOfTheFile) {
  const std::string bytes = test::FileBytes(test::BookFixture("daisy-aani/aani2.mp3"));
  std::vector<std::int16_t> samples;
  std::string error;
  ASSERT_EQ(DecodeClip(bytes, "aani2.mp3", 1.5, 1e30, 100, kRate, samples, error), ClipStatus::Ok) << error;
  EXPECT_NEAR(static_cast<double>(samples.size()) / kRate, 0.5, 0.03);
}

TEST(NarrationClipTest, TempoChangesTheLengthButNotThePitch) {
  for (const char* file : {"aani1.wav", "aani2.mp3"}) {
    const std::string bytes = test::FileBytes(test::BookFixture(std::string("daisy-aani/") + file));
    std::vector<std::int16_t> normal;
    std::string error;
    ASSERT_EQ(DecodeClip(bytes, file, 0, 1, 100, kRate, normal, error), ClipStatus::Ok) << error;
    const double pitch = test::ToneFrequency(normal, kRate);
    for (int tempo : {50, 70, 150, 200, 300}) {
      SCOPED_TRACE(std::string(file) + " at " + std::to_string(tempo) + " %");
      std::vector<std::int16_t> changed;
      ASSERT_EQ(DecodeClip(bytes, file, 0, 1, tempo, kRate, changed, error), ClipStatus::Ok) << error;
      // At tempo 200, one second (22050 samples at tempo 100) should shrink to 11025 samples. The
      // tolerance adds 0.02 s (441 samples) to 5 % of the expected length.
      const double expected = static_cast<double>(normal.size()) * 100 / tempo;
      EXPECT_NEAR(static_cast<double>(changed.size()), expected, expected * 0.05 + 0.02 * kRate);
      EXPECT_NEAR(test::ToneFrequency(changed, kRate), pitch, pitch * 0.05);
    }
  }
}

// CClipDecoder streams a clip in pieces and shares ownership of the bytes it is given. Read
// returns 0 at the end, which ends the loop. The tempo is switched once 11025 samples (half a
// second) have been read, so the total should be 0.5 + 1.5 / 2 = 1.25 s.
TEST(NarrationClipTest, TheTempoMayChangeWhileAClipIsRead) {
  const std::string bytes = test::FileBytes(test::BookFixture("daisy-aani/aani1.wav"));
  CClipDecoder decoder(kRate);
  std::string error;
  ASSERT_EQ(decoder.Open(std::make_shared<const std::string>(bytes), "aani1.wav", 0, 2, error), ClipStatus::Ok);
  std::vector<std::int16_t> all;
  std::int16_t piece[512];
  bool faster = false;
  while (const size_t n = decoder.Read(piece, 512)) {
    all.insert(all.end(), piece, piece + n);
    if (!faster && all.size() >= static_cast<size_t>(kRate) / 2) {
      decoder.SetTempo(200);  // half a second heard at 100 %, the other 1.5 s at 200 %
      faster = true;
    }
  }
  EXPECT_NEAR(static_cast<double>(all.size()) / kRate, 0.5 + 1.5 / 2, 0.08);
}

// Unsupported means a format the decoder does not play, including empty input. Unreadable means a
// format it plays but cannot decode in this range: data that is damaged or cut short, or a range
// outside the file or ending before it starts. Either way, the fragment is left to speech.
TEST(NarrationClipTest, OtherFormatsAndDamagedClipsAreLeftToSpeech) {
  const std::string wav = test::FileBytes(test::BookFixture("daisy-aani/aani1.wav"));
  std::string wav24 = wav;
  wav24[34] = 24;  // bits per sample: PCM the program does not play
  struct Case {
    const char* name;
    std::string bytes;
    double begin;
    double end;
    ClipStatus expected;
  } cases[] = {
      {"aani3.ogg", test::FileBytes(test::BookFixture("daisy-aani/aani3.ogg")), 0, 1, ClipStatus::Unsupported},
      {"aani.ogg", "OggS" + std::string(100, '\0'), 0, 1, ClipStatus::Unsupported},
      {"aani.mp3", "OggS" + std::string(100, '\0'), 0, 1, ClipStatus::Unsupported},  // the bytes decide
      {"aani.flac", "fLaC" + std::string(100, '\0'), 0, 1, ClipStatus::Unsupported},
      {"aani.m4a", std::string("\0\0\0\x20", 4) + "ftypM4A " + std::string(100, '\0'), 0, 1, ClipStatus::Unsupported},
      {"aani24.wav", wav24, 0, 1, ClipStatus::Unsupported},
      {"tyhja.wav", "", 0, 1, ClipStatus::Unsupported},
      {"rikki.mp3", std::string(2000, '\0'), 0, 1, ClipStatus::Unreadable},
      {"aani1.wav", wav.substr(0, 40), 0, 1, ClipStatus::Unreadable},  // cut before its data
      {"aani1.wav", wav, 5, 6, ClipStatus::Unreadable},                 // after the file's end
      {"aani1.wav", wav, 1, 0.5, ClipStatus::Unreadable},               // ends before it begins
      {"aani1.wav", wav, 1e30, -1, ClipStatus::Unreadable},              // begins past any recording
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int16_t> samples;
    std::string error;
    EXPECT_EQ(DecodeClip(c.bytes, c.name, c.begin, c.end, 100, kRate, samples, error), c.expected);
    // Every error message, whatever the status, must name the clip's file.
    EXPECT_NE(error.find(c.name), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace rv
