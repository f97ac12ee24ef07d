// The audio output: events per utterance, flushing, pacing, WAV files in and out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "core/speech/audio_output.h"
#include "core/speech/speech_audio_test_support.h"
#include "core/speech/wav_file.h"

namespace rv {
namespace {

// Records each event as utterance * 10, plus 1 for an end and 0 for a start, so 21 is the end of
// utterance 2. The lock is needed because the flush test polls Events() while playback is still
// reporting events.
class EventLog {
 public:
  AudioOutput::Events For(int utterance) {
    return [this, utterance](bool ended) {
      std::lock_guard<std::mutex> g(m_lock);
      m_events.push_back(utterance * 10 + (ended ? 1 : 0));
    };
  }
  std::vector<int> Events() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_events;
  }

 private:
  std::mutex m_lock;
  std::vector<int> m_events;
};

// Any file left by an earlier run is removed, so append and length checks start from nothing.
std::string TempPath(const std::string& name) {
  const std::string path = ::testing::TempDir() + name;
  std::remove(path.c_str());
  return path;
}

// A square wave that changes sign every 25 samples, seconds * SampleRate samples long, written to
// the utterance in one call.
void Tone(AudioOutput& out, std::uint64_t id, double seconds) {
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * out.SampleRate()));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 25) % 2 ? 8000 : -8000;
  out.Write(id, samples.data(), samples.size());
}

// The silent second utterance still starts and ends in its place but adds no audio, so the file
// holds 0.1 + 0.1 = 0.2 s.
TEST(AudioOutput, EveryUtteranceStartsAndEndsInOrder) {
  const std::string path = TempPath("events.wav");
  auto out = AudioOutput::Create("file-fast:" + path);
  EventLog log;
  for (int u = 1; u <= 3; ++u) {
    const std::uint64_t id = out->BeginUtterance(log.For(u));
    if (u != 2) Tone(*out, id, 0.1);  // the second one is silent
    out->EndUtterance(id);
  }
  out->WaitIdle();
  EXPECT_EQ(log.Events(), (std::vector<int>{10, 11, 20, 21, 30, 31}));
  out.reset();
  const test::WavSummary wav = test::SummariseWav(path);
  ASSERT_TRUE(wav.ok);
  EXPECT_NEAR(wav.seconds, 0.2, 0.001);
}

// Speech leaves out the digital silence before its first sound; marks keep counting from the
// first sample written, and silence after the first sound is kept.
TEST(AudioOutput, LeadingSilenceIsLeftOutWhenAskedAndMarksStayOnTheirSamples) {
  struct Case {
    bool trim;
    double seconds;      // length of the file
    std::uint64_t markedFrom, markedTo;  // samples played when the mark was reached
  };
  // Untrimmed, the mark comes with the chunk that holds its sample (a chunk holds at most 40 ms).
  for (const Case& c : {Case{true, 0.15, 0, 0}, Case{false, 0.25, 2205 - 882, 2205}}) {
    const std::string path = TempPath("trimmed.wav");
    auto out = AudioOutput::Create("file-fast:" + path, 22050);
    std::vector<std::uint64_t> reached;
    const std::uint64_t id = out->BeginUtterance(nullptr, c.trim);
    // 0.1 s of zeros in two writes, then the mark's word at 0.1 s, then a tone with a zero in it.
    const std::vector<std::int16_t> zeros(1102, 0);
    const std::vector<std::int16_t> moreZeros(1103, 0);
    out->Write(id, zeros.data(), zeros.size());
    // Placed after 1102 + 1103 = 2205 zeros, so the mark refers to the first sample of the tone.
    out->AddMark(id, 2205, [&] { reached.push_back(out->SamplesPlayed()); });
    out->Write(id, moreZeros.data(), moreZeros.size());
    std::vector<std::int16_t> tone(3307, 8000);
    // This zero comes after the first sound, so trimming must keep it.
    tone[100] = 0;
    out->Write(id, tone.data(), tone.size());
    out->EndUtterance(id);
    out->WaitIdle();
    ASSERT_EQ(reached.size(), 1u) << c.trim;
    EXPECT_GE(reached[0], c.markedFrom) << c.trim;
    EXPECT_LE(reached[0], c.markedTo) << c.trim;
    out.reset();
    const test::WavSummary wav = test::SummariseWav(path);
    ASSERT_TRUE(wav.ok);
    EXPECT_NEAR(wav.seconds, c.seconds, 0.001) << c.trim;
  }
}

