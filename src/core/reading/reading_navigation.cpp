// Where am I, spelling, the caret keys, lines, paragraphs, headings and find.
#include <algorithm>
#include <string>

#include "core/log/log.h"
#include "core/base/format.h"
#include "core/base/text_case.h"
#include "core/base/text_convert.h"
#include "core/lang/lang_text.h"
#include "core/reading/reading_controller.h"
#include "core/reading/reading_host.h"
#include "core/reading/reading_session.h"
#include "core/lang/lang_ids.h"
#include "core/reading/text_control.h"
#include "core/settings/setting_handler.h"
#include "core/settings/setting_access.h"
#include "core/speech/speech_priority.h"

namespace rv {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at the start of `text`, and how many units it takes.
char32_t FirstCodePoint(std::u16string_view text, size_t& units) {
  units = 1;
  // Joins a surrogate pair. Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An
  // unpaired surrogate is returned alone with units 1, and empty text gives 0.
  if (text.size() >= 2 && IsHighSurrogate(text[0]) && IsLowSurrogate(text[1])) {
    units = 2;
    return 0x10000 + ((char32_t(text[0]) - 0xD800) << 10) + (char32_t(text[1]) - 0xDC00);
  }
  return text.empty() ? 0 : text[0];
}

// White space that may make up a paragraph break.
bool IsRunSpace(char16_t c) { return c == u'\r' || c == u'\n' || c == u'\t' || c == u' '; }
// Spaces and tabs only; lets MoveParagraph tell that the caret is still at a paragraph's start.
bool IsLineSpace(char16_t c) { return c == u' ' || c == u'\t'; }

// A paragraph break: a white-space run from a line break that holds at least two of them.
// Returns the end of the run starting at the line break at `i` and its count of breaks.
size_t RunFrom(std::u16string_view text, size_t i, int& breaks) {
  breaks = 0;
  while (i < text.size() && IsRunSpace(text[i])) {
    if (text[i] == u'\r') ++breaks;
    ++i;
  }
  return i;
}

// The start of the paragraph that holds `pos`: the end of the last paragraph break that ends
// at or before `pos`, or 0.
size_t ParagraphStart(std::u16string_view text, size_t pos) {
  size_t j = pos;
  while (j > 0) {
    --j;
    if (!IsRunSpace(text[j])) continue;
    size_t runStart = j;
    while (runStart > 0 && IsRunSpace(text[runStart - 1])) --runStart;
    size_t lineBreak = runStart;
    while (lineBreak <= j && text[lineBreak] != u'\r') ++lineBreak;
    if (lineBreak <= j) {
      int breaks = 0;
      const size_t runEnd = RunFrom(text, lineBreak, breaks);
      if (breaks >= 2 && runEnd <= pos) return runEnd;
    }
    // The next loop step starts before this run, so each run is examined once.
    j = runStart;
  }
  return 0;
}

}  // namespace

void CReadingController::SpeakPosition() {
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  const int n = control_.GetTextLength();
  // The percentage is taken from the selection end and capped at 100. The multiplication is done
  // in long long so a long text cannot overflow. Example: n = 2000 and e = 500 give 25.
  const long long percent = n > 0 ? std::min(100LL, static_cast<long long>(Clamp(e)) * 100 / n) : 0;
  // The line is 1-based and taken from the selection start.
  const int line = control_.LineFromChar(Clamp(s)) + 1;
  const int lines = control_.GetLineCount();
  const std::string text =
      LangText(kStrPosition, {std::to_string(percent)}) + Format("   %d / %d", line, lines);
  session_.Speech().SpeakPriority(Utf8ToUtf16(text), kPriorityNormal);
}

void CReadingController::SpellSelection() {
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  // A selection of 1024 or more characters is not spelled; the too-long string is spoken instead.
  if (e - s < kMaxSpellLength) {
    host_.OnSentenceSelected();
    const std::u16string text = control_.GetSelText();
    if (text.empty()) {
      SpeakResourceString(kStrEmpty);
    } else {
      session_.Speech().SpellText(text);
    }
  } else {
    SpeakResourceString(kStrSpellTooLong);
  }
}

