/*
 * Checks CQtTextControl, a text control over a QTextEdit, against CMemoryTextControl holding the
 * same text. Each test drives both with identical calls and expects identical positions, lines,
 * selections and text. The shared text uses \r as the paragraph end and contains empty paragraphs,
 * leading spaces and a character that takes two UTF-16 units. A reading test also runs
 * CReadingController over each control and compares the sentences spoken.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include "core/base/text_convert.h"
#include "core/reading/memory_text_control.h"
#include "core/reading/reading_controller.h"
#include "core/reading/reading_session.h"
#include "core/reading/reading_state.h"
#include "core/reading/reading_fakes.h"
#include "ui/reading/qt_text_control.h"

namespace rv {
namespace {

// One long paragraph would wrap; without wrapping the edit's lines are its paragraphs, as in
// the in-memory control.
const char16_t* const kText =
    u"Otsikko\r\rEnsimmäinen kappale. Toinen lause!\rRivi kaksi\r\r\r  Kolmas kappale "
    u"\U0001F600 loppuu.\rsana toinen kolmas";

class QtControl : public ::testing::Test {
 protected:
  QtControl() : qt(&edit), memory(kText) {
    // Without NoWrap, a line wider than the 400-pixel edit would wrap into several lines, and the
    // line counts would stop matching the memory control.
    edit.setLineWrapMode(QTextEdit::NoWrap);
    edit.resize(400, 300);
    edit.show();
    qt.SetPlainText(QString::fromUtf16(kText));
  }
  QTextEdit edit;
  CQtTextControl qt;
  CMemoryTextControl memory;
};

TEST_F(QtControl, PositionsLinesAndParagraphEndsAgreeWithTheMemoryControl) {
  ASSERT_EQ(qt.GetTextLength(), memory.GetTextLength());
  EXPECT_EQ(qt.GetTextRange(0, -1), memory.Text());
  ASSERT_EQ(qt.GetLineCount(), memory.GetLineCount());
  for (int line = 0; line < memory.GetLineCount(); ++line) {
    EXPECT_EQ(qt.LineIndex(line), memory.LineIndex(line)) << line;
    EXPECT_EQ(qt.LineLength(line), memory.LineLength(line)) << line;
    EXPECT_EQ(qt.GetLine(line), memory.GetLine(line)) << line;
  }
  // Asking for the start of the line one past the last gives -1 from both controls.
  EXPECT_EQ(qt.LineIndex(memory.GetLineCount()), -1);
  // pos runs up to and including the text length, so the position just after the last character is
  // compared too.
  for (int pos = 0; pos <= memory.GetTextLength(); ++pos) {
    EXPECT_EQ(qt.LineFromChar(pos), memory.LineFromChar(pos)) << pos;
  }
  for (int pos : {0, 4, 7, 8, 9, 30, 35, 86, 95}) {
    EXPECT_EQ(qt.NextWordBreak(pos), memory.NextWordBreak(pos)) << pos;
  }
}

TEST_F(QtControl, SelectionsAndRangesAreClampedAlike) {
  struct Case {
    int start;
    int end;
  };
  // The cases cover a plain range, a negative start, -1 as end, an end far past the text, and an
  // empty selection. Both controls must clamp each one to the same selection, selected text and
  // range text.
  for (const Case& c : {Case{3, 12}, Case{-5, 4}, Case{10, -1}, Case{0, 100000}, Case{30, 30}}) {
    qt.SetSel(c.start, c.end);
    memory.SetSel(c.start, c.end);
    int qs, qe, ms, me;
    qt.GetSel(qs, qe);
    memory.GetSel(ms, me);
    EXPECT_EQ(qs, ms);
    EXPECT_EQ(qe, me);
    EXPECT_EQ(qt.GetSelText(), memory.GetSelText());
    EXPECT_EQ(qt.GetTextRange(c.start, c.end), memory.GetTextRange(c.start, c.end));
  }
}

TEST_F(QtControl, ReadingTheSameTextSpeaksTheSameSentences) {
  test::ReadingTestEnvironment env;
  std::vector<std::vector<std::string>> spoken;
  // Both controls are driven through ITextControl, so the controller and session see nothing but
  // the implementation change.
  for (ITextControl* control : {static_cast<ITextControl*>(&qt), static_cast<ITextControl*>(&memory)}) {
    test::FakeSpeech speech;
    CReadingSession session(speech);
    test::FakeHost host;
    CReadingController controller(*control, host, session);
    control->SetSel(0, 0);
    ASSERT_TRUE(controller.StartReading());
    // At most 100 ticks are run; the loop stops early once the host reports that reading finished.
    for (int i = 0; i < 100 && host.finished.empty(); ++i) controller.OnReadingTick();
    controller.StopReading();
    spoken.push_back(speech.Texts());
  }
  EXPECT_EQ(spoken[0], spoken[1]);
  // Requiring at least six sentences keeps two empty or truncated readings from passing as equal.
  EXPECT_GE(spoken[0].size(), 6u);
}

TEST_F(QtControl, EditingKeepsParagraphEndsAndTheModifiedFlag) {
  EXPECT_FALSE(qt.GetModify());
  qt.SetSel(0, 7);
  // The replacement contains \r, so each control must split it into a new paragraph; the line
  // counts are compared afterwards.
  qt.ReplaceSel(u"Uusi\rotsikko");
  memory.SetSel(0, 7);
  memory.ReplaceSel(u"Uusi\rotsikko");
  EXPECT_EQ(qt.GetTextRange(0, -1), memory.Text());
  EXPECT_EQ(qt.GetLineCount(), memory.GetLineCount());
  EXPECT_TRUE(qt.GetModify());
  qt.SetModify(false);
  EXPECT_FALSE(qt.GetModify());
  qt.SetSel(0, 5);
  // The selection 0..5 is "Uusi\r", so clearing it leaves the text starting with "otsikko\r".
  qt.Clear();
  EXPECT_EQ(Utf16ToUtf8(qt.GetTextRange(0, 8)), "otsikko\r");
}

TEST_F(QtControl, IndentsAndHiddenSelection) {
  qt.SetSel(0, -1);
  // Indents are given in twips, and 1440 twips make one inch. The left margin therefore becomes
  // dpi pixels, and the 720 right indent half of that, on every block.
  ASSERT_TRUE(qt.SetParagraphIndents(1440, 720));
  const double dpi = edit.logicalDpiX();
  for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
    EXPECT_DOUBLE_EQ(b.blockFormat().leftMargin(), dpi);
    EXPECT_DOUBLE_EQ(b.blockFormat().rightMargin(), dpi / 2);
  }
  const QColor highlight = edit.palette().color(QPalette::Highlight);
  // Hiding the selection paints the highlight in the base colour; showing it again restores the
  // original highlight colour.
  qt.HideSelection(true);
  EXPECT_EQ(edit.palette().color(QPalette::Highlight), edit.palette().color(QPalette::Base));
  qt.HideSelection(false);
  EXPECT_EQ(edit.palette().color(QPalette::Highlight), highlight);
}

}  // namespace
}  // namespace rv
