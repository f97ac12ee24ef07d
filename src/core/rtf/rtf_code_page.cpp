/*
 * Turns code-page bytes from RTF into UTF-16, and single UTF-16 characters back into code-page
 * bytes, both through iconv. IconvName gives each code page number the name iconv opens it by. The
 * decoder caches one converter per page, failures included, for its whole life. The encoder owns
 * one converter plus a decoder of the same page, accepts only bytes that decode back to the same
 * character, and caches each answer.
 */
#include "core/rtf/rtf_code_page.h"

#include <cerrno>
#include <string>

#include "core/base/text_convert.h"

namespace rv::rtf {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Numbers iconv knows under other names; any other number becomes "CP" plus its digits, e.g. 1252
// gives CP1252.
std::string IconvName(int codePage) {
  switch (codePage) {
    case 936: return "GBK";
    case 950: return "BIG5";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 28591: return "ISO-8859-1";
    case 65001: return "UTF-8";
    default: return "CP" + std::to_string(codePage);
  }
}

}  // namespace

int CodePageOfCharset(int charset) {
  switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
  }
}

CodePageDecoder::~CodePageDecoder() {
  for (auto& [page, cd] : converters_)
    if (cd != kNoConverter) iconv_close(cd);
}

iconv_t CodePageDecoder::Converter(int codePage) {
  const auto found = converters_.find(codePage);
  if (found != converters_.end()) return found->second;
  iconv_t cd = kNoConverter;
  // Only 1 to 99999 reaches iconv; any other number is cached as unusable without being tried.
  if (codePage > 0 && codePage < 100000)
    cd = iconv_open("UTF-16LE", IconvName(codePage).c_str());
  converters_[codePage] = cd;
  return cd;
}

bool CodePageDecoder::Decode(int codePage, std::string_view bytes, std::u16string& out) {
  iconv_t cd = Converter(codePage);
  // An unusable page is read as 1252 and reported by returning false; if 1252 itself cannot be
  // opened, AnsiToUtf8 reads the bytes.
  if (cd == kNoConverter) {
    if (codePage != 1252) {
      Decode(1252, bytes, out);
      return false;
    }
    out += Utf8ToUtf16(AnsiToUtf8(bytes));
    return true;
  }
  // Clears any shift state an earlier call left in the cached converter.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string buffer(bytes.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  auto appendOutput = [&](char* end) {
    // Output bytes pair up little-endian: 0x41 0x00 gives u'A'.
    for (char* p = buffer.data(); p + 1 < end; p += 2)
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                          (static_cast<unsigned char>(p[1]) << 8)));
  };
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    appendOutput(outPtr);
    if (rc != static_cast<std::size_t>(-1)) break;
    // Full buffer: what was written is already appended, so conversion simply continues.
    if (errno == E2BIG) continue;
    // An undefined byte, or a double-byte lead without its second byte.
    out.push_back(0xFFFD);
    // Steps over the bad byte and resets the converter so the next byte starts clean.
    ++in;
    --inLeft;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  return true;
}

CodePageEncoder::CodePageEncoder(int codePage) : converter_(kNoConverter), codePage_(codePage) {
  if (codePage > 0 && codePage < 100000)
    converter_ = iconv_open(IconvName(codePage).c_str(), "UTF-16LE");
}

CodePageEncoder::~CodePageEncoder() {
  if (converter_ != kNoConverter) iconv_close(converter_);
}

bool CodePageEncoder::Usable() const { return converter_ != kNoConverter; }

bool CodePageEncoder::Encode(char16_t c, std::string& bytes) {
  if (converter_ == kNoConverter || (c >= 0xD800 && c <= 0xDFFF)) return false;
  const auto found = known_.find(c);
  if (found != known_.end()) {
    bytes = found->second;
    return !bytes.empty();
  }
  char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  char out[8];
  char* inPtr = in;
  char* outPtr = out;
  std::size_t inLeft = sizeof in;
  std::size_t outLeft = sizeof out;
  iconv(converter_, nullptr, nullptr, nullptr, nullptr);
  std::string encoded;
  if (iconv(converter_, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0)
    encoded.assign(out, outPtr);
  // Only bytes that read back as the same character: some pages map several characters to one.
  if (!encoded.empty()) {
    std::u16string back;
    if (!decoder_.Decode(codePage_, encoded, back) || back != std::u16string(1, c)) encoded.clear();
  }
  // Misses are cached as empty strings, so each character goes through iconv only once.
  known_[c] = encoded;
  bytes = encoded;
  return !bytes.empty();
}

}  // namespace rv::rtf
