// The narration started with Enter in the article window is heard through a real sound server:
// a private PulseAudio with a null sink, started for this binary alone, whose monitor is
// recorded while the first section of the DAISY book plays (its WAV clip: 400 Hz, then 800 Hz).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "article_test_env.h"
#include "core/base/paths.h"
#include "core/book/narration_test_support.h"
#include "core/lang/lang_module.h"
#include "core/settings/setting_access.h"
#include "core/settings/setting_handler.h"
#include "core/speech/audio_output.h"
#include "core/speech/private_sound_servers.h"
#include "core/speech/wav_file.h"
#include "support/temp_folder.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

constexpr int kRate = 22050;

TEST(BookNarrationRealAudio, EnterInTheArticleWindowIsHeardThroughPulseAudio) {
  test::PrivateSoundServers servers;
  std::string error;
  ASSERT_TRUE(servers.Start(error)) << error;
  // The program's output is made on first use, after the server is there.
  ::setenv("RAVIKA_AUDIO", "pulse", 1);
  test::TempSettings settings;
  test::FakePrompts prompts;
  test::Environment env(prompts, settings.userFolder());
  test::HighlightSpeech speech(env);
  auto module = std::make_shared<LangModule>();
  ASSERT_TRUE(module->Load(ProgramFolder() + "RVLang.Fin"));
  const auto previousLang = SetLangModule(module);
  PutSetting(&settings.handler(), setting::kMuteWhenNotActive, 0);
  env.UseSpeech(speech);
  test::TempFolder dir;
  const std::string recorded = dir.File("kuultu.wav");
  {
    CArticleView* view = env.OpenArticle(test::BookFixture("daisy-aani/ncc.html"), 1);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->HasNarration());
    test::PrivateSoundServers::Recording recording(servers, recorded);
    QTest::keyClick(view, Qt::Key_Return);
    QElapsedTimer clock;
    clock.start();
    // Both clips (two seconds) are heard; the window stops by itself at the section's end.
    QTest::qWait(300);
    while (view->IsNarrating() && clock.elapsed() < 10000) QTest::qWait(20);
    EXPECT_FALSE(view->IsNarrating());
    DefaultAudioOutput().WaitIdle();
    EXPECT_EQ(DefaultAudioOutput().KindName(), "pulse");
    QTest::qWait(300);
  }
  env.CloseAll();
  env.UseSpeech(env.speech);
  SetLangModule(previousLang);

  const std::vector<std::int16_t> heard = test::HeardPart(recorded, kRate);
  ASSERT_NEAR(static_cast<double>(heard.size()) / kRate, 2.0, 0.15);
  const size_t half = heard.size() / 2;
  EXPECT_NEAR(test::ToneFrequency({heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(half)}, kRate), 400, 20);
  EXPECT_NEAR(test::ToneFrequency({heard.begin() + static_cast<std::ptrdiff_t>(half), heard.end()}, kRate), 800, 40);
}

}  // namespace
}  // namespace rv
