// 8-bit and double-byte text of RTF files: Windows and DOS code pages by number, converted
// through glibc's iconv. One converter per code page is opened on first use and kept for the
// life of the object.
#pragma once

#include <iconv.h>

#include <map>
#include <string>
#include <string_view>

namespace rv::rtf {

// The code page a font's \fcharset asks for; 0 when the charset leaves the document's code
// page in force (ANSI, default, symbol and unknown charsets).
int CodePageOfCharset(int charset);

class CodePageDecoder {
 public:
  CodePageDecoder() = default;
  CodePageDecoder(const CodePageDecoder&) = delete;
  CodePageDecoder& operator=(const CodePageDecoder&) = delete;
  ~CodePageDecoder();

  // Appends the bytes as UTF-16. Bytes the code page does not define become U+FFFD; a code
  // page iconv does not know is read as Windows-1252. False in that last case.
  bool Decode(int codePage, std::string_view bytes, std::u16string& out);

 private:
  iconv_t Converter(int codePage);
  std::map<int, iconv_t> converters_;
};

// The other way: characters into the bytes of one code page.
class CodePageEncoder {
 public:
  // False (and Encode never succeeds) when iconv does not know the code page.
  explicit CodePageEncoder(int codePage);
  CodePageEncoder(const CodePageEncoder&) = delete;
  CodePageEncoder& operator=(const CodePageEncoder&) = delete;
  ~CodePageEncoder();

  bool Usable() const;
  // The bytes of `c` in the code page; false when the page has no such character. Surrogates
  // are never encoded one by one.
  bool Encode(char16_t c, std::string& bytes);

 private:
  iconv_t converter_;
  int codePage_;
  CodePageDecoder decoder_;
  std::map<char16_t, std::string> known_;  // empty string: not in the page
};

}  // namespace rv::rtf
