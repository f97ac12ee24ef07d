/*
 * Maps the window's 1-based article numbers onto the reader's 0-based ArticleAt index through
 * ArticleEntry. Loading, searching, the recent-files place and the information text all build on
 * that lookup, and stepping mirrors it.
 */
#include "core/views/article_walk.h"

#include "core/base/format.h"
#include "core/base/text_convert.h"
#include "core/pubfile/val_reader.h"
#include "core/lang/lang_text.h"
#include "core/views/publication_index.h"
#include "core/views/toc_texts.h"

namespace rv {

const ph::MenuEntry* ArticleEntry(const ph::CVsaValReader& reader, int n) {
  if (n < 1) return nullptr;
  return reader.ArticleAt(n - 1);
}

ArticleLoad LoadArticleText(ph::CVsaValReader& reader, int n, std::u16string& text) {
  const ph::MenuEntry* entry = ArticleEntry(reader, n);
  if (!entry) return ArticleLoad::NoEntry;
  std::string utf8;
  if (!reader.ReadArticle(*entry, utf8)) {
    text = Utf8ToUtf16(reader.LastError());
    return ArticleLoad::ReadFailed;
  }
  text = Utf8ToUtf16(utf8);
  return ArticleLoad::Loaded;
}

ArticleStep StepArticle(const ph::CVsaValReader& reader, int current, int delta, int& target, bool readingOn) {
  target = current + delta;
  // From article 1 or below, any backward step is refused whatever delta is; target is still set.
  if (delta < 0 && current <= 1) return ArticleStep::AtFirst;
  if (readingOn && delta > 0) {
    while (IsValidArticle(reader, target) && (reader.ArticleAt(target - 1)->flags & ph::kEntryNonLinear) != 0) ++target;
  }
  if (!IsValidArticle(reader, target)) return ArticleStep::PastLast;
  return ArticleStep::Moved;
}

int FindInLaterArticles(ph::CVsaValReader& reader, int current, std::u16string_view text, bool matchCase,
                        const std::function<bool(int)>& progress) {
  if (text.empty()) return 0;
  for (int n = current + 1; n <= reader.ArticleCount(); ++n) {
    // A stop requested by progress returns 0, the same as finding nothing.
    if (progress && progress(n)) return 0;
    if (EtsiArtikkelista(reader, n, text, matchCase)) return n;
  }
  return 0;
}

bool ArticlePlace(const ph::CVsaValReader& reader, int n, int position, std::int32_t& placeItem,
                  std::int32_t& placePosition) {
  const ph::MenuEntry* entry = ArticleEntry(reader, n);
  if (!entry) return false;
  placeItem = static_cast<std::int32_t>(entry->entryPos) + 1;
  // A negative position is stored as 0 before the +1, so every stored place is at least 1, and
  // RestoredPosition treats 0 or less as no position.
  placePosition = (position < 0 ? 0 : position) + 1;
  return true;
}

int RestoredPosition(const std::optional<RecentFileEntry>& entry, const ph::CVsaValReader& reader, int n) {
  if (!entry || entry->placePosition <= 0) return -1;
  const ph::MenuEntry* article = ArticleEntry(reader, n);
  // The stored item is compared with this article's entryPos + 1, which is the value ArticlePlace
  // stores, so a place from another article is never reused.
  if (!article || entry->placeItem != static_cast<std::int32_t>(article->entryPos) + 1) return -1;
  return entry->placePosition - 1;
}

std::string ArticleInfoText(const ph::CVsaValReader& reader, int n) {
  std::string out;
  if (const ph::MenuEntry* entry = ArticleEntry(reader, n)) {
    out += entry->title + "\n";
    out += Format("Artikkeli %d / %d", n, reader.ArticleCount()) + "\n";
  }
  out += PublicationInfoText(reader);
  return out;
}

}  // namespace rv
