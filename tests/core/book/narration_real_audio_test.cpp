// A DAISY book's narration heard through a real sound server: a private PulseAudio with a null
// sink, started for this binary alone, whose monitor is recorded while the player plays the
// book's WAV and MP3 clips; the recording holds each clip's tone in turn, also at another tempo.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/book/book.h"
#include "core/book/narration_player.h"
#include "core/book/narration_test_support.h"
#include "core/speech/audio_output.h"
#include "core/speech/private_sound_servers.h"
#include "core/speech/wav_file.h"
#include "support/temp_folder.h"

namespace rv {
namespace {

constexpr int kRate = 22050;

TEST(NarrationRealAudioTest, TheClipsOfADaisyBookAreHeardInTurnAtTheirPitch) {
  test::PrivateSoundServers servers;
  std::string error;
  ASSERT_TRUE(servers.Start(error)) << error;
  test::TempFolder dir;
  CBook book;
  ASSERT_TRUE(book.Open(test::BookFixture("daisy-aani"))) << book.LastError();
  std::vector<AudioClip> clips = book.ArticleAt(0)->clips;  // WAV: 400 Hz, then 800 Hz
  const std::vector<AudioClip>& mp3 = book.ArticleAt(1)->clips;  // MP3: 500 Hz, then 1000 Hz
  clips.insert(clips.end(), mp3.begin(), mp3.end());

  for (int tempo : {100, 200}) {
    SCOPED_TRACE("tempo " + std::to_string(tempo));
    auto output = AudioOutput::Create("pulse");
    CNarrationPlayer player(*output, book.OpenFilesAgain());
    std::atomic<bool> ended{false};
    player.SetEvents({nullptr, [&](NarrationEnd, int) { ended = true; }});
    player.SetTempo(tempo);
    const std::string recorded = dir.File("kuultu" + std::to_string(tempo) + ".wav");
    {
      test::PrivateSoundServers::Recording recording(servers, recorded);
      ASSERT_TRUE(player.Play(clips, 0));
      for (int i = 0; i < 200 && !ended; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ASSERT_TRUE(ended);
      output->WaitIdle();
      EXPECT_EQ(output->KindName(), "pulse");
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const std::vector<std::int16_t> heard = test::HeardPart(recorded, kRate);
    const double seconds = 4.0 * 100 / tempo;
    ASSERT_NEAR(static_cast<double>(heard.size()) / kRate, seconds, 0.15);
    // Each quarter of what was heard is one clip.
    const double tones[] = {400, 800, 500, 1000};
    const size_t quarter = heard.size() / 4;
    for (size_t i = 0; i < 4; ++i) {
      const std::vector<std::int16_t> part(heard.begin() + static_cast<std::ptrdiff_t>(i * quarter),
                                           heard.begin() + static_cast<std::ptrdiff_t>((i + 1) * quarter));
      EXPECT_NEAR(test::ToneFrequency(part, kRate), tones[i], tones[i] * 0.05) << "clip " << i;
    }
  }
}

}  // namespace
}  // namespace rv
