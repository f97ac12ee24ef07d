/*
 * Finds a needle in UTF-16 text from a start offset, either with the standard exact find or by
 * comparing each pair of characters after ToUpper.
 */
#include "core/views/text_search.h"

#include <algorithm>

#include "core/base/text_case.h"

namespace rv {

std::size_t FindText(std::u16string_view haystack, std::u16string_view needle, bool matchCase,
                     std::size_t from) {
  if (needle.empty() || from > haystack.size()) return std::u16string_view::npos;
  if (matchCase) return haystack.find(needle, from);
  // Case-folded search: haystack "Abc" with needle "bC" matches from offset 1, where b and b, then
  // c and C, are equal once both are upper-cased, so 1 is returned.
  const auto it = std::search(haystack.begin() + static_cast<std::ptrdiff_t>(from), haystack.end(),
                              needle.begin(), needle.end(),
                              [](char16_t a, char16_t b) { return ToUpper(a) == ToUpper(b); });
  return it == haystack.end() ? std::u16string_view::npos : static_cast<std::size_t>(it - haystack.begin());
}

}  // namespace rv
