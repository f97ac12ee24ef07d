/*
 * Tests continuous sentence-by-sentence reading in CReadingController. StartReading starts the
 * host's timer and speaks the first sentence. Each OnReadingTick then selects and speaks the next
 * piece, but only once the fake engine no longer reports speaking. The global ExceptionList is
 * cleared before and after every test, so entries added in one test do not reach another. Two
 * controllers can share one session, which tests which reader gets the words as they are heard.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/text_convert.h"
#include "core/reading/memory_text_control.h"
#include "core/reading/poikkeusluettelo.h"
#include "core/reading/reading_controller.h"
#include "core/reading/reading_state.h"
#include "core/reading/reading_fakes.h"
#include "core/reading/reading_session.h"
#include "core/settings/setting_access.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

using test::FakeHost;
using test::FakeSpeech;

class Reading : public ::testing::Test {
 protected:
  void SetUp() override { ExceptionList().Clear(); }
  void TearDown() override { ExceptionList().Clear(); }

  void Load(std::u16string_view text) { control.SetText(text); }

  // Runs the reading timer until reading ends or the view is told the text is finished,
  // answering every tick as if the previous sentence had just been spoken.
  void RunToEnd(int maxTicks = 10000) {
    // Stops at maxTicks, when the timer has been killed, or once an end-of-text message has been
    // posted.
    for (int i = 0; i < maxTicks && host.timerRunning && host.finished.empty(); ++i) {
      controller.OnReadingTick();
    }
  }

  test::ReadingTestEnvironment env;
  test::TempSettings settings;
  FakeSpeech speech;
  CReadingSession session{speech};
  FakeHost host;
  CMemoryTextControl control;
  CReadingController controller{control, host, session};
};

TEST_F(Reading, ContinuousReadingSpeaksEverySentenceOnceInOrder) {
  ExceptionList().Add(u"esim");
  // Pieces keep their trailing space or CR. "esim." and "5. päivä" do not split. Of the two CRs,
  // the second forms a piece of white space alone, which is not spoken, so one CR is missing from
  // the expected texts.
  Load(u"Otsikko\rHän tuli. Ostin esim. Omenoita! Mitä? Se oli 5. päivä.\r\rLoppu.");
  ASSERT_TRUE(controller.StartReading());
  RunToEnd();
  EXPECT_EQ(speech.Texts(), (std::vector<std::string>{"Otsikko\r", "Hän tuli. ",
                                                      "Ostin esim. Omenoita! ", "Mitä? ",
                                                      "Se oli 5. päivä.\r", "Loppu."}));
  // Outside continuous mode, the end of the text is posted once with 1, and the caret is left at
  // the text end.
  EXPECT_EQ(host.finished, std::vector<int>{1});
  int s, e;
  control.GetSel(s, e);
  EXPECT_EQ(s, control.GetTextLength());
  EXPECT_EQ(e, s);
}

TEST_F(Reading, SentencesJoinUpToTheWholeText) {
  // Long sentences make the window grow; a boundary just before the end must still be found.
  std::u16string text;
  for (int i = 0; i < 20; ++i) {
    // The run of x grows by 7 each time, to 133 characters in sentence 19, so sentences get longer
    // toward the end.
    text += u"Lause numero " + Utf8ToUtf16(std::to_string(i)) + u" on ";
    text += std::u16string(static_cast<size_t>(i * 7), u'x');
    text += u" ja päättyy. ";
  }
  text += u"Viimeinen";
  Load(text);
  ASSERT_TRUE(controller.StartReading());
  RunToEnd();
  std::string joined;
  for (const std::string& t : speech.Texts()) joined += t;
  // The 20 sentences and the unfinished last one must join back into exactly the text, with
  // nothing skipped or spoken twice.
  EXPECT_EQ(joined, Utf16ToUtf8(text));
  EXPECT_EQ(speech.said.size(), 21u);
}

TEST_F(Reading, BoundaryInTheLastStretchAfterAGrownWindowIsFound) {
  // The only boundary is at 101, right after a 100-character stretch.
  std::u16string text = std::u16string(100, u'a') + u". Bee";
  Load(text);
  ASSERT_TRUE(controller.StartReading());
  RunToEnd();
  EXPECT_EQ(speech.Texts(), (std::vector<std::string>{std::string(100, 'a') + ". ", "Bee"}));
}

TEST_F(Reading, TextWithoutMarksIsReadInOnePiece) {
  Load(u"ei yhtään välimerkkiä tässä tekstissä vaikka se onkin pitkä ja jatkuu ja jatkuu "
       u"ohi ikkunan rajan");
  ASSERT_TRUE(controller.StartReading());
  RunToEnd();
  // With no boundary, the whole text is spoken as one utterance.
  ASSERT_EQ(speech.said.size(), 1u);
  EXPECT_EQ(speech.said[0].text, Utf16ToUtf8(control.Text()));
}

TEST_F(Reading, WhiteSpaceSentenceIsSelectedButNotSpoken) {
  Load(u"Yksi.\r   \rKaksi.");
  ASSERT_TRUE(controller.StartReading());
  // StartReading has already spoken "Yksi.\r". This tick selects the white space "   \r" at 6..10
  // without speaking it.
  controller.OnReadingTick();
  int s, e;
  control.GetSel(s, e);
  EXPECT_EQ(s, 6);
  EXPECT_EQ(e, 10);
  EXPECT_EQ(speech.Texts(), std::vector<std::string>{"Yksi.\r"});
  controller.OnReadingTick();
  EXPECT_EQ(speech.Last(), "Kaksi.");
}

TEST_F(Reading, TicksWaitWhileSpeechGoesOn) {
  Load(u"Yksi. Kaksi. Kolme.");
  ASSERT_TRUE(controller.StartReading());
  speech.speaking = true;
  // While the engine reports speaking, ticks do nothing; the one utterance comes from
  // StartReading.
  for (int i = 0; i < 5; ++i) controller.OnReadingTick();
  EXPECT_EQ(speech.said.size(), 1u);
  speech.speaking = false;
  controller.OnReadingTick();
  EXPECT_EQ(speech.Last(), "Kaksi. ");
}

TEST_F(Reading, EndOfTextTellsTheViewOnceAndWhetherToGoOn) {
  for (bool continuous : {false, true}) {
    host.finished.clear();
    Load(u"Vain yksi.");
    session.SetContinuousMode(continuous);
    ASSERT_TRUE(controller.StartReading());
    for (int i = 0; i < 10; ++i) controller.OnReadingTick();
    // Over ten ticks, the end is posted only once: with 1 outside continuous mode and with 0 in
    // it.
    EXPECT_EQ(host.finished, std::vector<int>{continuous ? 0 : 1});
    controller.StopReading();
  }
}

TEST_F(Reading, VanishedWindowGetsNoEndMessage) {
  Load(u"Lyhyt.");
  host.windowExists = false;
  // When PostTextFinished fails because the window is gone, nothing is recorded.
  ASSERT_TRUE(controller.StartReading());
  controller.OnReadingTick();
  EXPECT_TRUE(host.finished.empty());
}

TEST_F(Reading, StartNeedsAnEngineAndATimer) {
  Load(u"Teksti.");
  speech.loaded = false;
  // Without a loaded engine, start fails and no message is shown.
  EXPECT_FALSE(controller.StartReading());
  EXPECT_FALSE(session.IsReadingActive());
  speech.loaded = true;
  host.timerCanStart = false;
  // If the timer cannot start, start fails and only message 60098 is shown.
  EXPECT_FALSE(controller.StartReading());
  EXPECT_FALSE(session.IsReadingActive());
  EXPECT_EQ(host.messages, std::vector<std::string>{"[60098]"});
  host.timerCanStart = true;
  PutSetting(&settings.handler(), setting::kTimerPeriod, 35);
  EXPECT_TRUE(controller.StartReading());
  // The timer period comes from the kTimerPeriod setting.
  EXPECT_EQ(host.timerPeriod, 35);
  EXPECT_TRUE(session.IsReadingActive());
}

TEST_F(Reading, StoppingContinuousReadingIsAnnouncedOnce) {
  Load(u"Yksi. Kaksi.");
  session.SetContinuousMode(true);
  ASSERT_TRUE(controller.StartReading());
  // The second StopReading and the later SetReadingActive(false) must not repeat the announcement.
  controller.StopReading();
  controller.StopReading();
  session.SetReadingActive(false);
  int announcements = 0;
  for (const test::Utterance& u : speech.said) {
    if (u.text == "Jatkuva luku keskeytetty.") {
      ++announcements;
      // The announcement goes out at priority 191; other speech uses 100.
      EXPECT_EQ(u.priority, 191);
    }
  }
  EXPECT_EQ(announcements, 1);
  EXPECT_FALSE(session.IsContinuousMode());
  int s, e;
  control.GetSel(s, e);
  // Stopping saves the current selection.
  EXPECT_EQ(controller.SavedSelection().start, s);
  EXPECT_EQ(controller.SavedSelection().end, e);
}

TEST_F(Reading, TheWordsHeardGoToTheReaderThatSpokeLastAlone) {
  // Two readers of one session speak the same sentence; the second one is being heard.
  Load(u"Sama lause.");
  FakeHost otherHost;
  CMemoryTextControl otherControl(u"Sama lause.");
  CReadingController other{otherControl, otherHost, session};
  controller.OnSpeakSentence(kKeyDown);
  // FakeSpeech keeps only the newest listener, so the words go to the second reader.
  other.OnSpeakSentence(kKeyDown);
  speech.HearWord(u"Sama lause.", 5, 10);
  EXPECT_TRUE(host.words.empty());
  EXPECT_EQ(otherHost.words, (std::vector<FakeHost::Word>{{"Sama lause.", 5, 10}}));
  CharRange word;
  EXPECT_FALSE(controller.SpokenWordRange(u"Sama lause.", 5, 10, word));
  // Only the speaking reader maps the heard word back to a range.
  ASSERT_TRUE(other.SpokenWordRange(u"Sama lause.", 5, 10, word));
  EXPECT_EQ(word.start, 5);
  EXPECT_EQ(session.SpeakingReader(), &other);
  // Once the speaking reader stops, the sentence is nobody's.
  other.StopReading();
  EXPECT_EQ(session.SpeakingReader(), nullptr);
  EXPECT_FALSE(other.SpokenWordRange(u"Sama lause.", 5, 10, word));
}

TEST_F(Reading, TickStopsReadingWhenNotActiveOrWithoutEngine) {
  Load(u"Yksi. Kaksi.");
  ASSERT_TRUE(controller.StartReading());
  speech.loaded = false;
  // A tick that finds no engine stops reading and kills the timer.
  controller.OnReadingTick();
  EXPECT_FALSE(session.IsReadingActive());
  EXPECT_FALSE(host.timerRunning);
}

TEST_F(Reading, InactiveViewPausesWhenMutedButKeepsReadingOtherwise) {
  Load(u"Yksi. Kaksi. Kolme.");
  ASSERT_TRUE(controller.StartReading());
  host.active = false;
  // With the default settings, an inactive view's tick kills the timer but leaves reading active
  // and speaks nothing.
  controller.OnReadingTick();
  EXPECT_FALSE(host.timerRunning);
  EXPECT_TRUE(session.IsReadingActive());
  EXPECT_EQ(speech.said.size(), 1u);

  // With muting off and the timer flag set again, the next tick goes on to "Kaksi. ".
  PutSetting(&settings.handler(), setting::kMuteWhenNotActive, 0);
  host.timerRunning = true;
  controller.OnReadingTick();
  EXPECT_EQ(speech.Last(), "Kaksi. ");
}

TEST_F(Reading, PreviousSentence) {
  struct Case {
    int selectionStart;
    CharRange expected;
  };
  // 70 characters of the first sentence, then the second.
  const std::u16string first = u"Ensimmäinen lause on tässä ja se jatkuu pitkään, jotta ikkuna täyttyy.";
  Load(first + u" Toinen lause. Kolmas lause alkaa tästä.");
  // The first sentence is 70 characters, so the second starts at 71 and the third at 85 ("Toinen
  // lause. " is 14 characters).
  const int second = static_cast<int>(first.size()) + 1;
  const int third = second + 14;
  // Inside the first sentence, the range runs from 0 to the old selection start, 30. From the
  // third sentence, it runs from boundary 70 to boundary 84, the spaces before the second and
  // third sentences.
  for (const Case& c : {Case{30, {0, 30}}, Case{third, {second - 1, third - 1}}}) {
    control.SetSel(c.selectionStart, c.selectionStart + 5);
    controller.OnSentenceKey(kKeyLeft);
    int s, e;
    control.GetSel(s, e);
    EXPECT_EQ(s, c.expected.start) << c.selectionStart;
    EXPECT_EQ(e, c.expected.end) << c.selectionStart;
  }
}

TEST_F(Reading, PreviousSentenceAtTheStartStopsReading) {
  Load(u"Yksi. Kaksi.");
  ASSERT_TRUE(controller.StartReading());
  control.SetSel(0, 6);
  // Stepping back from the first sentence puts the caret at 0, speaks string 60103 and stops
  // reading. It also clears the backward-search flag.
  controller.OnSentenceKey(kKeyUp);
  int s, e;
  control.GetSel(s, e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 0);
  EXPECT_EQ(speech.Last(), "[60103]");
  EXPECT_FALSE(session.IsReadingActive());
  EXPECT_FALSE(controller.IsBackwardSearch());
}

TEST_F(Reading, HighlightRefusesBadRangesAndNeedsAnEngine) {
  Load(u"Teksti tässä.");
  // A negative start, or an end below -1, is refused.
  EXPECT_FALSE(controller.HighlightAndSpeak({-2, 3}));
  EXPECT_FALSE(controller.HighlightAndSpeak({0, -2}));
  control.HideSelection(true);
  // {0, -1} covers the whole text, and the call makes the selection visible again.
  EXPECT_TRUE(controller.HighlightAndSpeak({0, -1}));
  EXPECT_FALSE(control.SelectionHidden());
  EXPECT_EQ(speech.Last(), "Teksti tässä.");
  speech.loaded = false;
  // Without an engine the call fails, but the selection it made stays.
  EXPECT_FALSE(controller.HighlightAndSpeak({0, 6}));
  int s, e;
  control.GetSel(s, e);
  EXPECT_EQ(e, 6);  // still selected
}

}  // namespace
}  // namespace rv
