// Writes the document model as RTF 1.x that word processors and our reader read: ASCII text
// as it is, everything else as \uN? with \uc1, character and paragraph formats on every run and
// paragraph. Reading the result gives the same document.
#pragma once

#include <string>

#include "core/rtf/rtf_document.h"

namespace rv::rtf {

std::string WriteRtf(const Document& doc);

}  // namespace rv::rtf
