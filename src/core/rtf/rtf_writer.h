// Writes the document model as RTF 1.x that word processors and our reader read: ASCII text
// as it is, characters of the document's code page as \'hh, everything beyond it as \uN? with
// \uc1; character and paragraph formats on every run and paragraph; tables as \trowd rows of
// \cell's; page breaks as \page. Reading the result gives the same document.
#pragma once

#include <string>

#include "core/rtf/rtf_document.h"

namespace rv::rtf {

// `codePage` is the document's code page (\ansicpgN); one iconv does not know is written as
// Windows-1252.
std::string WriteRtf(const Document& doc, int codePage = 1252);

}  // namespace rv::rtf
