// Conversions between the text forms the program meets: UTF-8 (files, article texts), UTF-16
// (wide text and character positions, as the rich-edit control counts them), the 8-bit table of
// old control files, and the "ANSI" 8-bit text of logs and old files.
#pragma once

#include <string>
#include <string_view>

namespace rv {

// Invalid UTF-8 sequences become U+FFFD; never throws.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// The control file's 8-bit table: code page 437 with 0xD0 -> U+20AC, 0xF9 -> U+00B7 and
// 0xFA -> U+2022. Conversion stops at the first byte 0.
char32_t Cp437ToUnicode(unsigned char byte);
std::string Cp437ToUtf8(std::string_view bytes);

// Reading 8-bit text of unknown origin: valid UTF-8 stays UTF-8, anything else is Windows-1252.
std::string AnsiToUtf8(std::string_view bytes);
// Windows-1252 bytes for a library that takes only that code page: characters outside it (and
// lone surrogates) become '?'.
std::string Utf16ToCp1252(std::u16string_view utf16);

// Writing "ANSI" text: the program writes UTF-8.
inline std::string Utf8ToAnsi(std::string_view utf8) { return std::string(utf8); }

}  // namespace rv
