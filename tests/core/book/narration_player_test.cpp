// The narration player over the DAISY book with audio of scripts/make-book-fixtures, playing into
// a file output: the fragments heard in order, the end told after the last one, a fragment that
// cannot be played handed back for speech with one log line, the tempo, stop, next and previous.
#include "core/book/narration_player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "book_test_support.h"
#include "core/book/book.h"
#include "core/book/narration_test_support.h"
#include "core/book/narration_text.h"
#include "core/speech/audio_output.h"
#include "core/speech/wav_file.h"

namespace rv {
namespace {

// What the player told, gathered from its threads.
class Heard {
 public:
  NarrationEvents Events() {
    return {[this](int i) {
              std::lock_guard<std::mutex> g(lock_);
              heard_.push_back(i);
            },
            [this](NarrationEnd why, int i) {
              std::lock_guard<std::mutex> g(lock_);
              ended_ = true;
              why_ = why;
              index_ = i;
              changed_.notify_all();
            }};
  }
  bool WaitEnd() {
    std::unique_lock<std::mutex> g(lock_);
    return changed_.wait_for(g, std::chrono::seconds(20), [&] { return ended_; });
  }
  std::vector<int> Fragments() {
    std::lock_guard<std::mutex> g(lock_);
    return heard_;
  }
  bool Ended() {
    std::lock_guard<std::mutex> g(lock_);
    return ended_;
  }
  NarrationEnd Why() {
    std::lock_guard<std::mutex> g(lock_);
    return why_;
  }
  int Index() {
    std::lock_guard<std::mutex> g(lock_);
    return index_;
  }
  void Reset() {
    std::lock_guard<std::mutex> g(lock_);
    heard_.clear();
    ended_ = false;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<int> heard_;
  bool ended_ = false;
  NarrationEnd why_ = NarrationEnd::Finished;
  int index_ = -1;
};

class NarrationPlayerTest : public test::BookTest {
 protected:
  void SetUp() override {
    BookTest::SetUp();
    ASSERT_TRUE(book_.Open(test::BookFixture("daisy-aani"))) << book_.LastError();
  }
  const std::vector<AudioClip>& Clips(int article) { return book_.ArticleAt(article - 1)->clips; }
  double SecondsWritten(const std::string& path) {
    WavData wav;
    std::string error;
    if (!ReadWavFile(path, wav, error)) return -1;
    return static_cast<double>(wav.samples.size()) / wav.sampleRate;
  }

