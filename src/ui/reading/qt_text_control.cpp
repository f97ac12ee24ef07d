/*
 * Adapts a QTextEdit to the reading engine's text-control interface. Paragraph separators become
 * '\r' on the way out and turn back into separators on the way in. Positions are document
 * positions; GetTextLength leaves out the document's trailing paragraph mark, and Clamp pulls any
 * out-of-range position to that end. Line queries first force layout, then walk blocks and their
 * QTextLayout lines, so line numbers count wrapped visual lines. Hiding the selection swaps in a
 * quiet palette and keeps the shown one for restoring.
 */
#include "ui/reading/qt_text_control.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace rv {

// Each break stays one character, so positions agree: "ab", U+2029, "c" becomes "ab\rc", four
// characters either way.
std::u16string ToReaderText(const QString& text) {
  std::u16string out(reinterpret_cast<const char16_t*>(text.utf16()), text.size());
  for (char16_t& c : out) {
    if (c == 0x2029 || c == 0x2028) c = u'\r';
  }
  return out;
}

QString FromReaderText(std::u16string_view text) {
  QString out = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  // "\r\n" is replaced first so it yields one separator rather than two.
  out.replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
  out.replace(QChar(u'\r'), QChar::ParagraphSeparator);
  out.replace(QChar(u'\n'), QChar::ParagraphSeparator);
  return out;
}

CQtTextControl::CQtTextControl(QTextEdit* edit) : edit_(edit), shownPalette_(edit->palette()) {}

void CQtTextControl::SetPlainText(const QString& text) {
  // All three line endings are reduced to '\n' so that each gives exactly one paragraph.
  QString normalized = text;
  normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  normalized.replace(QChar(u'\r'), QChar(u'\n'));
  edit_->setPlainText(normalized);
  // The caret is placed before the modified flag is cleared, so loading counts as no edit.
  SetSel(0, 0);
  edit_->document()->setModified(false);
}

// Every document ends with one paragraph mark that characterCount includes; an empty edit gives 1
// - 1 = 0.
int CQtTextControl::GetTextLength() { return edit_->document()->characterCount() - 1; }

// Both negative and too-large positions map to the end: with a length of 10, Clamp(-1) and
// Clamp(12) give 10, Clamp(4) gives 4. Callers that want 0 for negatives check for that first.
int CQtTextControl::Clamp(int pos) {
  const int n = GetTextLength();
  return (pos < 0 || pos > n) ? n : pos;
}

void CQtTextControl::EnsureLayout() {
  // documentSize() finishes any layout still pending.
  edit_->document()->documentLayout()->documentSize();
}

void CQtTextControl::GetSel(int& start, int& end) {
  const QTextCursor cursor = edit_->textCursor();
  start = cursor.selectionStart();
  end = cursor.selectionEnd();
}

void CQtTextControl::SetSel(int start, int end) {
  // A negative start becomes 0 but a negative end becomes the text end, so SetSel(0, -1) selects
  // everything.
  start = start < 0 ? 0 : Clamp(start);
  end = Clamp(end);
  QTextCursor cursor(edit_->document());
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  edit_->setTextCursor(cursor);
  edit_->ensureCursorVisible();
}

std::u16string CQtTextControl::GetSelText() {
  return ToReaderText(edit_->textCursor().selectedText());
}

std::u16string CQtTextControl::GetTextRange(int start, int end) {
  start = start < 0 ? 0 : Clamp(start);
  end = Clamp(end);
  // An empty or reversed range gives an empty string.
  if (start >= end) return {};
  QTextCursor cursor(edit_->document());
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  return ToReaderText(cursor.selectedText());
}

int CQtTextControl::LineFromChar(int pos) {
  EnsureLayout();
  pos = pos < 0 ? 0 : Clamp(pos);
  const QTextBlock block = edit_->document()->findBlock(pos);
  if (!block.isValid()) return 0;
  const QTextLayout* layout = block.layout();
  // A block with no laid-out lines counts as one line at its first line number.
  if (!layout || layout->lineCount() == 0) return std::max(0, block.firstLineNumber());
  const QTextLine line = layout->lineForTextPosition(pos - block.position());
  // Example: a block whose first line is 3 and which wraps after 40 characters; a position 45
  // characters into it gives 3 + 1 = 4.
  return block.firstLineNumber() + (line.isValid() ? line.lineNumber() : 0);
}

