// Reads the RTF that word processors write into the document model. Damaged input never stops
// the reader: it keeps what it could read and says what was wrong in `warnings`.
//
// Understood: the \rtf1 header; \ansi, \mac, \pc, \pca and \ansicpgN code pages, a font's
// \fcharset or \cpg taking precedence for its runs; \'hh in that code page (double-byte pages
// included); \uN with \ucN fallback counts; groups, \* and skipped destinations; \par, \line,
// \tab, \page, \sect; the special characters; \b \i \ul \fs \f \plain; \li \ri \fi \ql \qc \qr
// \qj \pard; tables as text (cells by tabs, rows by paragraphs); field results.
// Dropped: pictures, objects, headers and footers, footnotes, annotations, the style sheet,
// colours, list definitions, field instructions, hidden text and every other destination.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/rtf/rtf_document.h"

namespace rv::rtf {

struct ReadResult {
  Document document;
  std::vector<std::string> warnings;
  bool isRtf = false;  // the bytes began with "{\rtf"; otherwise the document is empty
};

ReadResult ParseRtf(std::string_view bytes);

// ParseRtf, and each warning written into the diagnostic log with the source's name.
ReadResult ReadRtf(std::string_view bytes, const std::string& source);

}  // namespace rv::rtf