  CBook book_;
  Heard heard_;
};

TEST_F(NarrationPlayerTest, PlaysEachFragmentInTurnAndTellsTheEndAfterTheLast) {
  struct Case {
    int article;
    int tempo;
    double seconds;  // what the file output received
  } cases[] = {{1, 100, 2.0}, {2, 100, 2.0}, {1, 200, 1.0}, {2, 50, 4.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("article " + std::to_string(c.article) + " at " + std::to_string(c.tempo) + " %");
    const std::string out = dir_.File("ulos" + std::to_string(c.article) + "_" + std::to_string(c.tempo) + ".wav");
    auto output = AudioOutput::Create("file-fast:" + out);
    heard_.Reset();
    {
      CNarrationPlayer player(*output, book_.OpenFilesAgain());
      player.SetEvents(heard_.Events());
      player.SetTempo(c.tempo);
      ASSERT_TRUE(player.Play(Clips(c.article), 0));
      ASSERT_TRUE(heard_.WaitEnd());
      EXPECT_EQ(heard_.Why(), NarrationEnd::Finished);
      EXPECT_EQ(heard_.Index(), 1);
      EXPECT_EQ(heard_.Fragments(), (std::vector<int>{0, 1}));
      EXPECT_FALSE(player.IsPlaying());
    }
    output.reset();
    EXPECT_NEAR(SecondsWritten(out), c.seconds, c.seconds * 0.04 + 0.02);
  }
}

TEST_F(NarrationPlayerTest, AFragmentInAnotherFormatIsHandedBackForSpeechWithOneLogLine) {
  auto output = AudioOutput::Create("file-fast:" + dir_.File("ulos.wav"));
  CNarrationPlayer player(*output, book_.OpenFilesAgain());
  player.SetEvents(heard_.Events());
  // The third section's two clips are Ogg: the first is handed back, and again the second.
  ASSERT_TRUE(player.Play(Clips(3), 0));
  ASSERT_TRUE(heard_.WaitEnd());
  EXPECT_EQ(heard_.Why(), NarrationEnd::Unplayable);
  EXPECT_EQ(heard_.Index(), 0);
  EXPECT_TRUE(heard_.Fragments().empty());
  heard_.Reset();
  ASSERT_TRUE(player.Play(Clips(3), 1));
  ASSERT_TRUE(heard_.WaitEnd());
  EXPECT_EQ(heard_.Why(), NarrationEnd::Unplayable);
  EXPECT_EQ(heard_.Index(), 1);

  // A WAV clip, then the Ogg one: the WAV is heard before the Ogg is handed back.
  std::vector<AudioClip> mixed = {Clips(1)[0], Clips(3)[0], Clips(2)[0]};
  heard_.Reset();
  ASSERT_TRUE(player.Play(mixed, 0));
  ASSERT_TRUE(heard_.WaitEnd());
  EXPECT_EQ(heard_.Fragments(), std::vector<int>{0});
  EXPECT_EQ(heard_.Why(), NarrationEnd::Unplayable);
  EXPECT_EQ(heard_.Index(), 1);
  heard_.Reset();
  ASSERT_TRUE(player.Play(mixed, 2));
  ASSERT_TRUE(heard_.WaitEnd());
  EXPECT_EQ(heard_.Fragments(), std::vector<int>{2});
  EXPECT_EQ(heard_.Why(), NarrationEnd::Finished);

  const std::string log = Log();
  const size_t first = log.find("aani3.ogg cannot be played");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("cannot be played", first + 20), std::string::npos) << "logged more than once:\n" << log;
}

TEST_F(NarrationPlayerTest, AnAudioFileLongerThanAnyTextFileOfTheBookStillPlays) {
  // The book's WAV with an hour's worth of bytes after its tones: over the limit of a text file.
  std::string wav = test::FileBytes(test::BookFixture("daisy-aani/aani1.wav"));
  const size_t size = kBookFileLimit + 1024 * 1024;
  const std::uint32_t data = static_cast<std::uint32_t>(size - 44);
  for (int i = 0; i < 4; ++i) wav[40 + i] = static_cast<char>((data >> (8 * i)) & 0xFF);
  wav.resize(size, '\0');
  for (const char* name : {"ncc.html", "sisalto.html", "osa1.smil", "osa2.smil", "osa3.smil"}) {
    dir_.Write(std::string("pitka/") + name, test::FileBytes(test::BookFixture(std::string("daisy-aani/") + name)));
  }
  dir_.Write("pitka/aani1.wav", wav);
  CBook book;
  ASSERT_TRUE(book.Open(dir_.File("pitka"))) << book.LastError();
  std::string bytes;
  std::string error;
  ASSERT_FALSE(book.OpenFilesAgain()->Read("aani1.wav", bytes, error));
  auto output = AudioOutput::Create("file-fast:" + dir_.File("ulos.wav"));
  CNarrationPlayer player(*output, book.OpenFilesAgain());
  player.SetEvents(heard_.Events());
  ASSERT_TRUE(player.Play(book.ArticleAt(0)->clips, 0));
  ASSERT_TRUE(heard_.WaitEnd());
  EXPECT_EQ(heard_.Why(), NarrationEnd::Finished);
  EXPECT_EQ(heard_.Fragments(), (std::vector<int>{0, 1}));
}

TEST_F(NarrationPlayerTest, StopSilencesAtOnceAndNextAndPreviousMoveByFragment) {
  // A paced output: the clips take their real time.
  auto output = AudioOutput::Create("null");
  CNarrationPlayer player(*output, book_.OpenFilesAgain());
  player.SetEvents(heard_.Events());
  std::vector<AudioClip> clips = Clips(1);
  clips.insert(clips.end(), Clips(2).begin(), Clips(2).end());
  ASSERT_TRUE(player.Play(clips, 0));
  EXPECT_TRUE(player.IsPlaying());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(player.Current(), 0);
  ASSERT_TRUE(player.Next());
  EXPECT_EQ(player.Current(), 1);
  ASSERT_TRUE(player.Next());
  ASSERT_TRUE(player.Previous());
  EXPECT_EQ(player.Current(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  player.Stop();
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_TRUE(output->IsIdle());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(heard_.Ended()) << "an end was told after Stop";
  // The fragments skipped at once may not have begun; the first and the last were heard.
  const std::vector<int> fragments = heard_.Fragments();
  ASSERT_GE(fragments.size(), 2u);
  EXPECT_EQ(fragments.front(), 0);
  EXPECT_EQ(fragments.back(), 1);

  ASSERT_TRUE(player.Play(clips, 3));
  EXPECT_FALSE(player.Next()) << "past the last fragment";
  EXPECT_EQ(player.Current(), 3);
  ASSERT_TRUE(player.Play(clips, 0));
  EXPECT_FALSE(player.Previous()) << "before the first fragment";
  player.Stop();
  EXPECT_FALSE(player.Play(clips, 4));
  EXPECT_FALSE(player.Play(clips, -1));
  EXPECT_FALSE(player.IsPlaying());
}

TEST_F(NarrationPlayerTest, EachFragmentHasTheRangeOfTextItSpeaks) {
  struct Case {
    int article;
    std::vector<std::pair<int, int>> ranges;
  } cases[] = {{1, {{0, 16}, {16, 40}}}, {2, {{0, 11}, {11, 30}}}, {3, {{0, 11}, {11, 33}}}};
  for (const Case& c : cases) {
    std::vector<NarrationRange> ranges;
    std::string text;
    ASSERT_TRUE(NarrationRanges(book_, c.article, ranges, text));
    ASSERT_EQ(ranges.size(), c.ranges.size()) << c.article;
    for (size_t i = 0; i < ranges.size(); ++i) {
      EXPECT_EQ(std::make_pair(ranges[i].start, ranges[i].end), c.ranges[i]) << c.article << " " << i;
    }
  }
  // Reading from a place in the text starts from the fragment that holds it.
  const std::vector<NarrationRange> shared = {{0, 10}, {0, 10}, {10, 20}, {-1, -1}, {20, 30}};
  const std::pair<int, int> starts[] = {{0, 0}, {5, 0}, {10, 2}, {19, 2}, {25, 4}, {99, 4}, {-3, 0}};
  for (const auto& [offset, fragment] : starts) EXPECT_EQ(NarrationFragmentAt(shared, offset), fragment) << offset;

  // A fragment that cannot be played is said by its own text, once for clips that share it.
  const std::u16string article = u"Otsikko\nEnsimmäinen lause. Toinen.\n";
  const std::vector<NarrationRange> said = {{0, 8}, {8, 27}, {8, 27}, {27, 35}, {-1, -1}};
  const std::pair<int, std::u16string> spoken[] = {
      {0, u"Otsikko"}, {1, u"Ensimmäinen lause."}, {2, u""}, {3, u"Toinen."}, {4, u""}, {5, u""}};
  for (const auto& [i, want] : spoken) EXPECT_EQ(NarrationSpokenText(article, said, i, "Luku"), want) << i;
  EXPECT_EQ(NarrationSpokenText(article, {{-1, -1}, {-1, -1}}, 0, "Luku"), u"Luku");
  EXPECT_EQ(NarrationSpokenText(article, {{-1, -1}, {-1, -1}}, 1, "Luku"), u"");

  // A book of audio only: its fragments show no text.
  CBook audioOnly;
  ASSERT_TRUE(audioOnly.Open(test::WriteFolder(dir_, "kuunneltava", test::DaisyAudioFiles())));
  std::vector<NarrationRange> ranges;
  std::string text;
  ASSERT_TRUE(NarrationRanges(audioOnly, 1, ranges, text));
  ASSERT_EQ(ranges.size(), 2u);
  EXPECT_EQ(ranges[0].start, -1);
  EXPECT_EQ(ranges[1].end, -1);
}

}  // namespace
}  // namespace rv
