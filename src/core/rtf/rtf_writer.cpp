#include "core/rtf/rtf_writer.h"

#include <cstdio>
#include <map>
#include <memory>

#include "core/base/text_convert.h"
#include "core/rtf/rtf_code_page.h"

namespace rv::rtf {
namespace {

class Writer {
 public:
  // When the requested page's encoder is not usable, both the declared \ansicpg and the bytes
  // actually written switch to 1252, so the header never names a page other than the one used.
  Writer(const Document& doc, int codePage) : doc_(doc), codePage_(codePage), encoder_(codePage) {
    if (!encoder_.Usable()) {
      codePage_ = 1252;
      fallback_ = std::make_unique<CodePageEncoder>(1252);
    }
  }

  std::string Write() {
    std::string fontTable = FontTable();
    out_ = "{\\rtf1\\ansi\\ansicpg" + std::to_string(codePage_) + "\\uc1";
    if (!fontTable.empty()) out_ += "{\\fonttbl" + fontTable + "}";
    out_ += "\n";
    const std::vector<Paragraph>& paras = doc_.paragraphs;
    std::size_t rowEnd = 0;  // the last paragraph of the row being written
    for (std::size_t i = 0; i < paras.size(); ++i) {
      const Paragraph& para = paras[i];
      const bool inTable = para.table != TablePart::None;
      // A row starts at the first paragraph, after a body paragraph, or once the previous row's
      // last paragraph has been passed; with rows ending at paragraphs 2 and 5, definitions go
      // before 0 and 3.
      if (inTable && (i == 0 || paras[i - 1].table == TablePart::None || i > rowEnd)) {
        rowEnd = RowEnd(i);
        RowDefinition(i, rowEnd);
      }
      out_ += "\\pard";
      if (inTable) out_ += "\\intbl";
      ParagraphFormat(para.format);
      // A break the paragraph before could not end with \page: the first paragraph's, or one
      // right after a table.
      if (!inTable && para.format.pageBreakBefore && (i == 0 || paras[i - 1].table != TablePart::None))
        out_ += "\\pagebb";
      for (const Run& run : para.runs) WriteRun(run);
      // A page break belongs to the paragraph after it, so a body paragraph ends in \page instead
      // of \par when the next body paragraph asks for a break, and that paragraph then writes no
      // \pagebb.
      if (!inTable) {
        const bool pageNext = i + 1 < paras.size() && paras[i + 1].table == TablePart::None &&
                              paras[i + 1].format.pageBreakBefore;
        out_ += pageNext ? "\\page\n" : "\\par\n";
      } else if (i == rowEnd) {
        out_ += "\\cell\\row\n";
      } else {
        // An InCell paragraph continues the same cell with \par, any other table part closes its
        // cell, and the row's last paragraph closes both the cell and the row.
        out_ += para.table == TablePart::InCell ? "\\par\n" : "\\cell\n";
      }
    }
    out_ += "}\n";
    return std::move(out_);
  }

 private:
  // The row that starts at `first` ends at its RowEnd, or where the table's paragraphs end.
  std::size_t RowEnd(std::size_t first) const {
    const std::vector<Paragraph>& paras = doc_.paragraphs;
    std::size_t i = first;
    while (paras[i].table != TablePart::RowEnd && i + 1 < paras.size() &&
           paras[i + 1].table != TablePart::None)
      ++i;
    return i;
  }

  void RowDefinition(std::size_t first, std::size_t last) {
    const std::vector<Paragraph>& paras = doc_.paragraphs;
    std::size_t cells = 0;
    // Each paragraph that is not InCell closes a cell, and the last closes one whatever its part:
    // InCell, InCell, RowEnd counts 1. The stored edges are used only when there is one per cell,
    // so the \cellx count always matches the \cell count.
    for (std::size_t i = first; i <= last; ++i)
      if (paras[i].table != TablePart::InCell || i == last) ++cells;
    std::vector<int> edges = paras[last].cellEdges;
    if (edges.size() != cells) edges = DefaultCellEdges(cells);
    out_ += "\\trowd";
    for (int edge : edges) out_ += "\\cellx" + std::to_string(edge);
    out_ += "\n";
  }

  void ParagraphFormat(const ParaFormat& format) {
    if (format.leftIndent) out_ += "\\li" + std::to_string(format.leftIndent);
    if (format.rightIndent) out_ += "\\ri" + std::to_string(format.rightIndent);
    if (format.firstIndent) out_ += "\\fi" + std::to_string(format.firstIndent);
    switch (format.alignment) {
      case Alignment::Center: out_ += "\\qc"; break;
      case Alignment::Right: out_ += "\\qr"; break;
      case Alignment::Justify: out_ += "\\qj"; break;
      case Alignment::Left: out_ += "\\ql"; break;
    }
  }

  void WriteRun(const Run& run) {
    // Each run is its own group, so its bold, italic and underline end with it; the space ends the
    // last control word, so text starting with a letter or digit is not read as part of it.
    out_ += "{";
    if (!run.format.font.empty()) out_ += "\\f" + std::to_string(fontIndex_[run.format.font]);
    out_ += "\\fs" + std::to_string(run.format.halfPoints);
    if (run.format.bold) out_ += "\\b";
    if (run.format.italic) out_ += "\\i";
    if (run.format.underline) out_ += "\\ul";
    out_ += " ";
    AppendEscaped(out_, run.text);
    out_ += "}";
  }

  std::string FontTable() {
    std::string table;
    for (const Paragraph& para : doc_.paragraphs)
      for (const Run& run : para.runs) {
        if (run.format.font.empty() || fontIndex_.count(run.format.font)) continue;
        const int index = static_cast<int>(fontIndex_.size());
        fontIndex_[run.format.font] = index;
        std::u16string name;
        // Semicolons are removed because ';' ends a \fonttbl entry; fonts are numbered 0, 1, 2 in
        // order of first use.
        for (char16_t c : Utf8ToUtf16(run.format.font))
          if (c != u';') name.push_back(c);
        table += "{\\f" + std::to_string(index) + "\\fnil ";
        AppendEscaped(table, name);
        table += ";}";
      }
    return table;
  }

  void AppendEscaped(std::string& out, std::u16string_view text) {
    CodePageEncoder& encoder = fallback_ ? *fallback_ : encoder_;
    std::string bytes;
    for (char16_t c : text) {
      switch (c) {
        case u'\\': out += "\\\\"; continue;
        case u'{': out += "\\{"; continue;
        case u'}': out += "\\}"; continue;
        case u'\t': out += "\\tab "; continue;
        case kLineBreak: out += "\\line "; continue;
        case 0x00A0: out += "\\~"; continue;
        case kSoftHyphen: out += "\\-"; continue;
        case 0x2011: out += "\\_"; continue;
        default: break;
      }
      if (c >= 0x20 && c < 0x7F) {
        out.push_back(static_cast<char>(c));
      } else if (encoder.Encode(c, bytes)) {
        for (unsigned char b : bytes) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\'%02x", b);
          out += hex;
        }
      } else {
        out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
      }
    }
  }

  const Document& doc_;
  int codePage_;
  CodePageEncoder encoder_;
  std::unique_ptr<CodePageEncoder> fallback_;
  std::map<std::string, int> fontIndex_;
  std::string out_;
};

}  // namespace

std::string WriteRtf(const Document& doc, int codePage) { return Writer(doc, codePage).Write(); }

}  // namespace rv::rtf
