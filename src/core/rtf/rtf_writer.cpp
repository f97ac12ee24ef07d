#include "core/rtf/rtf_writer.h"

#include <map>

#include "core/base/text_convert.h"

namespace rv::rtf {
namespace {

void AppendEscaped(std::string& out, std::u16string_view text) {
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
    } else {
      out += "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
    }
  }
}

const char* AlignmentWord(Alignment alignment) {
  switch (alignment) {
    case Alignment::Center: return "\\qc";
    case Alignment::Right: return "\\qr";
    case Alignment::Justify: return "\\qj";
    case Alignment::Left: break;
  }
  return "\\ql";
}

}  // namespace

std::string WriteRtf(const Document& doc) {
  std::map<std::string, int> fontIndex;
  std::string fontTable;
  for (const Paragraph& para : doc.paragraphs)
    for (const Run& run : para.runs) {
      if (run.format.font.empty() || fontIndex.count(run.format.font)) continue;
      const int index = static_cast<int>(fontIndex.size());
      fontIndex[run.format.font] = index;
      std::u16string name;
      for (char16_t c : Utf8ToUtf16(run.format.font))
        if (c != u';') name.push_back(c);
      fontTable += "{\\f" + std::to_string(index) + "\\fnil ";
      AppendEscaped(fontTable, name);
      fontTable += ";}";
    }

  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\uc1";
  if (!fontTable.empty()) out += "{\\fonttbl" + fontTable + "}";
  out += "\n";
  for (const Paragraph& para : doc.paragraphs) {
    out += "\\pard";
    if (para.format.leftIndent) out += "\\li" + std::to_string(para.format.leftIndent);
    if (para.format.rightIndent) out += "\\ri" + std::to_string(para.format.rightIndent);
    if (para.format.firstIndent) out += "\\fi" + std::to_string(para.format.firstIndent);
    out += AlignmentWord(para.format.alignment);
    for (const Run& run : para.runs) {
      out += "{";
      if (!run.format.font.empty()) out += "\\f" + std::to_string(fontIndex[run.format.font]);
      out += "\\fs" + std::to_string(run.format.halfPoints);
      if (run.format.bold) out += "\\b";
      if (run.format.italic) out += "\\i";
      if (run.format.underline) out += "\\ul";
      out += " ";
      AppendEscaped(out, run.text);
      out += "}";
    }
    out += "\\par\n";
  }
  out += "}\n";
  return out;
}

}  // namespace rv::rtf
