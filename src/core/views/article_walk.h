// What the article window does without a window: reading an article's text, stepping to the
// next or previous article, searching the later articles of a publication, the place the
// recent-files list remembers, and the article information text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/bookmarks/recent_files.h"

namespace ph {
class CVsaValReader;
struct MenuEntry;
}  // namespace ph

namespace rv {

// The entry of article n (1-based), or null.
const ph::MenuEntry* ArticleEntry(const ph::CVsaValReader& reader, int n);

enum class ArticleLoad {
  Loaded,      // `text` holds the article
  ReadFailed,  // `text` holds the reader's error text, so the reader hears what went wrong
  NoEntry,     // no such article; `text` is left empty
};
ArticleLoad LoadArticleText(ph::CVsaValReader& reader, int n, std::u16string& text);

enum class ArticleStep {
  Moved,        // `target` is the article to go to
  AtFirst,      // previous from article 1
  PastLast,     // next from the last article: the end of the publication
};
// Continuous reading (`readingOn`) passes over a book's sections outside its reading order.
ArticleStep StepArticle(const ph::CVsaValReader& reader, int current, int delta, int& target, bool readingOn = false);

// The first article after `current` whose text contains `text`; 0 when none does. The search
// never wraps round to the first article. `progress` is told each article number before its
// text is read and may ask to stop by answering true.
int FindInLaterArticles(ph::CVsaValReader& reader, int current, std::u16string_view text, bool matchCase,
                        const std::function<bool(int)>& progress = {});

// The place the recent-files list stores for a position in article n: the entry position + 1
// and the position + 1. False for a number without an entry.
bool ArticlePlace(const ph::CVsaValReader& reader, int n, int position, std::int32_t& placeItem,
                  std::int32_t& placePosition);
// The caret position to return to in article n, or -1: only when the remembered place is this
// very article and holds a position.
int RestoredPosition(const std::optional<RecentFileEntry>& entry, const ph::CVsaValReader& reader, int n);

// The information text of article n: its title, its number among the articles, then the
// publication's identity.
std::string ArticleInfoText(const ph::CVsaValReader& reader, int n);

}  // namespace rv
