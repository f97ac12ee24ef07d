/*
 * Maps UTF-16 units between upper and lower case by fixed code ranges, with no locale and no
 * tables, and builds the string, UTF-8, comparison and suffix helpers on that per-unit pair. Units
 * outside the handled ranges, surrogates among them, pass through unchanged, so a character beyond
 * the Basic Multilingual Plane keeps its case. The UTF-8 forms convert to UTF-16, map each unit,
 * and convert back.
 */
#include "core/base/text_case.h"

#include <algorithm>

#include "core/base/text_convert.h"

namespace rv {

char16_t ToUpper(char16_t c) {
  // ASCII letters differ by 32 between the cases: 'a' (0x61) becomes 'A' (0x41).
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  if (c == 0xFF) return 0x178;
  // The Latin-1 lowercase run maps down by 32 like ASCII, with 0xF7 inside the run left as it is.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A pairs upper/lower on even/odd, except the 0x139-0x148 and 0x179-0x17E
    // runs, which pair odd/even.
    const bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // These four units are returned as they are, before the pairing rule below would move them.
    if (c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    // Inside the two odd runs an even unit is the lowercase one: 0x13A gives 0x139, while 0x139
    // stays.
    if (oddRun) return (c % 2 == 0) ? static_cast<char16_t>(c - 1) : c;
    // Elsewhere an odd unit is the lowercase one: 0x101 gives 0x100, while 0x100 is already upper
    // and stays.
    return (c % 2 == 1) ? static_cast<char16_t>(c - 1) : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return static_cast<char16_t>(c - 32);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
  // This Cyrillic block lies 80 below its uppercase counterparts rather than 32: 0x451 gives
  // 0x401.
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
  return c;
}

char16_t ToLower(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  if (c == 0x178) return 0xFF;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
  if (c >= 0x100 && c <= 0x17F) {
    const bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    // ToLower keeps 0x130 unchanged, where ToUpper keeps 0x131, so neither of the pair is moved by
    // the parity rule.
    if (c == 0x130 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
    if (oddRun) return (c % 2 == 1) ? static_cast<char16_t>(c + 1) : c;
    return (c % 2 == 0) ? static_cast<char16_t>(c + 1) : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return static_cast<char16_t>(c + 32);
  if (c >= 0x410 && c <= 0x42F) return static_cast<char16_t>(c + 32);
  if (c >= 0x400 && c <= 0x40F) return static_cast<char16_t>(c + 80);
  return c;
}

std::u16string ToUpper(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = ToUpper(c);
  return out;
}

std::u16string ToLower(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out) c = ToLower(c);
  return out;
}

std::string ToUpperUtf8(std::string_view s) {
  // Plain ASCII, the common case of names and titles, needs no round trip through UTF-16.
  if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(s);
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return out;
  }
  return Utf16ToUtf8(ToUpper(Utf8ToUtf16(s)));
}
std::string ToLowerUtf8(std::string_view s) { return Utf16ToUtf8(ToLower(Utf8ToUtf16(s))); }

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Order follows the UTF-16 unit values after upper-casing, so letters outside ASCII sort by
    // code value, not alphabetically.
    const char16_t ca = ToUpper(a[i]);
    const char16_t cb = ToUpper(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // When one string is a prefix of the other, the shorter sorts first: "ab" against "ABC" gives
  // -1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int CompareNoCaseUtf8(std::string_view a, std::string_view b) {
  return CompareNoCase(Utf8ToUtf16(a), Utf8ToUtf16(b));
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  if (suffix.size() > s.size()) return false;
  // Only the tail of `s` with the suffix's byte length is compared: "KUVA.JPG" with ".jpg"
  // compares ".JPG" to ".jpg" and gives true.
  return CompareNoCaseUtf8(s.substr(s.size() - suffix.size()), suffix) == 0;
}

}  // namespace rv
