/*
 * Searches the editor's plain text for the find dialog and rebuilds the rtf::Document for Replace
 * All. FindInDocument returns one match relative to the selection. FindAllInDocument collects
 * matches that never overlap, and ReplaceAllInDocument takes those positions and rewrites the runs
 * in one pass. Both searches get candidates from FindText and apply the whole-word test in this
 * file. SharedReplaceTexts holds the dialog texts cut to at most 127 code units.
 */
#include "core/views/rtf_doc_find.h"

#include <algorithm>

#include "core/views/text_search.h"

namespace rv {
namespace {

bool IsWordChar(char16_t c) {
  if (c >= u'0' && c <= u'9') return true;
  if (c == u'_') return true;
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
  // Letters beyond ASCII (å, ä, ö, é ...) and surrogates of letters outside the basic plane.
  return c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x206F) && c != 0x2029 && c != 0x3000;
}

// "cat" at 2 in "a cat." is a whole word: a space before, a dot after. In "cats" it is not.
bool WholeWordAt(std::u16string_view text, std::size_t at, std::size_t length) {
  if (at > 0 && IsWordChar(text[at - 1])) return false;
  const std::size_t end = at + length;
  return end >= text.size() || !IsWordChar(text[end]);
}

std::u16string CutAt(std::u16string_view text, std::size_t max) {
  if (text.size() <= max) return std::u16string(text);
  std::size_t n = max;
  // If the last kept unit is a high surrogate, it is dropped too, so a cut text can be max - 1
  // units long.
  if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return std::u16string(text.substr(0, n));
}

}  // namespace

std::size_t FindInDocument(std::u16string_view text, std::u16string_view what, const DocumentFindOptions& options,
                           std::size_t selStart, std::size_t selEnd) {
  // An empty search text or one longer than the document never matches.
  if (what.empty() || what.size() > text.size()) return std::u16string_view::npos;
  if (selStart > text.size()) selStart = text.size();
  // Selection bounds past the end are pulled back to the end, so stale bounds cannot reach past
  // the text.
  if (selEnd > text.size()) selEnd = text.size();
  if (options.down) {
    for (std::size_t from = selEnd; from <= text.size();) {
      const std::size_t at = FindText(text, what, options.matchCase, from);
      if (at == std::u16string_view::npos) return at;
      if (!options.wholeWord || WholeWordAt(text, at, what.size())) return at;
      // A match that fails the whole-word test is skipped by one unit, so a match overlapping it
      // is still tried.
      from = at + 1;
    }
    return std::u16string_view::npos;
  }
  // Upwards: the last match that ends at or before the selection's start.
  std::size_t best = std::u16string_view::npos;
  for (std::size_t from = 0;;) {
    const std::size_t at = FindText(text, what, options.matchCase, from);
    // Matches come in ascending order, so the first one that ends past selStart ends the scan. For
    // "ab ab ab" with selStart 6, the matches at 0 and 3 qualify, the one at 6 stops the loop, and
    // 3 is returned.
    if (at == std::u16string_view::npos || at + what.size() > selStart) break;
    if (!options.wholeWord || WholeWordAt(text, at, what.size())) best = at;
    from = at + 1;
  }
  return best;
}

std::vector<std::size_t> FindAllInDocument(std::u16string_view text, std::u16string_view what,
                                           const DocumentFindOptions& options, std::size_t from) {
  std::vector<std::size_t> hits;
  if (what.empty()) return hits;
  from = std::min(from, text.size());
  std::size_t at = options.down ? from : 0;
  // Downwards, the range is from `from` to the end. Upwards, it is from 0 to `from`, and a match
  // must end by `from`.
  const std::size_t limit = options.down ? text.size() : from;
  while (true) {
    at = FindText(text, what, options.matchCase, at);
    if (at == std::u16string_view::npos || at + what.size() > limit) break;
    if (options.wholeWord && !WholeWordAt(text, at, what.size())) {
      ++at;
      continue;
    }
    hits.push_back(at);
    // Continuing after the whole match keeps hits from overlapping, which ReplaceAllInDocument
    // relies on.
    at += what.size();
  }
  return hits;
}

rtf::Document ReplaceAllInDocument(const rtf::Document& doc, const std::vector<std::size_t>& hits,
                                   std::size_t length, std::u16string_view with) {
  rtf::Document out;
  out.paragraphs.reserve(doc.paragraphs.size());
  std::size_t position = 0;  // in the plain text
  std::size_t next = 0;      // the next hit
  std::size_t skip = 0;      // characters of a replaced match still to leave out
  // Adjacent pieces with the same format are merged into one run, so replacing does not split runs
  // needlessly.
  auto append = [](rtf::Paragraph& para, std::u16string_view text, const rtf::CharFormat& format) {
    if (text.empty()) return;
    if (!para.runs.empty() && para.runs.back().format == format)
      para.runs.back().text += text;
    else
      para.runs.push_back(rtf::Run{std::u16string(text), format});
  };
  for (const rtf::Paragraph& para : doc.paragraphs) {
    rtf::Paragraph result = para;
    result.runs.clear();
    for (const rtf::Run& run : para.runs) {
      std::size_t kept = 0;  // start of the stretch of this run not yet copied
      // position counts code units of the plain text across all runs and paragraphs, in the same
      // terms as the hits.
      for (std::size_t i = 0; i < run.text.size(); ++i, ++position) {
        if (skip > 0) {
          --skip;
          // skip lives outside the run loop, so a match that crosses run boundaries is left out
          // across them too.
          kept = i + 1;
          continue;
        }
        if (next >= hits.size() || hits[next] != position) continue;
        append(result, std::u16string_view(run.text).substr(kept, i - kept), run.format);
        append(result, with, run.format);
        ++next;
        // The current character is the first one replaced, so length - 1 more are left out. The
        // replacement takes the format of this run.
        skip = length - 1;
        kept = i + 1;
      }
      // Copies what is left of the run after the last hit or skipped character.
      append(result, std::u16string_view(run.text).substr(kept), run.format);
    }
    out.paragraphs.push_back(std::move(result));
    // The paragraph end takes one position, like the break between paragraphs in the plain text.
    ++position;  // the paragraph's end
  }
  return out;
}

void SharedReplaceTexts::Set(std::u16string_view find, std::u16string_view replace) {
  find_ = CutAt(find, kMaxLength);
  replace_ = CutAt(replace, kMaxLength);
}

}  // namespace rv
