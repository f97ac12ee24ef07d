// A DAISY book's recorded narration in the article window, offscreen, through the null audio
// output: Enter plays the narrator's clips with the fragment heard highlighted, the sentence
// keys step by fragment, Ctrl stops, Ctrl++ and Ctrl+- change the tempo and keep it, a clip
// that cannot be played is said with speech, and continuous reading goes on into the next
// section's clips.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "article_test_env.h"
#include "core/base/paths.h"
#include "core/book/narration_settings.h"
#include "core/book/narration_test_support.h"
#include "core/bookmarks/recent_files.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_module.h"
#include "core/lang/lang_text.h"
#include "core/reading/reading_session.h"
#include "core/settings/setting_access.h"
#include "core/settings/setting_handler.h"
#include "core/shell/command_ids.h"
#include "core/speech/audio_output.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

class BookNarrationWindow : public test::ArticleWindowTest {
 protected:
  // The highlighted text without its line end.
  static std::string Highlighted(CArticleView* view) {
    return view->textCursor().selectedText().trimmed().toStdString();
  }

  // Sections: "Ensimmäinen osa" (WAV: 400 Hz, then 800 Hz), "Toinen osa" (MP3), "Kolmas osa"
  // (Ogg, which the program does not play).
  const std::string book = test::BookFixture("daisy-aani/ncc.html");
};

TEST_F(BookNarrationWindow, EnterPlaysTheClipsWithTheHeardFragmentHighlighted) {
  CArticleView* view = env.OpenArticle(book, 1);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->HasNarration());
  speech.sentences.clear();
  const std::uint64_t before = DefaultAudioOutput().SamplesPlayed();

  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return Highlighted(view) == "Ensimmäinen osa"; })) << Highlighted(view);
  EXPECT_TRUE(view->IsNarrating());
  EXPECT_TRUE(env.ReadingSession().IsReadingActive());
  // The second clip is heard after the first, and its text is highlighted then.
  ASSERT_TRUE(WaitFor([&] { return Highlighted(view) == "Ensimmäisen osan teksti."; })) << Highlighted(view);
  EXPECT_GT(DefaultAudioOutput().SamplesPlayed(), before);
  // The remembered place follows the fragment heard.
  const RecentFileEntry& place = env.recent.At(env.recent.FindOrInsert(view->GetDocument()->ControlPath()));
  EXPECT_EQ(place.placePosition, view->textCursor().selectionStart() + 1);
  EXPECT_GT(place.placePosition, 1);
  // The narrator read it: nothing of the text went to speech.
  EXPECT_TRUE(speech.sentences.empty());

  // The sentence keys move by fragment.
  QTest::keyClick(view, Qt::Key_Left);
  ASSERT_TRUE(WaitFor([&] { return Highlighted(view) == "Ensimmäinen osa"; })) << Highlighted(view);
  QTest::keyClick(view, Qt::Key_Right);
  ASSERT_TRUE(WaitFor([&] { return Highlighted(view) == "Ensimmäisen osan teksti."; })) << Highlighted(view);

  // Ctrl stops, and the output falls silent.
  QTest::keyClick(view, Qt::Key_Control);
  EXPECT_FALSE(view->IsNarrating());
  EXPECT_FALSE(env.ReadingSession().IsReadingActive());
  EXPECT_TRUE(WaitFor([] { return DefaultAudioOutput().IsIdle(); }));
}

TEST_F(BookNarrationWindow, CtrlPlusAndMinusChangeTheTempoSayItAndKeepIt) {
  ASSERT_EQ(ReadNarrationTempo(), 100);
  CArticleView* view = env.OpenArticle(book, 1);
  ASSERT_NE(view, nullptr);
  speech.said.clear();
  // Stopped: the new tempo is said and kept, nothing starts to play.
  QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(ReadNarrationTempo(), 110);
  EXPECT_TRUE(speech.Said(LangText(kStrNarrationTempo, {"110"})));
  EXPECT_TRUE(speech.Said("Tempo 110 prosenttia"));
  EXPECT_FALSE(view->IsNarrating());

  // Playing: the Ctrl of Ctrl++ stops it, the tempo is said and the narration goes on.
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return Highlighted(view) == "Ensimmäinen osa"; })) << Highlighted(view);
  QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(ReadNarrationTempo(), 120);
  EXPECT_TRUE(WaitFor([&] { return speech.Said("Tempo 120 prosenttia"); }));
  EXPECT_TRUE(view->IsNarrating());
  ASSERT_TRUE(WaitFor([&] { return Highlighted(view) == "Ensimmäisen osan teksti."; })) << Highlighted(view);

  for (int i = 0; i < 10; ++i) QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(ReadNarrationTempo(), 50);  // never below 50 %
  EXPECT_EQ(GetSetting(Settings(), setting::kNarrationTempo), 50);
  // Quick presses: the tempo reached is said, and the narration goes on.
  EXPECT_TRUE(WaitFor([&] { return speech.Said("Tempo 50 prosenttia"); }));
  EXPECT_TRUE(view->IsNarrating());
  QTest::keyClick(view, Qt::Key_Escape);
}

TEST_F(BookNarrationWindow, AnUnplayableClipIsSpokenAndContinuousReadingGoesOnIntoTheNextSection) {
  CArticleView* view = env.OpenArticle(book, 2);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->HasNarration());
  ASSERT_TRUE(view->OnCmdMsg(kCmdContinuousReading, nullptr));
  ASSERT_TRUE(WaitFor([&] { return Highlighted(view) == "Toisen osan teksti."; })) << Highlighted(view);
  // The third section's clips are Ogg: their texts are said with speech, one after the other,
  // highlighted as they are said.
  ASSERT_TRUE(WaitFor([&] { return speech.Said("Kolmannen osan teksti."); }));
  EXPECT_EQ(view->ArticleNumber(), 3);
  EXPECT_TRUE(speech.Said("Kolmas osa"));
  EXPECT_TRUE(WaitFor([&] { return speech.Said(LangText(kStrPublicationEnd)); }));
  EXPECT_FALSE(view->IsNarrating());
}

TEST_F(BookNarrationWindow, WithNarrationOffTheBookIsSpoken) {
  PutSetting(&settings.handler(), setting::kNarration, 0);
  CArticleView* view = env.OpenArticle(book, 1);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->HasNarration());
  // Ctrl++ is the speech's speed again: the window leaves it to the program.
  EXPECT_FALSE(view->OnCmdMsg(kCmdSpeechFaster, nullptr));
  EXPECT_EQ(ReadNarrationTempo(), 100);
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return speech.Said(LangText(kStrTextEnd)); }));
  EXPECT_TRUE(speech.Said("Ensimmäisen osan teksti."));
}

}  // namespace
}  // namespace rv
