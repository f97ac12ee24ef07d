// Case rules for names, titles and settings keys. Finnish text needs å, ä and ö to fold like
// a to z, so the ASCII-only C library functions are not enough.
#pragma once

#include <string>
#include <string_view>

namespace rv {

// Upper and lower case of one UTF-16 unit: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic.
char16_t ToUpper(char16_t c);
char16_t ToLower(char16_t c);

std::u16string ToUpper(std::u16string_view s);
std::u16string ToLower(std::u16string_view s);
// UTF-8 in, UTF-8 out.
std::string ToUpperUtf8(std::string_view s);
std::string ToLowerUtf8(std::string_view s);

// <0, 0, >0 like wcsicmp: compares the upper-cased units.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
int CompareNoCaseUtf8(std::string_view a, std::string_view b);
inline bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return CompareNoCase(a, b) == 0;
}
inline bool EqualsNoCaseUtf8(std::string_view a, std::string_view b) {
  return CompareNoCaseUtf8(a, b) == 0;
}

// True when `s` ends with `suffix`, letters compared without regard to case (for extensions).
bool EndsWithNoCase(std::string_view s, std::string_view suffix);

}  // namespace rv
