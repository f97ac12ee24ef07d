/*
 * Converts text between UTF-8, UTF-16 and two 8-bit code pages. A private decoder reads one UTF-8
 * sequence at a time and reports malformed input as U+FFFD; UTF-8 to UTF-16 conversion, validation
 * and the ANSI fallback all rely on it, while every path that produces UTF-8 goes through
 * AppendUtf8. Two tables give the Unicode values for the upper half of the control-file code page
 * and for Windows-1252 bytes 0x80-0x9F; the second is read in both directions.
 */
#include "core/base/text_convert.h"

namespace rv {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Indexed by byte minus 0x80; the lower half of this code page is ASCII and needs no table.
const char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x20AC, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x00B7, 0x2022, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Indexed by byte minus 0x80 for bytes 0x80-0x9F only; entries of U+FFFD mark bytes without a
// character.
const char16_t kCp1252Controls[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Decodes one UTF-8 sequence at s[i]; advances i. Returns U+FFFD for malformed input.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // The lead byte's high bits give the length: 0xC3 & 0xE0 is 0xC0, so two bytes with payload
  // 0x03. `min` is the smallest code point that needs this length, so overlong forms are caught
  // below.
  if ((c & 0xE0) == 0xC0) {
    len = 2; cp = c & 0x1F; min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3; cp = c & 0x0F; min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4; cp = c & 0x07; min = 0x10000;
  } else {
    // A continuation byte or a byte 0xF8 and above cannot start a sequence; one byte is consumed.
    ++i;
    return kReplacement;
  }
  // A truncated sequence consumes only its lead byte, so the bytes after it are decoded on their
  // own.
  if (i + len > s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < len; ++k) {
    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      // A missing continuation byte also consumes only the lead byte, so a valid sequence
      // beginning at the next byte is not swallowed.
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += len;
  // C0 80 decodes to 0, below min 0x80, and gives U+FFFD with both bytes consumed; surrogate
  // values and those past 0x10FFFF are refused the same way.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp) {
  // Values UTF-8 cannot carry become U+FFFD before the length is chosen, so the output stays
  // well-formed.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = DecodeUtf8(utf8, i);
    // Code points above the BMP become a surrogate pair: U+1F600 gives v = 0xF600, then 0xD83D and
    // 0xDE00.
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    // Only a high surrogate directly followed by a low one is joined; a lone surrogate goes to
    // AppendUtf8, which writes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, c);
  }
  return out;
}

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    // Runs of ASCII, the bulk of most texts, need no decoding.
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t before = i;
    const char32_t cp = DecodeUtf8(bytes, i);
    // A decoded U+FFFD is only valid when it was spelled out as EF BF BD.
    if (cp == kReplacement && bytes.substr(before, 3) != "\xEF\xBF\xBD") return false;
  }
  return true;
}

char32_t Cp437ToUnicode(unsigned char byte) {
  return byte < 0x80 ? byte : kCp437High[byte - 0x80];
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    // Everything from the first 0 byte on is dropped.
    if (ch == 0) break;
    AppendUtf8(out, Cp437ToUnicode(static_cast<unsigned char>(ch)));
  }
  return out;
}

std::string AnsiToUtf8(std::string_view bytes) {
  // Only wholly valid input is kept as is; otherwise every byte is read as Windows-1252, including
  // bytes that formed valid UTF-8 sequences.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  // A quarter extra is reserved because each byte from 0x80 up grows to two or three bytes.
  out.reserve(bytes.size() + bytes.size() / 4);
  for (const char ch : bytes) {
    const unsigned char b = static_cast<unsigned char>(ch);
    // ASCII and bytes 0xA0-0xFF equal their code points in Windows-1252, so only 0x80-0x9F go
    // through the table: 0xE4 becomes U+00E4, written C3 A4.
    if (b >= 0x80 && b < 0xA0)
      AppendUtf8(out, kCp1252Controls[b - 0x80]);
    else
      AppendUtf8(out, b);
  }
  return out;
}

std::string Utf16ToCp1252(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate pair is one character outside the code page.
      if (c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) ++i;
      out += '?';
      continue;
    }
    // The same identity ranges in reverse: these units are their own byte.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out += static_cast<char>(c);
      continue;
    }
    char byte = '?';
    // A linear search of the 32 entries; a unit found at entry k becomes byte 0x80 + k. The check
    // on 0xFFFD keeps U+FFFD from mapping to a byte the table marks as having no character.
    for (int k = 0; k < 32; ++k) {
      if (kCp1252Controls[k] == c && c != 0xFFFD) {
        byte = static_cast<char>(0x80 + k);
        break;
      }
    }
    out += byte;
  }
  return out;
}

}  // namespace rv
