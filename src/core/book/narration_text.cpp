/*
 * Maps an article's narration clips onto its extracted text. NarrationRanges gives each clip a
 * UTF-16 range from its text anchor, NarrationFragmentAt picks the clip to start from at an
 * offset, and NarrationSpokenText gives the text said for a clip whose audio cannot play.
 */
#include "core/book/narration_text.h"

#include "core/base/text_convert.h"
#include "core/book/book.h"

namespace rv {

bool NarrationRanges(CBook& book, int n, std::vector<NarrationRange>& ranges, std::string& text) {
  ExtractedText extracted;
  if (!book.ReadArticleText(n, extracted)) return false;
  const std::vector<AudioClip>& clips = book.ArticleAt(n - 1)->clips;
  const int length = static_cast<int>(Utf8ToUtf16(extracted.text).size());
  ranges.assign(clips.size(), NarrationRange());
  for (size_t i = 0; i < clips.size(); ++i) {
    const TextMark* mark = clips[i].textId.empty() ? nullptr : extracted.Anchor(clips[i].textId);
    // A clip with no text id, or with an id that has no anchor, keeps start -1.
    if (mark != nullptr) ranges[i].start = mark->offset;
  }
  for (size_t i = 0; i < clips.size(); ++i) {
    if (ranges[i].start < 0) continue;
    ranges[i].end = length;
    for (size_t j = i + 1; j < clips.size(); ++j) {
      // Only a later start ends a range, so clips that share a start share one range: with starts
      // 0, 0, 40 and length 90 the ranges are [0,40), [0,40), [40,90).
      if (ranges[j].start > ranges[i].start) {
        ranges[i].end = ranges[j].start;
        break;
      }
    }
  }
  text = std::move(extracted.text);
  return true;
}

int NarrationFragmentAt(const std::vector<NarrationRange>& ranges, int offset) {
  int found = 0;
  int foundStart = -1;
  for (size_t i = 0; i < ranges.size(); ++i) {
    // Clips that share a text begin with the first of them.
    if (ranges[i].start >= 0 && ranges[i].start <= offset && ranges[i].start > foundStart) {
      found = static_cast<int>(i);
      foundStart = ranges[i].start;
    }
  }
  // An offset before every start gives fragment 0.
  return found;
}

std::u16string NarrationSpokenText(const std::u16string& text, const std::vector<NarrationRange>& ranges, int i,
                                   const std::string& title) {
  if (i < 0 || i >= static_cast<int>(ranges.size())) return {};
  const NarrationRange& r = ranges[static_cast<size_t>(i)];
  // The second of two clips with the same start says nothing.
  if (i > 0 && r.start >= 0 && ranges[static_cast<size_t>(i - 1)].start == r.start) return {};
  if (r.start < 0 || r.end <= r.start || static_cast<size_t>(r.end) > text.size()) {
    // A range without usable text falls back to the title only for fragment 0.
    return i == 0 ? Utf8ToUtf16(title) : std::u16string();
  }
  std::u16string part = text.substr(static_cast<size_t>(r.start), static_cast<size_t>(r.end - r.start));
  while (!part.empty() && (part.back() == u'\n' || part.back() == u'\r' || part.back() == u' ')) part.pop_back();
  return part;
}

}  // namespace rv
