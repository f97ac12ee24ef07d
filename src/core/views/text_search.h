// Substring search in wide text, exact or without regard to case (å, ä and ö fold too).
#pragma once

#include <cstddef>
#include <string>

namespace rv {

// Position of `needle` in `haystack` from `from`, or npos. An empty needle never matches.
std::size_t FindText(std::u16string_view haystack, std::u16string_view needle, bool matchCase,
                     std::size_t from = 0);
inline bool ContainsText(std::u16string_view haystack, std::u16string_view needle, bool matchCase) {
  return FindText(haystack, needle, matchCase) != std::u16string_view::npos;
}

}  // namespace rv
