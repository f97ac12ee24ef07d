// Find next in a table of contents: the items after the selected one in pre-order, by title
// and, when asked, by article text.
#pragma once

#include <functional>
#include <string>

#include "core/views/toc_tree.h"

namespace rv {

struct TocFindOptions {
  std::u16string text;
  bool matchCase = false;
  bool searchArticles = false;
};

struct TocFindResult {
  int node = -1;             // -1: nothing found (or cancelled)
  bool inText = false;       // the match was in the article's text, not its title
  bool cancelled = false;
};

// Asked for each article node when texts are searched; true when the article's text matches.
using ArticleTextMatcher = std::function<bool(const TocNode& node)>;
// Called before each article's text is searched with its number; true asks to stop.
using FindProgress = std::function<bool(int articleNumber)>;

// Starts after `start` (-1: from the first item); titles are compared by their first 255
// characters. Article texts are never read unless `options.searchArticles` is set.
TocFindResult FindNextInToc(const TocTree& tree, int start, const TocFindOptions& options,
                            const ArticleTextMatcher& matchText, const FindProgress& progress = {});

}  // namespace rv
