// The text export's second step for RTF output: the written text file, read back as UTF-8
// (or Windows-1252 when it is not valid UTF-8), rewritten in place as an RTF document of one
// paragraph per line.
#pragma once

#include <string>

namespace rv {

// Whether the chosen output name asks for RTF: it contains ".rtf", letters in any case.
bool WantsRtf(const std::string& outputPath);

// Converts the text file at `path` to RTF in place; false (and the file as it was) when it
// cannot be read or written.
bool ConvertTextFileToRtf(const std::string& path);

// The message shown when the conversion fails.
inline constexpr const char* kRtfConversionFailedText = "Rtf-muunnos ei onnistunut!";

}  // namespace rv
