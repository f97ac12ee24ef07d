/*
 * Converts between the document model and a QTextDocument in both directions. ToTextDocument
 * builds one block per paragraph and one fragment per run inside a single edit block.
 * FromTextDocument walks blocks and fragments back into paragraphs and runs, then normalises the
 * result. Indents convert between twips and pixels through the given dpi, and font sizes between
 * half-points and points. Table placement travels in two user block properties, so a round trip
 * through the editor keeps it.
 */
#include "ui/rtf/rtf_text_document.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

namespace rv::rtf {
namespace {

constexpr double kTwipsPerInch = 1440.0;
// A table's cells are paragraphs of the editor; these block properties say where each stands
// in its table, so that a save writes the table again.
constexpr int kTablePartProperty = QTextFormat::UserProperty + 1;
constexpr int kCellEdgesProperty = QTextFormat::UserProperty + 2;

// Indents scale by dpi over 1440, e.g. 720 twips at 96 dpi gives 48 pixels. The table part and the
// cell edges are set only when present, so ordinary paragraphs carry neither property.
QTextBlockFormat BlockFormat(const Paragraph& paragraph, double dpi) {
  const ParaFormat& para = paragraph.format;
  QTextBlockFormat format;
  if (para.pageBreakBefore) format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  if (paragraph.table != TablePart::None) format.setProperty(kTablePartProperty, static_cast<int>(paragraph.table));
  if (!paragraph.cellEdges.empty())
    format.setProperty(kCellEdgesProperty, QVariant::fromValue(QList<int>(paragraph.cellEdges.begin(),
                                                                          paragraph.cellEdges.end())));
  format.setLeftMargin(para.leftIndent * dpi / kTwipsPerInch);
  format.setRightMargin(para.rightIndent * dpi / kTwipsPerInch);
  format.setTextIndent(para.firstIndent * dpi / kTwipsPerInch);
  switch (para.alignment) {
    case Alignment::Left: format.setAlignment(Qt::AlignLeft); break;
    case Alignment::Center: format.setAlignment(Qt::AlignHCenter); break;
    case Alignment::Right: format.setAlignment(Qt::AlignRight); break;
    case Alignment::Justify: format.setAlignment(Qt::AlignJustify); break;
  }
  return format;
}

// The weight is always set, Normal when not bold, so a run never keeps boldness from its
// neighbour; 24 half-points become 12 points. An empty font name leaves the family unset.
QTextCharFormat CharacterFormat(const CharFormat& chars) {
  QTextCharFormat format;
  format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(chars.italic);
  format.setFontUnderline(chars.underline);
  format.setFontPointSize(chars.halfPoints / 2.0);
  if (!chars.font.empty()) format.setFontFamilies(QStringList{QString::fromStdString(chars.font)});
  return format;
}

// Rounds to the nearest twip: 48 pixels at 96 dpi give 48 * 1440 / 96 = 720.
int Twips(double pixels, double dpi) {
  return static_cast<int>(std::lround(pixels * kTwipsPerInch / dpi));
}

// Only values within InCell..RowEnd are taken as a table part; anything else, including a missing
// property, leaves the paragraph's table part as constructed. Cell edges are read back only for a
// row end.
void TableFormat(const QTextBlockFormat& format, Paragraph& paragraph) {
  const int part = format.intProperty(kTablePartProperty);
  if (part >= static_cast<int>(TablePart::InCell) && part <= static_cast<int>(TablePart::RowEnd))
    paragraph.table = static_cast<TablePart>(part);
  if (paragraph.table == TablePart::RowEnd) {
    const QList<int> edges = format.property(kCellEdgesProperty).value<QList<int>>();
    paragraph.cellEdges.assign(edges.begin(), edges.end());
  }
}

ParaFormat ParagraphFormat(const QTextBlockFormat& format, double dpi) {
  ParaFormat para;
  para.pageBreakBefore = (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) != 0;
  para.leftIndent = Twips(format.leftMargin(), dpi);
  para.rightIndent = Twips(format.rightMargin(), dpi);
  para.firstIndent = Twips(format.textIndent(), dpi);
  const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
  // Horizontal alignment is tested in the order centre, justify, right or trailing; left, leading
  // or no alignment leave the model's default.
  if (horizontal & Qt::AlignHCenter)
    para.alignment = Alignment::Center;
  else if (horizontal & Qt::AlignJustify)
    para.alignment = Alignment::Justify;
  else if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
    para.alignment = Alignment::Right;
  return para;
}

// Any weight above Medium reads as bold, so semibold and heavier fonts count. A size of 0 or less
// means none was set and keeps the default; 10.5 points give 21 half-points. Only the first font
// family is kept.
CharFormat RunFormat(const QTextCharFormat& format) {
  CharFormat chars;
  chars.bold = format.fontWeight() > QFont::Medium;
  chars.italic = format.fontItalic();
  chars.underline = format.fontUnderline();
  const double points = format.fontPointSize();
  if (points > 0) chars.halfPoints = static_cast<int>(std::lround(points * 2));
  const QStringList families = format.fontFamilies().toStringList();
  if (!families.isEmpty()) chars.font = families.front().toStdString();
  return chars;
}

}  // namespace

// Clearing leaves one empty block, which the first paragraph reuses by setting its format; each
// later paragraph inserts a new block, so n paragraphs give exactly n blocks. An empty model
// leaves the one empty block. The edit block makes the whole rebuild one undo step.
void ToTextDocument(const Document& doc, QTextDocument& target, double dpi) {
  target.clear();
  QTextCursor cursor(&target);
  cursor.beginEditBlock();
  for (std::size_t p = 0; p < doc.paragraphs.size(); ++p) {
    const Paragraph& para = doc.paragraphs[p];
    if (p == 0)
      cursor.setBlockFormat(BlockFormat(para, dpi));
    else
      cursor.insertBlock(BlockFormat(para, dpi));
    for (const Run& run : para.runs)
      cursor.insertText(QString::fromUtf16(run.text.data(), static_cast<qsizetype>(run.text.size())),
                        CharacterFormat(run.format));
  }
  cursor.endEditBlock();
}

// Each block becomes one paragraph and each valid fragment one run, in document order; Normalise
// then runs once over the whole result.
Document FromTextDocument(const QTextDocument& source, double dpi) {
  Document doc;
  for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
    Paragraph para;
    para.format = ParagraphFormat(block.blockFormat(), dpi);
    TableFormat(block.blockFormat(), para);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      std::u16string text = fragment.text().toStdU16String();
      // Images and other embedded objects have no place in the model.
      std::erase(text, char16_t(QChar::ObjectReplacementCharacter));
      para.runs.push_back(Run{std::move(text), RunFormat(fragment.charFormat())});
    }
    doc.paragraphs.push_back(std::move(para));
  }
  Normalise(doc);
  return doc;
}

}  // namespace rv::rtf
