// The text-control questions of the reading engine answered by a QTextEdit. Paragraph ends
// (stored by Qt as U+2029) read as '\r', so positions and texts agree with CMemoryTextControl;
// lines are the visual lines of the edit's layout.
#pragma once

#include <QPalette>
#include <QString>

#include "core/reading/text_control.h"

class QTextEdit;

namespace rv {

class CQtTextControl : public ITextControl {
 public:
  // `edit` is not owned and must outlive the adapter.
  explicit CQtTextControl(QTextEdit* edit);

  // Puts plain text into the edit ("\r\n", "\r" and "\n" end paragraphs), caret at 0, the
  // modified flag cleared.
  void SetPlainText(const QString& text);

  int GetTextLength() override;
  void GetSel(int& start, int& end) override;
  void SetSel(int start, int end) override;
  std::u16string GetSelText() override;
  std::u16string GetTextRange(int start, int end) override;
  int LineFromChar(int pos) override;
  int LineIndex(int line) override;
  int LineLength(int line) override;
  std::u16string GetLine(int line) override;
  int GetLineCount() override;
  int NextWordBreak(int pos) override;
  void HideSelection(bool hide) override;
  bool SetParagraphIndents(int leftTwips, int rightTwips) override;
  void ReplaceSel(const std::u16string& text) override;
  void Copy() override;
  void Clear() override;
  bool GetModify() override;
  void SetModify(bool modified) override;

  bool SelectionHidden() const { return hidden_; }

 private:
  int Clamp(int pos);
  // Makes sure the layout has placed every line before lines are counted.
  void EnsureLayout();

  QTextEdit* edit_;
  bool hidden_ = false;
  QPalette shownPalette_;
};

// Qt's text with paragraph separators as '\r'.
std::u16string ToReaderText(const QString& text);
QString FromReaderText(std::u16string_view text);

}  // namespace rv
