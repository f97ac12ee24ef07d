// The questions the reading controller asks of a rich-text control. The windows answer them
// with a QTextEdit (ui/reading/qt_text_control.h); tests and the terminal reader with
// CMemoryTextControl. The rules every implementation keeps:
//  - positions are 0-based UTF-16 code units; a paragraph end is one character and reads as
//    '\r' in every text handed out;
//  - a range is (start, end) with end exclusive; -1 as end, or any position beyond the text,
//    means the end of the text; a negative start means 0;
//  - lines are the control's lines (visual lines where the control wraps); line texts and
//    lengths exclude the paragraph end.
#pragma once

#include <string>

namespace rv {

class ITextControl {
 public:
  virtual ~ITextControl() = default;

  virtual int GetTextLength() = 0;

  // The selection; start <= end, a caret is start == end.
  virtual void GetSel(int& start, int& end) = 0;
  // Selects (start, end) and scrolls it into view; (0, -1) selects everything.
  virtual void SetSel(int start, int end) = 0;
  virtual std::u16string GetSelText() = 0;
  virtual std::u16string GetTextRange(int start, int end) = 0;

  // Line holding the character at `pos` (pos beyond the text: the last line).
  virtual int LineFromChar(int pos) = 0;
  // First character of `line`, or -1 when there is no such line.
  virtual int LineIndex(int line) = 0;
  virtual int LineLength(int line) = 0;
  virtual std::u16string GetLine(int line) = 0;
  // At least 1, also for an empty text.
  virtual int GetLineCount() = 0;

  // The start of the next word after `pos` (the word-right movement), at most the text length.
  virtual int NextWordBreak(int pos) = 0;

  // Hiding keeps the selection but does not show it; reading shows it before it highlights.
  virtual void HideSelection(bool hide) = 0;

  // Start and right indents, in twips, on every paragraph the selection touches.
  virtual bool SetParagraphIndents(int leftTwips, int rightTwips) = 0;

  // Replaces the selection by `text` as plain text (no character formatting) as one undoable
  // step; '\r' and '\n' become paragraph ends; the caret ends after the inserted text.
  virtual void ReplaceSel(const std::u16string& text) = 0;
  // Copies the selection to the clipboard.
  virtual void Copy() = 0;
  // Deletes the selection.
  virtual void Clear() = 0;

  virtual bool GetModify() = 0;
  virtual void SetModify(bool modified) = 0;
};

}  // namespace rv
