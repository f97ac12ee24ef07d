/*
 * Keeps Documents in one comparable form and converts them to and from unformatted text.
 * FromPlainText builds one single-run paragraph per line and then normalises, so its result is
 * already in the form the reader and writer use.
 */
#include "core/rtf/rtf_document.h"

namespace rv::rtf {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::u16string CleanText(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') continue;
    // A valid pair is copied whole and both units are consumed: D83D DE00 stays, while D83D 0041
    // gives FFFD 0041.
    if (IsHighSurrogate(c)) {
      if (i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
        out.push_back(c);
        out.push_back(text[++i]);
      } else {
        out.push_back(0xFFFD);
      }
      continue;
    }
    out.push_back(IsLowSurrogate(c) ? char16_t(0xFFFD) : c);
  }
  return out;
}

}  // namespace

void Normalise(Document& doc) {
  for (Paragraph& para : doc.paragraphs) {
    std::vector<Run> merged;
    for (Run& run : para.runs) {
      std::u16string text = CleanText(run.text);
      // Runs emptied by cleaning are dropped before the merge check, so the runs on either side of
      // them can join.
      if (text.empty()) continue;
      if (!merged.empty() && merged.back().format == run.format)
        merged.back().text += text;
      else
        merged.push_back(Run{std::move(text), std::move(run.format)});
    }
    para.runs = std::move(merged);
  }
}

std::vector<int> DefaultCellEdges(std::size_t cells) {
  // For 3 cells the edges are 3118, 6236 and 9355: division rounds down, and the last edge is
  // always the full width.
  constexpr long long kTableTwips = 9355;
  std::vector<int> edges;
  for (std::size_t c = 1; c <= cells; ++c)
    edges.push_back(static_cast<int>(kTableTwips * static_cast<long long>(c) / static_cast<long long>(cells)));
  return edges;
}

std::u16string PlainText(const Document& doc) {
  std::u16string out;
  for (std::size_t p = 0; p < doc.paragraphs.size(); ++p) {
    if (p > 0) out.push_back(u'\n');
    for (const Run& run : doc.paragraphs[p].runs)
      for (char16_t c : run.text) out.push_back(c == kLineBreak ? u'\n' : c);
  }
  return out;
}

Document FromPlainText(std::u16string_view text) {
  Document doc;
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    Paragraph para;
    if (end > start) para.runs.push_back(Run{std::u16string(text.substr(start, end - start)), {}});
    doc.paragraphs.push_back(std::move(para));
    if (end >= text.size()) break;
    // "\r\n" is one line end: "a\r\nb" gives two paragraphs, "a\n\nb" three, and "a\n" ends with
    // an empty one.
    start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
  }
  Normalise(doc);
  return doc;
}

}  // namespace rv::rtf
