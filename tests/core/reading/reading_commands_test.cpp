/*
 * Exercises the navigation, speaking, find, block, formatting and font commands of
 * CReadingController. It works against an in-memory text control, a host that records window
 * actions and a speech engine that records what would be said. The fixture members are built in
 * declaration order: the language environment and temporary settings first, then the session over
 * the fake speech, then the controller bound to control, host and session. Speech such as
 * "[60086]" is a language string shown by its id through ReadingTestEnvironment, while quoted
 * sentences come from the text itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/text_convert.h"
#include "core/reading/font_settings.h"
#include "core/reading/memory_text_control.h"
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

class Commands : public ::testing::Test {
 protected:
  // Reads the control's current selection into a range.
  CharRange Sel() {
    CharRange r;
    control.GetSel(r.start, r.end);
    return r;
  }
  // Collapses the selection to a caret at pos.
  void Caret(int pos) { control.SetSel(pos, pos); }

  test::ReadingTestEnvironment env;
  test::TempSettings settings;
  FakeSpeech speech;
  CReadingSession session{speech};
  FakeHost host;
  CMemoryTextControl control;
  CReadingController controller{control, host, session};
};

// Paragraphs are separated by at least two line breaks; a single break is a line inside one.
const char16_t* const kParagraphs = u"Eka rivi\rtoka rivi\r\r  Toinen kappale\r \r\tKolmas";
// Paragraphs start at 0, 22 and 40; the text is 46 characters long.

TEST_F(Commands, PageDownMovesToTheNextParagraphAndBeepsInTheLast) {
  // From the last paragraph start (40), PageDown goes to the text end (46) and beeps. At the end
  // it stays and beeps again, and no step speaks.
  control.SetText(kParagraphs);
  struct Case {
    int from;
    int to;
    int beeps;
  };
  const int n = control.GetTextLength();
  for (const Case& c : {Case{0, 22, 0}, Case{12, 22, 0}, Case{22, 40, 0}, Case{40, n, 1},
                        Case{n, n, 1}}) {
    host.beeps = 0;
    Caret(c.from);
    controller.MoveParagraph(kKeyPageDown);
    EXPECT_EQ(Sel().start, c.to) << c.from;
    EXPECT_EQ(Sel().end, c.to) << c.from;
    EXPECT_EQ(host.beeps, c.beeps) << c.from;
  }
  EXPECT_TRUE(speech.said.empty());
}

TEST_F(Commands, PageUpMovesToTheParagraphStartThenTheOneBefore) {
  control.SetText(kParagraphs);
  struct Case {
    int from;
    int to;
    int beeps;
  };
  // From inside a paragraph, PageUp goes to that paragraph's start (23 to 22, 44 to 40). From a
  // start, or from the leading spaces just before one (21), it goes to the previous paragraph's
  // start. At 0 it only beeps.
  for (const Case& c : {Case{30, 22, 0}, Case{22, 0, 0}, Case{23, 22, 0}, Case{21, 0, 0},
                        Case{44, 40, 0}, Case{40, 22, 0}, Case{12, 0, 0}, Case{0, 0, 1}}) {
    host.beeps = 0;
    Caret(c.from);
    controller.MoveParagraph(kKeyPageUp);
    EXPECT_EQ(Sel().start, c.to) << c.from;
    EXPECT_EQ(host.beeps, c.beeps) << c.from;
  }
}

TEST_F(Commands, WhereAmISpeaksPercentageAndLine) {
  control.SetText(u"Yksi\rKaksi\rKolme\rNeljä");
  control.SetSel(5, 11);
  controller.SpeakPosition();
  ASSERT_EQ(speech.said.size(), 1u);
  // The percentage fills the %d of string 60202, and the line number and line count follow after
  // three spaces.
  EXPECT_EQ(speech.said[0].text, "Olet 50 prosentissa   2 / 4");
  control.SetText(u"");
  controller.SpeakPosition();
  EXPECT_EQ(speech.Last(), "Olet 0 prosentissa   1 / 1");
}

TEST_F(Commands, SpellingStopsAt1024Characters) {
  control.SetText(std::u16string(2000, u'k'));
  control.SetSel(0, 1023);
  // Up to 1023 characters go to SpellText whole.
  controller.SpellSelection();
  EXPECT_TRUE(speech.said.back().spelled);
  EXPECT_EQ(speech.said.back().text.size(), 1023u);
  control.SetSel(0, 1024);
  // From 1024 characters on, nothing is spelled and message 60048 is spoken instead.
  controller.SpellSelection();
  EXPECT_EQ(speech.Last(), "[60048]");
  EXPECT_FALSE(speech.said.back().spelled);
  // Nothing selected: the reader hears that there is nothing to spell.
  speech.said.clear();
  control.SetSel(5, 5);
  // An empty selection is not spelled; string 60086 is spoken.
  controller.SpellSelection();
  ASSERT_EQ(speech.said.size(), 1u);
  EXPECT_EQ(speech.Last(), "[60086]");
}

TEST_F(Commands, CaretKeysSpeakWhatTheCaretReached) {
  // The emoji is a surrogate pair at 3-4, "sana" sits at 6-9, the CR at 17, the line "a" at 18,
  // the empty line at 20 and "pitkä rivi" from 21.
  control.SetText(u"ab.\U0001F600 sana toinen\ra\r\rpitkä rivi");
  struct Case {
    CharRange selection;
    int key;
    KeyModifiers modifiers;
    std::string said;
    bool spell;
  };
  // With no key modifiers, a single character is spoken by its engine name, or as itself if it has
  // none, and the high half at 3 is named as the whole pair. Up and Down speak the caret's line; a
  // one-character line is spoken by its character name and an empty line by string 60086.
  // Ctrl+Right speaks the word with its space, with the spell flag set.
  const std::vector<Case> cases = {
      {{0, 0}, kKeyRight, KeyModifiers::None, "aa", false},          // named character
      {{1, 1}, kKeyRight, KeyModifiers::None, "b", false},           // no name: itself
      {{3, 3}, kKeyLeft, KeyModifiers::None, "hymiö", false},        // a surrogate pair
      {{18, 18}, kKeyDown, KeyModifiers::None, "aa", false},         // one-character line
      {{20, 20}, kKeyUp, KeyModifiers::None, "[60086]", false},      // empty line
      {{21, 21}, kKeyDown, KeyModifiers::None, "pitkä rivi", false},
      {{6, 6}, kKeyRight, KeyModifiers::Ctrl, "sana ", true},
      {{6, 10}, kKeySpace, KeyModifiers::ShiftCtrl, "sana", false},
      {{6, 7}, kKeySpace, KeyModifiers::ShiftCtrl, "ab.\U0001F600 sana toinen", false},
      {{6, 8}, kKeyLeft, KeyModifiers::Shift, "sa", false},
      {{6, 8}, kKeyRight, KeyModifiers::ShiftCtrl, "sa", false},
  };
  for (const Case& c : cases) {
    speech.said.clear();
    control.SetSel(c.selection.start, c.selection.end);
    controller.OnCaretKey(c.key, c.modifiers);
    // Every case must produce exactly one utterance.
    ASSERT_EQ(speech.said.size(), 1u) << c.said;
    EXPECT_EQ(speech.said[0].text, c.said);
    EXPECT_EQ(speech.said[0].spell, c.spell) << c.said;
  }
  speech.said.clear();
  const int stops = speech.stops;
  Caret(0);
  // Ctrl+End says nothing and must stop speech exactly once.
  controller.OnCaretKey(kKeyEnd, KeyModifiers::Ctrl);
  EXPECT_TRUE(speech.said.empty());
  EXPECT_EQ(speech.stops, stops + 1);
}

TEST_F(Commands, TextEndsSpeakAndCallTheHook) {
  control.SetText(u"Alku ja loppu.");
  Caret(5);
  // Each call moves the caret to an end, announces it and calls OnSentenceSelected on the host, so
  // there are two calls in all.
  controller.GoToTextEnd(kKeyEnd);
  EXPECT_EQ(Sel().start, control.GetTextLength());
  EXPECT_EQ(speech.Last(), "[60100]");
  controller.GoToTextEnd(kKeyHome);
  EXPECT_EQ(Sel().start, 0);
  EXPECT_EQ(speech.Last(), "[60103]");
  EXPECT_EQ(host.sentenceSelected, 2);
}

TEST_F(Commands, NextHeadingIsALineWithoutSmallLetters) {
  // A heading is a line of more than one character with none of the listed small letters. "X" at 5
  // is too short, and the date at 7 qualifies.
  control.SetText(u"alku\rX\r12.5.2026\rtavallinen rivi\rÄÄNESTYS 2026\rlisää");
  session.SetReadingActive(true);
  EXPECT_TRUE(controller.FindNextHeading());
  EXPECT_EQ(Sel().start, 7);  // the date: one character is too short, digits have no letters
  EXPECT_EQ(speech.Last(), "12.5.2026");
  // Finding a heading ends any active reading.
  EXPECT_FALSE(session.IsReadingActive());
  EXPECT_TRUE(controller.FindNextHeading());
  EXPECT_EQ(speech.Last(), "ÄÄNESTYS 2026");
  const CharRange before = Sel();
  // With no heading left, it returns false and leaves the selection where it was.
  EXPECT_FALSE(controller.FindNextHeading());
  EXPECT_EQ(Sel().start, before.start);
  // The letters the search looks for are stored in the kRtfHeaderToFind setting.
  EXPECT_EQ(GetSettingText(&settings.handler(), setting::kRtfHeaderToFind),
            "abcdefghijklmnoprrstuvwxyzöäå");
}

TEST_F(Commands, FindGoesDownFromTheSelection) {
  control.SetText(u"Kissa istuu.\rToinen kissa\rKolmas KISSA");
  host.findText = u"kissa";
  Caret(0);
  // The first find starts at the caret, so the case-insensitive "kissa" matches "Kissa" at 0, and
  // the whole line is spoken.
  EXPECT_TRUE(controller.OnEditFindNext(false));
  EXPECT_EQ(Sel().start, 0);
  EXPECT_EQ(speech.Last(), "Kissa istuu.");
  controller.FindNext();
  // FindNext searches past the current match; "Kissa istuu.\rToinen " is 20 characters, so the
  // next match starts at 20.
  EXPECT_EQ(Sel().start, 20);
  host.matchCase = true;
  controller.FindNext();
  // With match case on, "KISSA" no longer matches. The selection stays put, message 60056 is shown
  // and the find dialog is raised once.
  EXPECT_EQ(Sel().start, 20);
  EXPECT_EQ(host.messages, std::vector<std::string>{"[60056]"});
  EXPECT_EQ(host.findDialogRaised, 1);
}

TEST_F(Commands, FindWithoutTextOpensTheDialogOnce) {
  control.SetText(u"teksti");
  host.findText.clear();
  // With no find text, it opens the find dialog once and returns false.
  EXPECT_FALSE(controller.OnEditFindNext(false));
  EXPECT_EQ(host.findDialogShown, 1);
  host.hasFindDialog = false;
  // Without a find dialog, Find only shows message 60057.
  controller.Find();
  EXPECT_EQ(host.messages, std::vector<std::string>{"[60057]"});
}

TEST_F(Commands, BlockMarksInEitherOrderCoverTheSameText) {
  // MarkBlockStart takes the selection start and MarkBlockEnd the selection end: 2 and 7 in one
  // run, 7 and 2 in the other. Both order to 2..7, so "23456" is deleted, the caret lands at 2 and
  // the start mark is cleared to -1.
  for (bool reversed : {false, true}) {
    control.SetText(u"0123456789");
    control.SetSel(reversed ? 7 : 2, reversed ? 9 : 4);
    if (reversed) {
      controller.MarkBlockStart();
      control.SetSel(1, 2);
    } else {
      controller.MarkBlockStart();
      control.SetSel(6, 7);
    }
    controller.MarkBlockEnd();
    controller.DeleteBlock();
    EXPECT_EQ(Utf16ToUtf8(control.Text()), "01789") << reversed;
    EXPECT_EQ(Sel().start, 2);
    EXPECT_EQ(controller.BlockStart(), -1);
    EXPECT_EQ(speech.Last(), "[60264]");
  }
}

TEST_F(Commands, CopyAndCutBlock) {
  control.SetText(u"abcdefgh");
  control.SetSel(5, 5);
  controller.MarkBlockStart();  // no end: the block reaches the end of the text
  control.SetSel(1, 2);
  // With only a start at 5, the block runs to the text end, "fgh". Copying leaves the selection at
  // 1..2.
  controller.CopyBlock();
  EXPECT_EQ(Utf16ToUtf8(control.Clipboard()), "fgh");
  EXPECT_EQ(Sel().start, 1);
  EXPECT_EQ(Sel().end, 2);
  EXPECT_EQ(speech.Last(), "[60266]");
  controller.MarkBlockEnd();  // end 2, before the start
  // The end mark comes from selection end 2, before the start, so the block is 2..5 "cde" and the
  // caret goes to 2.
  controller.CutBlock();
  EXPECT_EQ(Utf16ToUtf8(control.Clipboard()), "cde");
  EXPECT_EQ(Utf16ToUtf8(control.Text()), "abfgh");
  EXPECT_EQ(Sel().start, 2);
}

TEST_F(Commands, BlockCommandsWithoutStartOnlyBeep) {
  control.SetText(u"abc");
  // With no start mark, DeleteBlock changes nothing and beeps once.
  controller.DeleteBlock();
  EXPECT_EQ(Utf16ToUtf8(control.Text()), "abc");
  EXPECT_EQ(host.beeps, 1);
}

TEST_F(Commands, BlockInfoIsAddedOnlyWithAStart) {
  control.SetText(u"abcdefgh");
  std::u16string info = u"Tila. ";
  // Nothing is added until a start is marked.
  controller.SpeakBlockInfo(info);
  EXPECT_EQ(Utf16ToUtf8(info), "Tila. ");
  control.SetSel(3, 3);
  controller.MarkBlockStart();
  controller.SpeakBlockInfo(info);
  // The start fills %1 of string 60268, and the end that was never marked fills %2 as -1.
  EXPECT_EQ(Utf16ToUtf8(info), "Tila. Lohko 3 - -1");
}

TEST_F(Commands, ClearFormattingReplacesUndoablyAndPutsTheCaretAtTheStart) {
  control.SetText(u"alku keskellä loppu");
  control.SetSel(5, 13);
  // With a selection, the text is rewritten unchanged as one undo step and the caret goes to the
  // selection start, 5.
  controller.ClearFormatting();
  EXPECT_EQ(Utf16ToUtf8(control.Text()), "alku keskellä loppu");
  EXPECT_EQ(Sel().start, 5);
  EXPECT_EQ(control.UndoSteps(), 1);
  Caret(7);
  // With only a caret, the caret ends at 0 and a second undo step is added.
  controller.ClearFormatting();
  EXPECT_EQ(Sel().start, 0);
  EXPECT_EQ(control.UndoSteps(), 2);
}

TEST_F(Commands, MarginsAreLimitedAndCoverTheWholeText) {
  control.SetText(u"Eka\rToka\rKolmas");
  PutSetting(&settings.handler(), setting::kMarginLeft.Named(setting::kArticleMargins), 9000);
  PutSetting(&settings.handler(), setting::kMarginRight.Named(setting::kArticleMargins), 720);
  PutSetting(&settings.handler(), setting::kMarginLeft.Named(setting::kDocumentMargins), 100);
  control.SetModify(true);
  control.SetSel(4, 5);
  // The stored left margin of 9000 is limited to 4320, and 720 passes through. Every paragraph
  // gets these indents, not just the selected one. The selection start stays at 4 and the modified
  // flag is cleared.
  ASSERT_TRUE(controller.ApplyMargins(MarginKind::Article));
  for (const auto& indents : control.ParagraphIndents()) {
    EXPECT_EQ(indents.left, 4320);
    EXPECT_EQ(indents.right, 720);
  }
  EXPECT_EQ(Sel().start, 4);
  EXPECT_FALSE(control.GetModify());
  // The document margins are used here: left 100, and the right margin, never put, comes out 0.
  // The caret ends at 0.
  ASSERT_TRUE(controller.AsetaRtfMarginaalit());
  EXPECT_EQ(control.ParagraphIndents().back().left, 100);
  EXPECT_EQ(control.ParagraphIndents().back().right, 0);
  EXPECT_EQ(Sel().start, 0);
}

TEST_F(Commands, CharCodesAreHexCutTo60Characters) {
  control.SetText(u"Aä€ abcdefghijklmnopq");
  control.SetSel(0, 3);
  // Each UTF-16 unit becomes four lowercase hex digits and a space.
  EXPECT_EQ(controller.ShowCharCodes(), "0041 00e4 20ac ");
  control.SetSel(0, -1);
  // The 21 characters would give 105 characters of codes, and the result is cut to 60. The same
  // codes are also shown to the host as a message.
  EXPECT_EQ(controller.ShowCharCodes().size(), 60u);
  EXPECT_EQ(host.messages.front(), "0041 00e4 20ac ");
}

TEST_F(Commands, FontSizeStepsFollowTheListAndStop) {
  struct Case {
    int from;
    bool larger;
    int to;
  };
  for (const Case& c : {Case{14, true, 16}, Case{28, true, 36}, Case{72, true, 72},
                        Case{13, true, 14}, Case{14, false, 12}, Case{8, false, 8},
                        Case{50, false, 48}}) {
    PutSetting(&settings.handler(), setting::kFontSize, c.from);
    // Sizes step through a fixed list. A size not in the list moves to its next neighbour (13 to
    // 14, 50 to 48), and 72 and 8 are the ends where stepping stops. The result is stored in
    // kFontSize.
    EXPECT_EQ(controller.ChangeFontSize(c.larger), c.to) << c.from;
    EXPECT_EQ(GetSettingOr(&settings.handler(), setting::kFontSize, 0), c.to);
  }
  EXPECT_EQ(speech.Last(), "[60228]");
}

TEST_F(Commands, FontDescriptionFromSettings) {
  ViewFontDescription font;
  // With no settings put, the face is Arial and the size 14.
  ASSERT_TRUE(FillLogFont(font));
  EXPECT_EQ(font.face, "Arial");
  EXPECT_EQ(font.pointSize, 14);
  PutSettingText(&settings.handler(), setting::kFontName, "Sans");
  PutSetting(&settings.handler(), setting::kFontSize, 200);
  PutSetting(&settings.handler(), setting::kFontBold, 1);
  // A face passed in overrides the stored name, size 200 is limited to 72, and bold gives weight
  // 700.
  ASSERT_TRUE(FillLogFont(font, "ARIAL"));
  EXPECT_EQ(font.face, "ARIAL");
  EXPECT_EQ(font.pointSize, 72);
  EXPECT_EQ(font.weight, 700);
  // 14 points at 96 dpi is 14*96/72 = 18.67, rounded to 19 and returned negative.
  EXPECT_EQ(FontHeightForResolution(14, 96), -19);
}

TEST_F(Commands, ProposedBookmarkNameFromTheCurrentSentence) {
  control.SetText(u"  Hallitus   päätti\r eilen uudesta laista, joka koskee kaikkia kuntia ja "
                  u"niiden asukkaita.");
  control.SetSel(0, -1);
  const std::u16string name = controller.ProposedBookmarkName();
  // Runs of white space, the CR included, become single spaces and leading spaces are dropped. The
  // test expects the name to end on a whole word, after "kaikkia".
  EXPECT_EQ(Utf16ToUtf8(name), "Hallitus päätti eilen uudesta laista, joka koskee kaikkia");
  Caret(3);
  // With only a caret, the name ends where the first line ends.
  EXPECT_EQ(Utf16ToUtf8(controller.ProposedBookmarkName()), "Hallitus päätti");
}

}  // namespace
}  // namespace rv
