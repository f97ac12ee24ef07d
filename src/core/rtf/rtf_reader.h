// Reads the RTF that word processors write into the document model. Damaged input never stops
// the reader: it keeps what it could read and says what was wrong in `warnings`.
//
// Understood: the \rtf1 header; \ansi, \mac, \pc, \pca and \ansicpgN code pages, a font's
// \fcharset or \cpg taking precedence for its runs; \'hh in that code page (double-byte pages
// included); \uN with \ucN fallback counts; groups, \* and skipped destinations; \par, \line,
// \tab, \page, \sect, \pagebb; the special characters; \b \i \ul \fs \f \plain; \li \ri \fi
// \ql \qc \qr \qj \pard; tables (\trowd, \cellx, \intbl, \cell, \row; a nested table's cells
// become tabs and lines of its outer cell); field results. Text a tracked change deleted
// (\deleted) is not part of the document.
// Dropped: pictures, objects, headers and footers, footnotes, annotations, the style sheet,
// colours, list definitions, field instructions, hidden text, revision marks and every other
// destination. What the writer cannot give back is noted in `dropped`, so that nobody saves
// over such a file unasked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/rtf/rtf_document.h"

namespace rv::rtf {

// Kinds of content the reader leaves out, as bits of ReadResult::dropped.
enum DroppedContent : unsigned {
  kDroppedFootnotes = 1u << 0,
  kDroppedHeadersFooters = 1u << 1,
  kDroppedComments = 1u << 2,
  kDroppedPictures = 1u << 3,
  kDroppedObjects = 1u << 4,
  kDroppedHiddenText = 1u << 5,
  kDroppedColours = 1u << 6,
  kDroppedTrackedChanges = 1u << 7,
  kDroppedFields = 1u << 8,
  kDroppedNestedTables = 1u << 9,
};

// "footnotes, pictures" for the diagnostic log; empty for none.
std::string DroppedNames(unsigned dropped);

struct ReadResult {
  Document document;
  std::vector<std::string> warnings;
  bool isRtf = false;  // the bytes began with "{\rtf"; otherwise the document is empty
  int codePage = 1252;  // the document's own code page (\ansicpg and its kin)
  unsigned dropped = 0;  // DroppedContent bits
};

ReadResult ParseRtf(std::string_view bytes);

// ParseRtf, and each warning and what was dropped written into the diagnostic log with the
// source's name.
ReadResult ReadRtf(std::string_view bytes, const std::string& source);

}  // namespace rv::rtf