// The line is cut to 1024 units. A line of exactly one code point, a surrogate pair included, is
// spoken by its character name and counts as false.
bool CReadingController::SpeakCaretLine() {
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  std::u16string line = control_.GetLine(control_.LineFromChar(Clamp(s)));
  if (line.size() > static_cast<size_t>(kMaxLineLength)) line.resize(kMaxLineLength);
  if (line.empty()) {
    SpeakResourceString(kStrEmpty);
    return false;
  }
  size_t units = 0;
  const char32_t first = FirstCodePoint(line, units);
  if (units == line.size()) {
    const std::u16string name = session_.Speech().CharName(first);
    if (name.empty()) {
      SpeakResourceString(kStrEmpty);
    } else {
      session_.Speech().SpeakPriority(name, kPriorityNormal);
    }
    return false;
  }
  session_.Speech().SpeakString(line, false);
  return true;
}

void CReadingController::SpeakLineAtCaret() {
  session_.Speech().StopSpeech();
  // Reading is switched off only when a whole line was spoken, not a single character.
  if (SpeakCaretLine()) session_.SetReadingActive(false);
}

void CReadingController::OnCaretKey(int key, KeyModifiers modifiers) {
  IReadingSpeech& speech = session_.Speech();
  const bool horizontal = key == kKeyLeft || key == kKeyRight;
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  switch (modifiers) {
    case KeyModifiers::None:
      if (horizontal) {
        speech.StopSpeech();
        // Two units are read so that a surrogate pair after the caret is taken whole. Without a
        // character name, the raw character is spoken.
        const std::u16string after = control_.GetTextRange(Clamp(e), Clamp(e) + 2);
        if (after.empty()) return;
        size_t units = 0;
        const char32_t c = FirstCodePoint(after, units);
        const std::u16string name = speech.CharName(c);
        speech.SpeakPriority(name.empty() ? after.substr(0, units) : name, kPriorityNormal);
      } else if (key == kKeyUp || key == kKeyDown) {
        speech.StopSpeech();
        SpeakCaretLine();
      }
      return;
    case KeyModifiers::Ctrl:
      if (horizontal) {
        const int from = Clamp(e);
        // Speaks from the caret to the next word break; an empty stretch speaks nothing.
        const std::u16string word = control_.GetTextRange(from, control_.NextWordBreak(from));
        if (!word.empty()) speech.SpeakString(word, true);
      } else if (key == kKeyHome || key == kKeyEnd) {
        speech.StopSpeech();
      }
      return;
    case KeyModifiers::ShiftCtrl:
      // Shift+Ctrl+Space speaks a selection of two or more characters, otherwise the caret's line.
      // Any other key with Shift+Ctrl falls through to Shift alone.
      if (key == kKeySpace) {
        if (e - s >= 2) {
          speech.SpeakPriority(control_.GetSelText(), kPriorityNormal);
        } else {
          SpeakCaretLine();
        }
        return;
      }
      [[fallthrough]];
    case KeyModifiers::Shift:
      if (horizontal) {
        const std::u16string selected = control_.GetSelText();
        if (!selected.empty()) speech.SpeakString(selected, false);
      }
      return;
  }
}

