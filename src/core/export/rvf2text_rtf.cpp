/*
 * Decides from the output name whether the text export should become RTF, and rewrites the
 * finished text file in place as an RTF document built from its converted text.
 */
#include "core/export/rvf2text_rtf.h"

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "core/base/text_convert.h"
#include "core/log/log.h"
#include "core/rtf/rtf_document.h"
#include "core/rtf/rtf_writer.h"

namespace rv {

// This is a substring test after lower-casing, so "A.RTF" matches and so does "a.rtf.txt".
bool WantsRtf(const std::string& outputPath) {
  return ToLowerUtf8(outputPath).find(".rtf") != std::string::npos;
}

bool ConvertTextFileToRtf(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    LogLine("ConvertTextFileToRtf: %s cannot be read", path.c_str());
    return false;
  }
  rtf::Document doc = rtf::FromPlainText(Utf8ToUtf16(AnsiToUtf8(bytes)));
  std::string error;
  // Written atomically, so the text file stays as it was when the RTF cannot be written.
  if (!WriteFileAtomically(path, rtf::WriteRtf(doc), &error)) {
    LogLine("ConvertTextFileToRtf: %s", error.c_str());
    return false;
  }
  return true;
}

}  // namespace rv
