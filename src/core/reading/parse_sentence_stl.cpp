/*
 * Parse makes two passes over the window. The first records the position just after each
 * qualifying sentence mark, and the second records the position of every '\r'. The fixed table is
 * then sorted in the order chosen at construction. The table, the count and the length are reset
 * on every call, and no pass records more than kMaxPositions entries.
 */
#include "core/reading/parse_sentence_stl.h"

#include <algorithm>
#include <functional>

#include "core/reading/poikkeusluettelo.h"

namespace rv {
namespace {

bool IsMark(char16_t c) { return c == u'.' || c == u'?' || c == u'!' || c == u'\r'; }
bool IsBreakSpace(char16_t c) { return c == u' ' || c == u'\r' || c == u'\n'; }
// Only a-z count as small letters: a sentence may well start with "ä" in a list of words.
bool IsSmallLetter(char16_t c) { return c >= u'a' && c <= u'z'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

CParseSentenceStl::CParseSentenceStl(int order, const Poikkeusluettelo* exceptions)
    : order_(order ? kAscending : kDescending), exceptions_(exceptions) {
  std::fill(std::begin(positions_), std::end(positions_), -1);
}

void CParseSentenceStl::Record(int32_t pos) { positions_[count_++] = pos; }

bool CParseSentenceStl::Parse(std::u16string_view text) {
  std::fill(std::begin(positions_), std::end(positions_), -1);
  count_ = 0;
  length_ = 0;
  if (text.empty()) return false;

  const Poikkeusluettelo& exceptions = exceptions_ ? *exceptions_ : ExceptionList();
  const size_t n = text.size();
  length_ = static_cast<int32_t>(n);
  for (size_t i = 0; i < n && count_ < kMaxPositions; ++i) {
    if (!IsMark(text[i])) continue;
    if (i + 1 >= n || !IsBreakSpace(text[i + 1])) continue;
    // A mark too near the window's end to see the following character is skipped. In "Hei. Mo",
    // the '.' is at 3, the space at 4 and 'M' at 5, so 4 is recorded.
    if (i + 2 >= n || IsSmallLetter(text[i + 2])) continue;
    if (i > 0 && IsDigit(text[i - 1])) continue;
    // Only the text before the mark is checked against the abbreviation list.
    if (exceptions.IsException(text.substr(0, i))) continue;
    Record(static_cast<int32_t>(i + 1));
  }
  for (size_t i = 0; i < n && count_ < kMaxPositions; ++i) {
    // Each carriage return is also recorded at its own position, whether or not the first pass
    // took it.
    if (text[i] == u'\r') Record(static_cast<int32_t>(i));
  }
  if (order_ == kAscending) {
    std::sort(positions_, positions_ + count_);
  } else {
    std::sort(positions_, positions_ + count_, std::greater<int32_t>());
  }
  return count_ > 0;
}

}  // namespace rv
