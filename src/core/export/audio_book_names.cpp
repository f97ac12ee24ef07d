/*
 * Builds an audio book's file names and spoken texts. Titles and base names are filtered to a
 * fixed character set, and numbered names use three-digit numbers counted from 1. The template
 * fills its three placeholders in one pass. SplitAtTag cuts text at file breaks and merges short
 * pieces.
 */
#include "core/export/audio_book_names.h"

#include "core/base/format.h"
#include "core/base/text_convert.h"

namespace rv {

namespace {

// Only ASCII white space counts; other Unicode spaces survive trimming.
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  return s;
}

// Characters (code points) of UTF-8 text: every byte that does not continue a sequence.
std::size_t CharCount(std::string_view utf8) {
  std::size_t n = 0;
  // A byte of the form 10xxxxxx continues a sequence, so the two-byte ä counts once.
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

bool IsAllowedFileNameChar(char32_t c) {
  if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
  switch (c) {
    case U' ': case U'#': case U'(': case U')': case U'-': case U'.': case U';': case U'_':
    case U'Ä': case U'Å': case U'Ö': case U'ä': case U'å': case U'ö':
      return true;
    default:
      return false;
  }
}

std::string KeepAllowedFileNameChars(std::string_view utf8) {
  // Each UTF-16 unit is tested alone. Surrogate halves never pass, so characters outside the BMP
  // are dropped, and a slash is dropped like any other unlisted character.
  const std::u16string wide = Utf8ToUtf16(utf8);
  std::string out;
  for (char16_t c : wide) {
    if (IsAllowedFileNameChar(c)) AppendUtf8(out, c);
  }
  return out;
}

std::string ArticleFileName(const std::string& folder, int index, std::string_view title,
                            std::string_view extension) {
  // Filtering runs after formatting, so index 4 with title "  News: 3/4 " gives "005. News 34".
  // The folder and extension are not filtered.
  const std::string name = Format("%03d. %s", index + 1, std::string(Trim(title)).c_str());
  return folder + KeepAllowedFileNameChars(name) + std::string(extension);
}

std::string TextFileName(const std::string& folder, int index, int count,
                         const std::string& baseName, std::string_view extension) {
  // A second or later item is numbered even when count is one; index 11 gives "012. " followed by
  // the base name.
  if (count > 1 || index > 0) {
    return folder + Format("%03u. %s", static_cast<unsigned>(index + 1), baseName.c_str()) +
           std::string(extension);
  }
  return folder + baseName + std::string(extension);
}

std::string AudioBaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // Only the last dot ends the name: "a/b.c.txt" gives "b.c", and ".txt" gives an empty name.
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return KeepAllowedFileNameChars(name);
}

std::string FillAudioTemplate(std::string_view tmpl, int number, std::string_view name,
                              std::string_view text) {
  struct Placeholder {
    std::string_view key;
    std::string value;
  };
  const Placeholder placeholders[] = {{"%ARTNUM", std::to_string(number)},
                                      {"%ARTNAME", std::string(name)},
                                      {"%ARTTEXT", std::string(text)}};
  std::string out;
  for (std::size_t i = 0; i < tmpl.size();) {
    bool replaced = false;
    for (const Placeholder& p : placeholders) {
      // At each position the keys are tried in order, and an unmatched % is copied as it is.
      // "%ARTNUM. %ARTNAME" with 3 and "Intro" gives "3. Intro".
      if (tmpl.substr(i, p.key.size()) == p.key) {
        out += p.value;
        i += p.key.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += tmpl[i++];
  }
  return out;
}

std::vector<std::string> SplitAtTag(std::string_view text, std::string_view tag, int mergeLimit) {
  std::vector<std::string_view> pieces;
  if (tag.empty()) {
    pieces.push_back(text);
  } else {
    for (std::size_t start = 0;;) {
      const std::size_t at = text.find(tag, start);
      // A tag at either end, or two tags in a row, yields an empty piece, which the loop below
      // drops.
      pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
      if (at == std::string_view::npos) break;
      start = at + tag.size();
    }
  }
  std::vector<std::string> texts;
  for (std::string_view piece : pieces) {
    if (piece.empty()) continue;
    // Merged pieces are joined without the tag, and merging can repeat. With limit 10, the pieces
    // "Hi", "there" and "a long paragraph" give "Hithere" and "a long paragraph".
    if (!texts.empty() &&
        CharCount(texts.back()) + CharCount(piece) <= static_cast<std::size_t>(mergeLimit)) {
      texts.back() += piece;
    } else {
      texts.emplace_back(piece);
    }
  }
  return texts;
}

}  // namespace rv
