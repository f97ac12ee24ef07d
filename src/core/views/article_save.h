// Saving an article's text under a name the user gives: as RTF when the name contains ".rtf"
// (in any letter case), otherwise as UTF-8 plain text.
#pragma once

#include <string>
#include <string_view>

namespace rv {

bool SavesAsRtf(std::string_view fileName);
// The text as an RTF document: one paragraph per line, characters outside ASCII as \u escapes.
std::string PlainTextToRtf(std::u16string_view text);
// Writes the file through a temporary file, so a failure leaves any earlier file untouched.
bool SaveArticleText(const std::string& path, std::u16string_view text);

}  // namespace rv
