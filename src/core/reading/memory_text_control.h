// A text control kept in memory: one line per paragraph, never wrapped. Serves the tests and
// the terminal reader with the same answers the windows' control gives for unwrapped text.
#pragma once

#include <string>
#include <vector>

#include "core/reading/text_control.h"

namespace rv {

class CMemoryTextControl : public ITextControl {
 public:
  CMemoryTextControl() = default;
  explicit CMemoryTextControl(std::u16string_view text) { SetText(text); }

  // "\r\n" and "\n" become one paragraph end '\r', as streaming plain text into a rich-text
  // control does. The caret goes to 0 and the modified flag is cleared.
  void SetText(std::u16string_view text);
  void SetTextUtf8(std::string_view utf8);
  const std::u16string& Text() const { return text_; }

  int GetTextLength() override { return static_cast<int>(text_.size()); }
  void GetSel(int& start, int& end) override;
  void SetSel(int start, int end) override;
  std::u16string GetSelText() override;
  std::u16string GetTextRange(int start, int end) override;
  int LineFromChar(int pos) override;
  int LineIndex(int line) override;
  int LineLength(int line) override;
  std::u16string GetLine(int line) override;
  int GetLineCount() override { return static_cast<int>(lineStarts_.size()); }
  int NextWordBreak(int pos) override;
  void HideSelection(bool hide) override { selectionHidden_ = hide; }
  bool SetParagraphIndents(int leftTwips, int rightTwips) override;
  void ReplaceSel(const std::u16string& text) override;
  void Copy() override;
  void Clear() override;
  bool GetModify() override { return modified_; }
  void SetModify(bool modified) override { modified_ = modified; }

  // What tests look at.
  bool SelectionHidden() const { return selectionHidden_; }
  const std::u16string& Clipboard() const { return clipboard_; }
  struct Indents {
    int left = 0;
    int right = 0;
  };
  // Indents of each paragraph (one entry per line).
  const std::vector<Indents>& ParagraphIndents() const { return indents_; }
  int UndoSteps() const { return undoSteps_; }

 private:
  int Clamp(int pos) const;
  void Rebuild();

  std::u16string text_;
  std::vector<int> lineStarts_{0};
  std::vector<Indents> indents_{Indents{}};
  int selStart_ = 0;
  int selEnd_ = 0;
  bool selectionHidden_ = false;
  bool modified_ = false;
  std::u16string clipboard_;
  int undoSteps_ = 0;
};

}  // namespace rv
