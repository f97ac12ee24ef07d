// The model behind plain documents: paragraphs of runs, each run one stretch of text in one
// character format. It knows no toolkit; the RTF reader fills it, the writer and the window's
// adapter read it.
#pragma once

#include <string>
#include <vector>

namespace rv::rtf {

struct CharFormat {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int halfPoints = 24;  // font size in half points, as RTF's \fs counts it
  std::string font;     // family name (UTF-8); empty = the reader's default font
  bool operator==(const CharFormat&) const = default;
};

enum class Alignment { Left, Center, Right, Justify };

struct ParaFormat {
  int leftIndent = 0;   // twips
  int rightIndent = 0;  // twips
  int firstIndent = 0;  // twips, relative to the left indent
  Alignment alignment = Alignment::Left;
  bool pageBreakBefore = false;
  bool operator==(const ParaFormat&) const = default;
};

// Where a paragraph stands in a table. A cell holds one or more paragraphs: those before its
// last end in InCell, its last in CellEnd, or in RowEnd when the cell is its row's last.
enum class TablePart { None, InCell, CellEnd, RowEnd };

// Text of a run: UTF-16. A tab is '\t', a line break inside the paragraph U+2028, a
// non-breaking space U+00A0, an optional hyphen U+00AD, a non-breaking hyphen U+2011. Other
// control characters of a text file (a form feed) are kept as they are.
struct Run {
  std::u16string text;
  CharFormat format;
  bool operator==(const Run&) const = default;
};

struct Paragraph {
  ParaFormat format;
  std::vector<Run> runs;
  TablePart table = TablePart::None;
  // On a row's last paragraph: the right edges of its cells in twips, as RTF's \cellx gives
  // them; empty when the row did not say.
  std::vector<int> cellEdges;
  bool operator==(const Paragraph&) const = default;
};

constexpr char16_t kLineBreak = 0x2028;
constexpr char16_t kSoftHyphen = 0x00AD;

struct Document {
  std::vector<Paragraph> paragraphs;
  bool operator==(const Document&) const = default;
};

// Merges neighbouring runs of one format, drops empty runs, turns lone surrogates into U+FFFD
// and removes carriage returns and line feeds (a paragraph's end is not text). Reader, writer and adapter all keep their
// documents in this form, so equal text in equal formats compares equal.
void Normalise(Document& doc);

// Right edges for a row of `cells` cells that did not give its own: the cells share a portrait
// page's text width (16.5 cm) evenly.
std::vector<int> DefaultCellEdges(std::size_t cells);

// The unformatted text: paragraphs joined by '\n', line breaks as '\n'. No newline after the
// last paragraph.
std::u16string PlainText(const Document& doc);

// A document of unformatted text: one paragraph per line ("\r\n", "\n" or "\r" end a line).
Document FromPlainText(std::u16string_view text);

}  // namespace rv::rtf
