/*
 * Saves article text either as a minimal RTF document or as UTF-8. The format is chosen by a
 * case-folded check of the file name, and the file is written through WriteFileAtomically.
 */
#include "core/views/article_save.h"

#include <cstdint>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "core/base/text_convert.h"

namespace rv {

// A match anywhere in the name counts, so "notes.rtf.txt" is saved as RTF.
bool SavesAsRtf(std::string_view fileName) { return ToLowerUtf8(fileName).find(".rtf") != std::string::npos; }

std::string PlainTextToRtf(std::u16string_view text) {
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\uc1\\f0 ";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // U+2029, the paragraph separator, also ends a paragraph.
    if (c == u'\r' || c == u'\n' || c == 0x2029) {
      // "\r\n" is one paragraph end.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += "\\par\n";
    } else if (c == u'\t') {
      out += "\\tab ";
    } else if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x80) {
      out += static_cast<char>(c);
    } else if (c >= 0x80) {
      // RTF's \u takes a signed 16-bit number; '?' stands in for readers without Unicode.
      out += "\\u" + std::to_string(static_cast<int>(static_cast<std::int16_t>(c))) + "?";
    }
  }
  out += "}";
  return out;
}

bool SaveArticleText(const std::string& path, std::u16string_view text) {
  const std::string bytes = SavesAsRtf(FileNameOf(path)) ? PlainTextToRtf(text) : Utf16ToUtf8(text);
  return WriteFileAtomically(path, bytes);
}

}  // namespace rv
