/*
 * Keeps the whole text as one UTF-16 string with '\r' paragraph ends, plus two tables rebuilt from
 * it: lineStarts_ (the offset where each line begins) and indents_ (one entry per line). The
 * selection is two offsets that SetSel keeps ordered and inside the text. Every change to text_
 * must be followed by Rebuild, or the line queries and indent indexes stop matching the text.
 */
#include "core/reading/memory_text_control.h"

#include <algorithm>

#include "core/base/text_convert.h"

namespace rv {
namespace {
bool IsWordSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == 0x00A0; }

// Paragraph ends in any of the usual forms become one '\r'.
std::u16string NormalizeBreaks(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The '\r' of a "\r\n" pair is dropped and the '\n' then becomes the break, so "a\r\nb" gives
    // "a\rb"; a lone '\r' stays as it is.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out.push_back(text[i] == u'\n' ? u'\r' : text[i]);
  }
  return out;
}
}  // namespace

void CMemoryTextControl::SetText(std::u16string_view text) {
  text_ = NormalizeBreaks(text);
  // Clearing the indents first makes every paragraph of new text start at zero indent, because
  // Rebuild only resizes the table.
  indents_.clear();
  Rebuild();
  selStart_ = selEnd_ = 0;
  modified_ = false;
}

void CMemoryTextControl::SetTextUtf8(std::string_view utf8) { SetText(Utf8ToUtf16(utf8)); }

void CMemoryTextControl::Rebuild() {
  // The table always starts with 0 and gains i + 1 after each '\r': "ab\rc" gives {0, 3}, and a
  // trailing '\r' adds an empty last line.
  lineStarts_.assign(1, 0);
  for (size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == u'\r') lineStarts_.push_back(static_cast<int>(i + 1));
  }
  indents_.resize(lineStarts_.size());
}

int CMemoryTextControl::Clamp(int pos) const {
  const int n = static_cast<int>(text_.size());
  // Out-of-range positions, including negative ones, map to the text's end; callers that want 0
  // for negatives test for that first.
  if (pos < 0 || pos > n) return n;
  return pos;
}

void CMemoryTextControl::GetSel(int& start, int& end) {
  start = selStart_;
  end = selEnd_;
}

void CMemoryTextControl::SetSel(int start, int end) {
  start = start < 0 ? 0 : Clamp(start);
  end = Clamp(end);
  if (start > end) std::swap(start, end);
  selStart_ = start;
  selEnd_ = end;
}

std::u16string CMemoryTextControl::GetSelText() { return GetTextRange(selStart_, selEnd_); }

std::u16string CMemoryTextControl::GetTextRange(int start, int end) {
  start = start < 0 ? 0 : Clamp(start);
  end = Clamp(end);
  if (start >= end) return {};
  return text_.substr(start, end - start);
}

int CMemoryTextControl::LineFromChar(int pos) {
  pos = pos < 0 ? 0 : Clamp(pos);
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), pos);
  return static_cast<int>(it - lineStarts_.begin()) - 1;
}

int CMemoryTextControl::LineIndex(int line) {
  if (line < 0 || line >= GetLineCount()) return -1;
  return lineStarts_[line];
}

int CMemoryTextControl::LineLength(int line) {
  if (line < 0 || line >= GetLineCount()) return 0;
  const int start = lineStarts_[line];
  // The length stops before the line's '\r', so the break is never counted as part of the line.
  const int end = line + 1 < GetLineCount() ? lineStarts_[line + 1] - 1 : GetTextLength();
  return end - start;
}

std::u16string CMemoryTextControl::GetLine(int line) {
  if (line < 0 || line >= GetLineCount()) return {};
  return text_.substr(lineStarts_[line], LineLength(line));
}

int CMemoryTextControl::NextWordBreak(int pos) {
  const int n = GetTextLength();
  pos = pos < 0 ? 0 : Clamp(pos);
  // A word ends at white space or at its paragraph's end; the paragraph end is a stop of its
  // own, as in the windows' control.
  if (pos < n && text_[pos] == u'\r') return pos + 1;
  while (pos < n && !IsWordSpace(text_[pos])) ++pos;
  while (pos < n && IsWordSpace(text_[pos]) && text_[pos] != u'\r') ++pos;
  return pos;
}

bool CMemoryTextControl::SetParagraphIndents(int leftTwips, int rightTwips) {
  const int first = LineFromChar(selStart_);
  const int last = LineFromChar(selEnd_);
  // indents_ has one entry per line, so every line from first to last is a valid index.
  for (int line = first; line <= last; ++line) indents_[line] = {leftTwips, rightTwips};
  return true;
}

void CMemoryTextControl::ReplaceSel(const std::u16string& text) {
  const std::u16string normalized = NormalizeBreaks(text);
  // This relies on SetSel keeping selStart_ <= selEnd_ inside the text.
  text_.replace(selStart_, selEnd_ - selStart_, normalized);
  Rebuild();
  // The caret lands after the inserted text: replacing a selection that starts at 4 with "xy" puts
  // it at 6.
  selStart_ = selEnd_ = selStart_ + static_cast<int>(normalized.size());
  modified_ = true;
  ++undoSteps_;
}

void CMemoryTextControl::Copy() {
  // An empty selection leaves the clipboard as it was.
  if (selEnd_ > selStart_) clipboard_ = GetSelText();
}

void CMemoryTextControl::Clear() { ReplaceSel(std::u16string()); }

}  // namespace rv
