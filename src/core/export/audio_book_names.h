// The rules an audio book's files follow: which characters a generated file name keeps, the
// names of article and text files, the text template and the cutting of a text at file breaks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rv {

// The template a book starts with: number, name, a separator line and the text.
inline constexpr const char* kDefaultAudioBookTemplate = "%ARTNUM.\r\n%ARTNAME\r\n***\r\n%ARTTEXT";

// Space, "#", "(", ")", "-", ".", digits, ";", A-Z, a-z, "_" and Ä Å Ö ä å ö.
bool IsAllowedFileNameChar(char32_t c);
// `utf8` with every other character dropped.
std::string KeepAllowedFileNameChars(std::string_view utf8);

// `folder` (with its trailing '/') + "%03d. %s" of index + 1 and the trimmed title, filtered,
// + `extension` (".wav").
std::string ArticleFileName(const std::string& folder, int index, std::string_view title,
                            std::string_view extension);
// A book of texts: "%03u. %s" of index + 1 and the base name when it holds more than one text or
// index is above 0, otherwise the base name alone; + `extension`.
std::string TextFileName(const std::string& folder, int index, int count,
                         const std::string& baseName, std::string_view extension);
// The file-name part of `path` without its extension, filtered.
std::string AudioBaseName(std::string_view path);

// `tmpl` with "%ARTNUM", "%ARTNAME" and "%ARTTEXT" filled; inserted text is never searched again.
std::string FillAudioTemplate(std::string_view tmpl, int number, std::string_view name,
                              std::string_view text);

// The text cut at every `tag`; empty pieces dropped; a piece joins the previous one when both
// together hold at most `mergeLimit` characters.
std::vector<std::string> SplitAtTag(std::string_view text, std::string_view tag, int mergeLimit);

inline constexpr int kTextFileMergeLimit = 10;  // a text file being loaded
inline constexpr int kSelectionMergeLimit = 25;  // the marked text of a reading view

}  // namespace rv
