/*
 * Exercises CRtfViewEx through a subclass that stubs out the find dialog and records messages and
 * finish codes. Tests set text, start reading through Reader(), and let the Qt event loop drive
 * the reading timer. They then check what FakeSpeech received, where the caret and selection
 * ended, and which extra selections mark the spoken word. The word-highlight tests feed heard
 * words through FakeSpeech and process events so the reports reach the view.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "core/base/text_convert.h"
#include "core/reading/poikkeusluettelo.h"
#include "core/reading/reading_fakes.h"
#include "core/reading/reading_session.h"
#include "support/temp_settings.h"
#include "ui/reading/rtf_view_ex.h"
#include "core/settings/setting_access.h"

namespace rv {
namespace {

class TestView : public CRtfViewEx {
 public:
  explicit TestView(CReadingSession& session) : CRtfViewEx(session) {}
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool HasFindDialog() override { return false; }
  std::u16string FindText() override { return {}; }
  bool FindMatchCase() override { return false; }
  bool ShowFindDialog() override { return false; }
  void BringFindDialogToFront() override {}
  // Each finish code is recorded before the base class handles the event in its own way.
  void OnTextFinished(int wParam, int lParam) override {
    finished.push_back(wParam);
    CRtfViewEx::OnTextFinished(wParam, lParam);
  }
  std::vector<std::string> messages;
  std::vector<int> finished;
};

class View : public ::testing::Test {
 protected:
  View() {
    PutSetting(&settings.handler(), setting::kMuteWhenNotActive, 0);
    ExceptionList().Clear();
    view.resize(500, 300);
    view.show();
  }
  // Runs the event loop until `done` or five seconds have passed.
  template <class Pred>
  bool WaitFor(Pred done) {
    // QTest::qWait processes events while waiting, so timers and queued signals keep running.
    // done() is checked once more after the loop, so a condition met right at the deadline still
    // counts.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QTest::qWait(5);
    return done();
  }

  test::ReadingTestEnvironment env;
  test::TempSettings settings;
  test::FakeSpeech speech;
  // Members are built in declaration order, so speech exists before session, and session before
  // the view that uses it.
  CReadingSession session{speech};
  TestView view{session};
};

TEST_F(View, TimerReadsTheTextToTheEndAndStops) {
  view.SetReaderText(QStringLiteral("Otsikko\nEnsimmäinen lause. Toinen lause!\n\nLoppu."));
  ASSERT_TRUE(view.Reader().StartReading());
  EXPECT_TRUE(view.IsReadingTimerRunning());
  ASSERT_TRUE(WaitFor([&] { return !view.finished.empty(); }));
  // The newlines come back as \r paragraph ends, and each sentence keeps its trailing space or \r.
  // The blank line gives no sentence of its own, and one further item follows the last sentence
  // once the end is reached.
  EXPECT_EQ(speech.Texts(), (std::vector<std::string>{"Otsikko\r", "Ensimmäinen lause. ",
                                                      "Toinen lause!\r", "Loppu.", "[60100]"}));
  EXPECT_EQ(view.finished, std::vector<int>{1});
  EXPECT_FALSE(view.IsReadingTimerRunning());
  EXPECT_FALSE(session.IsReadingActive());
  // Once reading finishes, the caret is left at the end of the text.
  EXPECT_EQ(view.textCursor().position(), view.TextControl().GetTextLength());
}

TEST_F(View, ReadingWaitsForSilence) {
  view.SetReaderText(QStringLiteral("Yksi. Kaksi."));
  // While speech reports that it is speaking, the timer sends nothing new. After 60 ms only the
  // first sentence has been given, and it is selected in the view.
  speech.speaking = true;
  ASSERT_TRUE(view.Reader().StartReading());
  QTest::qWait(60);
  EXPECT_EQ(speech.Texts(), std::vector<std::string>{"Yksi. "});
  EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("Yksi. "));
  speech.speaking = false;
  // Once speaking turns false, a later timer tick sends the second sentence.
  ASSERT_TRUE(WaitFor([&] { return speech.said.size() >= 2; }));
  EXPECT_EQ(speech.said[1].text, "Kaksi.");
}

TEST_F(View, CaretKeysMoveFirstThenSpeak) {
  view.SetReaderText(QStringLiteral("ab.\nrivi kaksi"));
  view.setFocus();
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  // Right first moves the caret to 1 and then speaks the character at it, "b". Down speaks the
  // line it reaches, and a plain letter is not handled as a caret key.
  EXPECT_TRUE(view.HandleCaretKey(&right));
  EXPECT_EQ(view.textCursor().position(), 1);
  EXPECT_EQ(speech.Last(), "b");
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  EXPECT_TRUE(view.HandleCaretKey(&down));
  EXPECT_EQ(speech.Last(), "rivi kaksi");
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  EXPECT_FALSE(view.HandleCaretKey(&letter));
}

TEST_F(View, FontComesFromTheSettingsWithoutMarkingTheTextModified) {
  // ApplyLayout takes the font from these settings; the check that follows makes sure a layout
  // change does not mark the document as edited.
  PutSetting(&settings.handler(), setting::kFontSize, 20);
  PutSetting(&settings.handler(), setting::kFontItalic, 1);
  view.SetReaderText(QStringLiteral("Teksti."));
  view.ApplyLayout();
  EXPECT_EQ(view.font().pointSize(), 20);
  EXPECT_TRUE(view.font().italic());
  EXPECT_FALSE(view.document()->isModified());
}

// The word being spoken, shown inside the sentence with [Settings] WordHighlight.
class WordHighlight : public View {
 protected:
  // The ranges of the view's extra highlights.
  std::vector<std::pair<int, int>> Extras() {
    // The pairs come in the view's order: the sentence's extra selection first, then the word's.
    std::vector<std::pair<int, int>> out;
    for (const QTextEdit::ExtraSelection& e : view.extraSelections()) {
      out.emplace_back(e.cursor.selectionStart(), e.cursor.selectionEnd());
    }
    return out;
  }
  // A word heard, as the dispatcher reports it on its worker to the sentence spoken last.
  void Hear(const std::u16string& written, int start, int end) {
    // processEvents lets the queued word report reach the view before the test checks it.
    speech.HearWord(written, start, end);
    QCoreApplication::processEvents();
  }
};

TEST_F(WordHighlight, ShowsTheSpokenWordWithoutMovingTheSelection) {
  PutSetting(&settings.handler(), setting::kWordHighlight, 1);
  view.SetReaderText(QStringLiteral("Yksi kaksi. 😀 hymy."));
  // Speaks the next sentence, here the first one, and selects it in the view.
  view.Reader().OnSpeakSentence(40);
  ASSERT_EQ(view.textCursor().selectedText(), QStringLiteral("Yksi kaksi. "));
  const QColor sentenceColour = view.palette().color(QPalette::Highlight);

  Hear(u"Yksi kaksi. ", 5, 10);
  // The word offsets 5..10 are counted within the written sentence, which starts at 0 here. The
  // sentence is redrawn as extra selection 0..12, and the real selection and caret stay where
  // reading put them.
  EXPECT_EQ(Extras(), (std::vector<std::pair<int, int>>{{0, 12}, {5, 10}}));
  EXPECT_EQ(view.SpokenWordShown().start, 5);
  EXPECT_EQ(view.textCursor().selectionStart(), 0);
  EXPECT_EQ(view.textCursor().selectionEnd(), 12);
  EXPECT_EQ(view.textCursor().position(), 12);
  // The sentence keeps its colours; the word has its own.
  const QList<QTextEdit::ExtraSelection> extras = view.extraSelections();
  EXPECT_EQ(extras[0].format.background().color(), sentenceColour);
  EXPECT_NE(extras[1].format.background().color(), sentenceColour);

  // Words of some other text, or beyond the sentence, change nothing.
  Hear(u"Muu teksti", 0, 3);
  // Together with the line before, this hears a text other than the sentence and then an end of
  // 30, past the 12-character sentence; both are ignored and the word stays at 5.
  Hear(u"Yksi kaksi. ", 5, 30);
  EXPECT_EQ(view.SpokenWordShown().start, 5);

  // The next sentence takes the word away; its own words come over a surrogate pair whole.
  view.Reader().OnSpeakSentence(40);
  EXPECT_TRUE(view.extraSelections().isEmpty());
  EXPECT_EQ(view.palette().color(QPalette::Highlight), sentenceColour);
  // The second sentence starts at 12. The emoji takes two UTF-16 units, so word offsets 0..2 map
  // to 12..14, and the whole sentence spans 12..20.
  Hear(u"😀 hymy.", 0, 2);
  EXPECT_EQ(Extras(), (std::vector<std::pair<int, int>>{{12, 20}, {12, 14}}));
  EXPECT_EQ(view.extraSelections()[1].cursor.selectedText(), QStringLiteral("😀"));

  // Stopping takes it away too.
  view.Reader().StopReading();
  // Once reading has stopped and the timer is killed, no highlight remains.
  view.KillReadingTimer();
  EXPECT_TRUE(view.extraSelections().isEmpty());
}

// Two views share one session and speak the same sentence. Only the view that spoke it last shows
// the heard word, and the other ignores the word even when ShowSpokenWord is called on it
// directly.
TEST_F(WordHighlight, OfTwoWindowsThatSpokeTheSameSentenceOnlyTheOneBeingHeardShowsTheWord) {
  PutSetting(&settings.handler(), setting::kWordHighlight, 1);
  TestView other(session);
  other.resize(500, 300);
  other.show();
  for (TestView* v : {&view, &other}) {
    v->SetReaderText(QStringLiteral("Sama lause."));
    v->Reader().OnSpeakSentence(40);
    ASSERT_EQ(v->textCursor().selectedText(), QStringLiteral("Sama lause."));
  }
  Hear(u"Sama lause.", 5, 10);
  EXPECT_EQ(other.SpokenWordShown().start, 5);
  // A start of -1 means that no word is shown.
  EXPECT_EQ(view.SpokenWordShown().start, -1);
  EXPECT_TRUE(view.extraSelections().isEmpty());
  // Nor does a word that reaches the first window late, after the other took over.
  view.ShowSpokenWord(u"Sama lause.", 0, 4);
  EXPECT_EQ(view.SpokenWordShown().start, -1);

  // Speaking again, the first window is the one heard; the other keeps the word it had.
  view.SetReaderText(QStringLiteral("Sama lause."));
  view.Reader().OnSpeakSentence(40);
  Hear(u"Sama lause.", 0, 4);
  // Once the first view has spoken again, it is the one heard, while the other keeps its earlier
  // word at 5.
  EXPECT_EQ(view.SpokenWordShown().start, 0);
  EXPECT_EQ(other.SpokenWordShown().start, 5);
}

// With kWordHighlight left unset, heard words add no highlight.
TEST_F(WordHighlight, OffByDefault) {
  view.SetReaderText(QStringLiteral("Yksi kaksi."));
  view.Reader().OnSpeakSentence(40);
  Hear(u"Yksi kaksi.", 0, 4);
  EXPECT_TRUE(view.extraSelections().isEmpty());
  EXPECT_EQ(view.SpokenWordShown().start, -1);
}

}  // namespace
}  // namespace rv
