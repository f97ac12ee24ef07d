#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "core/base/text_convert.h"
#include "core/reading/poikkeusluettelo.h"
#include "core/reading/reading_fakes.h"
#include "core/reading/reading_state.h"
#include "core/settings/temp_settings.h"
#include "ui/reading/rtf_view_ex.h"
#include "core/settings/setting_access.h"

namespace rv {
namespace {

class TestView : public CRtfViewEx {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool HasFindDialog() override { return false; }
  std::u16string FindText() override { return {}; }
  bool FindMatchCase() override { return false; }
  bool ShowFindDialog() override { return false; }
  void BringFindDialogToFront() override {}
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
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QTest::qWait(5);
    return done();
  }

  test::ReadingTestEnvironment env;
  test::TempSettings settings;
  test::FakeSpeech speech;
  TestView view;
};

TEST_F(View, TimerReadsTheTextToTheEndAndStops) {
  view.SetReaderText(QStringLiteral("Otsikko\nEnsimmäinen lause. Toinen lause!\n\nLoppu."));
  ASSERT_TRUE(view.Reader().StartReading());
  EXPECT_TRUE(view.IsReadingTimerRunning());
  ASSERT_TRUE(WaitFor([&] { return !view.finished.empty(); }));
  EXPECT_EQ(speech.Texts(), (std::vector<std::string>{"Otsikko\r", "Ensimmäinen lause. ",
                                                      "Toinen lause!\r", "Loppu.", "[60100]"}));
  EXPECT_EQ(view.finished, std::vector<int>{1});
  EXPECT_FALSE(view.IsReadingTimerRunning());
  EXPECT_FALSE(IsReadingActive());
  EXPECT_EQ(view.textCursor().position(), view.TextControl().GetTextLength());
}

TEST_F(View, ReadingWaitsForSilence) {
  view.SetReaderText(QStringLiteral("Yksi. Kaksi."));
  speech.speaking = true;
  ASSERT_TRUE(view.Reader().StartReading());
  QTest::qWait(60);
  EXPECT_EQ(speech.Texts(), std::vector<std::string>{"Yksi. "});
  EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("Yksi. "));
  speech.speaking = false;
  ASSERT_TRUE(WaitFor([&] { return speech.said.size() >= 2; }));
  EXPECT_EQ(speech.said[1].text, "Kaksi.");
}

TEST_F(View, CaretKeysMoveFirstThenSpeak) {
  view.SetReaderText(QStringLiteral("ab.\nrivi kaksi"));
  view.setFocus();
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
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
  PutSetting(&settings.handler(), setting::kFontSize, 20);
  PutSetting(&settings.handler(), setting::kFontItalic, 1);
  view.SetReaderText(QStringLiteral("Teksti."));
  view.ApplyLayout();
  EXPECT_EQ(view.font().pointSize(), 20);
  EXPECT_TRUE(view.font().italic());
  EXPECT_FALSE(view.document()->isModified());
}

}  // namespace
}  // namespace rv