// The first utterance lasts 5 s and is still playing when Flush is called. Flush must report the
// start and end of both utterances before it returns, leave the output idle, and stop before one
// second of audio has played.
TEST(AudioOutput, FlushSilencesAndStillReportsEveryUtterance) {
  auto out = AudioOutput::Create("null");
  EventLog log;
  const std::uint64_t first = out->BeginUtterance(log.For(1));
  Tone(*out, first, 5.0);
  out->EndUtterance(first);
  const std::uint64_t second = out->BeginUtterance(log.For(2));
  Tone(*out, second, 1.0);
  // Wait for the first to be playing, then cut both.
  while (log.Events().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  out->Flush();
  EXPECT_EQ(log.Events(), (std::vector<int>{10, 11, 20, 21}));
  EXPECT_TRUE(out->IsIdle());
  EXPECT_LT(out->SamplesPlayed(), static_cast<std::uint64_t>(out->SampleRate()));
  // After a flush the utterance takes no more audio, and ending it adds no fifth event.
  EXPECT_FALSE(out->Write(second, nullptr, 0)) << "a flushed utterance takes no more audio";
  out->EndUtterance(second);
  out->WaitIdle();
  EXPECT_EQ(log.Events().size(), 4u);
}

TEST(AudioOutput, NullOutputKeepsRealTimePace) {
  auto out = AudioOutput::Create("null");
  EventLog log;
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t id = out->BeginUtterance(log.For(1));
  Tone(*out, id, 0.3);
  out->EndUtterance(id);
  out->WaitIdle();
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(elapsed, 0.28) << "0.3 s of audio must take about 0.3 s to play";
  EXPECT_EQ(log.Events(), (std::vector<int>{10, 11}));
}

// Two runs of 0.25 s into the same file add up to 0.5 s; reopening it at 16000 Hz, a format the
// file does not have, starts the file again and leaves 0.25 s.
TEST(AudioOutput, FileOutputAppendsToAnEarlierFile) {
  const std::string path = TempPath("append.wav");
  for (int run = 0; run < 2; ++run) {
    auto out = AudioOutput::Create("file-fast:" + path);
    const std::uint64_t id = out->BeginUtterance(nullptr);
    Tone(*out, id, 0.25);
    out->EndUtterance(id);
    out->WaitIdle();
  }
  EXPECT_NEAR(test::SummariseWav(path).seconds, 0.5, 0.001);
  // A file of another format is started afresh.
  {
    auto out = AudioOutput::Create("file-fast:" + path, 16000);
    const std::uint64_t id = out->BeginUtterance(nullptr);
    Tone(*out, id, 0.25);
    out->EndUtterance(id);
    out->WaitIdle();
  }
  EXPECT_NEAR(test::SummariseWav(path).seconds, 0.25, 0.001);
}

// Builds a 44-byte-header PCM WAV: the RIFF size of 36 plus the data, a 16-byte fmt chunk, then
// the data chunk. The fmt chunk holds format 1, channels, rate, byte rate = rate * block, block
// align and bits. 8-bit samples alternate 56 and 200; 16-bit samples are all 0x4000.
std::string MakeWav(int rate, int channels, int bits, std::size_t frames) {
  std::string data;
  for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i) {
    if (bits == 8) data += static_cast<char>(i % 2 ? 200 : 56);
    else data += std::string("\x00\x40", 2);
  }
  auto le = [](std::uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  const int block = channels * bits / 8;
  return "RIFF" + le(36 + static_cast<std::uint32_t>(data.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) +
         le(static_cast<std::uint32_t>(channels), 2) + le(static_cast<std::uint32_t>(rate), 4) +
         le(static_cast<std::uint32_t>(rate * block), 4) + le(static_cast<std::uint32_t>(block), 2) +
         le(static_cast<std::uint32_t>(bits), 2) + "data" + le(static_cast<std::uint32_t>(data.size()), 4) + data;
}

TEST(WavFiles, ParseAcceptsPcmAndRefusesTheRest) {
  const std::string good = MakeWav(44100, 2, 8, 100);
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    std::size_t samples;
  };
  // Byte 34 is the bits-per-sample field of this header, so the file claims 24-bit samples.
  std::string badBits = MakeWav(8000, 1, 16, 4);
  badBits[34] = 24;
  // Sample counts include every channel, so 100 stereo frames give 200. Data shorter than its
  // declared size is still accepted and gives what is there: 200 - 50 = 150 8-bit samples. The
  // 40-byte prefix stops inside the data chunk header.
  const std::vector<Case> cases = {
      {"stereo 8-bit", good, true, 200},
      {"mono 16-bit", MakeWav(22050, 1, 16, 50), true, 50},
      {"data cut short", good.substr(0, good.size() - 50), true, 150},
      {"empty", "", false, 0},
      {"not RIFF", "RIFX" + good.substr(4), false, 0},
      {"24-bit", badBits, false, 0},
      {"no format chunk", "RIFF\x04\0\0\0WAVEdata\x02\0\0\0ab", false, 0},
      {"chunk size past the end", good.substr(0, 40), false, 0},
  };
  for (const Case& c : cases) {
    WavData wav;
    std::string error;
    EXPECT_EQ(ParseWav(c.bytes, wav, error), c.ok) << c.name << ": " << error;
    if (c.ok) {
      EXPECT_EQ(wav.samples.size(), c.samples) << c.name;
    }
  }
}

// 4410 stereo frames at 44100 Hz are 0.1 s and must still last 0.1 s in the output's own format; a
// missing file returns false and adds nothing.
TEST(WavFiles, NotificationSoundIsConvertedAndPlayed) {
  const std::string sound = TempPath("sound.wav");
  std::ofstream(sound, std::ios::binary) << MakeWav(44100, 2, 8, 4410);
  const std::string path = TempPath("played.wav");
  auto out = AudioOutput::Create("file-fast:" + path);
  EXPECT_TRUE(out->PlayWavFile(sound));
  EXPECT_FALSE(out->PlayWavFile(TempPath("missing.wav")));
  out->WaitIdle();
  out.reset();
  const test::WavSummary wav = test::SummariseWav(path);
  EXPECT_NEAR(wav.seconds, 0.1, 0.001);
}

}  // namespace
}  // namespace rv