int CQtTextControl::LineIndex(int line) {
  EnsureLayout();
  if (line < 0) return -1;
  const QTextBlock block = edit_->document()->findBlockByLineNumber(line);
  if (!block.isValid()) return -1;
  const QTextLayout* layout = block.layout();
  const int inBlock = line - block.firstLineNumber();
  // A block with no laid-out lines has only its first line, which starts at the block's own
  // position.
  if (!layout || layout->lineCount() == 0) return inBlock == 0 ? block.position() : -1;
  if (inBlock >= layout->lineCount()) return -1;
  return block.position() + layout->lineAt(inBlock).textStart();
}

int CQtTextControl::LineLength(int line) {
  EnsureLayout();
  const QTextBlock block = edit_->document()->findBlockByLineNumber(line);
  if (line < 0 || !block.isValid()) return 0;
  const QTextLayout* layout = block.layout();
  const int inBlock = line - block.firstLineNumber();
  // block.length() includes the block's separator, hence the - 1.
  if (!layout || layout->lineCount() == 0) return inBlock == 0 ? block.length() - 1 : 0;
  if (inBlock >= layout->lineCount()) return 0;
  return layout->lineAt(inBlock).textLength();
}

std::u16string CQtTextControl::GetLine(int line) {
  const int start = LineIndex(line);
  if (start < 0) return {};
  return GetTextRange(start, start + LineLength(line));
}

int CQtTextControl::GetLineCount() {
  EnsureLayout();
  // An empty document still reports one line.
  return std::max(1, edit_->document()->lineCount());
}

int CQtTextControl::NextWordBreak(int pos) {
  QTextCursor cursor(edit_->document());
  // At the end of the text NextWord cannot move, and the same position is returned.
  cursor.setPosition(pos < 0 ? 0 : Clamp(pos));
  cursor.movePosition(QTextCursor::NextWord);
  return cursor.position();
}

void CQtTextControl::HideSelection(bool hide) {
  // The early return keeps a second hide from saving the quiet palette over the real one.
  if (hide == hidden_) return;
  if (hide) {
    shownPalette_ = edit_->palette();
    QPalette quiet = shownPalette_;
    // The selection stays but is drawn in the normal background and text colours, so it cannot be
    // seen.
    quiet.setColor(QPalette::Highlight, shownPalette_.color(QPalette::Base));
    quiet.setColor(QPalette::HighlightedText, shownPalette_.color(QPalette::Text));
    edit_->setPalette(quiet);
  } else {
    edit_->setPalette(shownPalette_);
  }
  hidden_ = hide;
}

bool CQtTextControl::SetParagraphIndents(int leftTwips, int rightTwips) {
  // There are 1440 twips to an inch: 720 twips at 96 dpi gives 48 pixels.
  const double dpi = edit_->logicalDpiX();
  QTextBlockFormat format;
  format.setLeftMargin(leftTwips * dpi / 1440.0);
  format.setRightMargin(rightTwips * dpi / 1440.0);
  QTextCursor cursor = edit_->textCursor();
  // Merging changes only the margins, and only of the blocks the cursor or selection touches.
  cursor.mergeBlockFormat(format);
  return true;
}

void CQtTextControl::ReplaceSel(const std::u16string& text) {
  QTextCursor cursor = edit_->textCursor();
  // The edit block makes the replacement a single undo step.
  cursor.beginEditBlock();
  // The empty format gives the inserted text default character formatting, not that of the text
  // around the caret.
  cursor.insertText(FromReaderText(text), QTextCharFormat());
  cursor.endEditBlock();
  edit_->setTextCursor(cursor);
}

void CQtTextControl::Copy() { edit_->copy(); }

void CQtTextControl::Clear() {
  QTextCursor cursor = edit_->textCursor();
  // With no selection nothing is removed.
  cursor.removeSelectedText();
  edit_->setTextCursor(cursor);
}

bool CQtTextControl::GetModify() { return edit_->document()->isModified(); }

void CQtTextControl::SetModify(bool modified) { edit_->document()->setModified(modified); }

}  // namespace rv