// Reads the whole text and moves only the caret, searching from the selection start.
void CReadingController::MoveParagraph(int key) {
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  const std::u16string text = control_.GetTextRange(0, -1);
  const size_t n = text.size();
  size_t pos = static_cast<size_t>(Clamp(s));
  // Jumps to the end of the next run holding two or more carriage returns, as long as text follows
  // it. Example: "A\r\n\r\nB" from 0 puts the caret at 5, on "B". Without such a run the caret
  // goes to the end and a beep sounds.
  if (key == kKeyPageDown) {
    for (;;) {
      while (pos < n && text[pos] != u'\r') ++pos;
      if (pos >= n) break;
      int breaks = 0;
      pos = RunFrom(text, pos, breaks);
      if (breaks >= 2 && pos < n) {
        control_.SetSel(static_cast<int>(pos), static_cast<int>(pos));
        return;
      }
    }
    control_.SetSel(static_cast<int>(n), static_cast<int>(n));
    host_.Beep();
    return;
  }
  if (key != kKeyPageUp) return;
  if (pos == 0) {
    control_.SetSel(0, 0);
    host_.Beep();
    return;
  }
  size_t start = ParagraphStart(text, pos);
  // Only spaces or tabs between the paragraph start and the caret mean the caret is already at
  // that start, so the move goes one paragraph further back.
  const bool atStart = std::all_of(text.begin() + start, text.begin() + pos, IsLineSpace);
  if (atStart && start > 0) {
    // Step over the break in front of this paragraph to the start of the one before it.
    size_t runStart = start;
    while (runStart > 0 && IsRunSpace(text[runStart - 1])) --runStart;
    start = ParagraphStart(text, runStart);
  }
  control_.SetSel(static_cast<int>(start), static_cast<int>(start));
}

// Any key other than Home or End does nothing; the host is not told either.
void CReadingController::GoToTextEnd(int key) {
  control_.HideSelection(false);
  if (key == kKeyHome) {
    control_.SetSel(0, 0);
    SpeakResourceString(kStrTextStart);
  } else if (key == kKeyEnd) {
    const int n = control_.GetTextLength();
    control_.SetSel(n, n);
    SpeakResourceString(kStrTextEnd);
  } else {
    return;
  }
  host_.OnSentenceSelected();
}

bool CReadingController::FindNextHeading() {
  ISettingHandler* settings = Settings();
  // The setting's letters are read and written straight back. A line counts as a heading when it
  // is longer than one unit and holds none of them.
  const std::string letters = GetSettingText(settings, setting::kRtfHeaderToFind);
  PutSettingText(settings, setting::kRtfHeaderToFind, letters);
  const std::u16string small = Utf8ToUtf16(letters);
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  const int lines = control_.GetLineCount();
  // The search starts on the line after the caret's line, so repeating it moves from heading to
  // heading.
  for (int line = control_.LineFromChar(Clamp(s)) + 1; line < lines; ++line) {
    const std::u16string text = control_.GetLine(line);
    if (text.size() <= 1) continue;
    if (text.find_first_of(small) != std::u16string::npos) continue;
    const int start = control_.LineIndex(line);
    control_.SetSel(start, start);
    SpeakLineAtCaret();
    return true;
  }
  return false;
}

void CReadingController::Find() {
  if (!host_.HasFindDialog()) {
    ShowString(kStrNoFindDialog);
    return;
  }
  if (host_.ShowFindDialog()) OnEditFindNext(false);
}

// An empty find text opens the dialog. findReentered_ stops Find, which calls back here, from
// opening it again. The search runs from the selection start, or one past it with skip, so
// FindNext moves beyond the current match.
bool CReadingController::OnEditFindNext(bool skip) {
  if (!host_.HasFindDialog()) {
    LogLine("CRVEx:OnEditFindNext, GetFindDlg object is invalid!");
    return false;
  }
  const std::u16string what = host_.FindText();
  if (what.empty()) {
    if (!findReentered_) {
      findReentered_ = true;
      Find();
      findReentered_ = false;
    }
    return false;
  }
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  const int from = std::min(Clamp(s) + (skip ? 1 : 0), control_.GetTextLength());
  std::u16string text = control_.GetTextRange(from, -1);
  size_t at;
  if (host_.FindMatchCase()) {
    at = text.find(what);
  } else {
    at = ToLower(text).find(ToLower(what));
  }
  if (at == std::u16string::npos) {
    ShowString(kStrFindNotFound);
    host_.BringFindDialogToFront();
    return false;
  }
  control_.HideSelection(false);
  // The match offset is relative to from. Example: from 120 and at 35 put the caret at 155.
  const int match = from + static_cast<int>(at);
  control_.SetSel(match, match);
  session_.Speech().StopSpeech();
  SpeakCaretLine();
  return true;
}

}  // namespace rv
