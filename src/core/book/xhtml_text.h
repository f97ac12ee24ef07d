// The reading text of an XHTML (or HTML) content document: headings, paragraphs, list items and
// table rows as lines (cells of a row apart by a tab), an image's alt text as "Kuva: ...", with
// what a reader does not see left out (scripts, styles, the head, aria-hidden="true", the hidden
// attribute, an inline display:none, ruby annotations) and soft hyphens removed. Page breaks
// (epub:type="pagebreak", role="doc-pagebreak", DAISY's page-normal/-front/-special spans) become
// page marks instead of text, and every id becomes an anchor.
#pragma once

#include <libxml/tree.h>

#include <string>
#include <string_view>
#include <vector>

namespace rv {

// A named place in a text: `offset` in UTF-16 code units (as the reading view counts positions),
// `byte` in the UTF-8 text.
struct TextMark {
  std::string name;  // the page label or the anchor's id
  int offset = 0;
  size_t byte = 0;
};

struct ExtractedText {
  std::string text;               // UTF-8, lines apart by "\n", no empty lines
  std::vector<TextMark> pages;    // in text order
  std::vector<TextMark> anchors;  // in document order
  // The first anchor with the id, or nullptr.
  const TextMark* Anchor(std::string_view id) const;
  // The part of the text from byte `from` to byte `to` with its marks, offsets made relative.
  ExtractedText Slice(size_t from, size_t to) const;
};

// The text below `root` (the document's element).
void ExtractText(const xmlNode* root, ExtractedText& out);
// Parses the bytes (XML, else leniently as HTML, which sets `recovered`); false when no document
// comes of them.
bool ExtractDocumentText(std::string_view bytes, ExtractedText& out, bool& recovered);

}  // namespace rv
