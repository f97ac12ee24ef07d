#include "core/views/toc_find.h"

#include "core/views/text_search.h"

namespace rv {

TocFindResult FindNextInToc(const TocTree& tree, int start, const TocFindOptions& options,
                            const ArticleTextMatcher& matchText, const FindProgress& progress) {
  TocFindResult result;
  if (options.text.empty()) return result;
  // Nodes are stored in pre-order, so the walk after `start` - its children, its following
  // siblings, then the parent's following siblings up to the top - is the rest of the list.
  for (int i = start < 0 ? 0 : start + 1; i < tree.Count(); ++i) {
    const TocNode& node = tree.Node(i);
    const std::u16string_view title = std::u16string_view(node.text).substr(0, 255);
    if (ContainsText(title, options.text, options.matchCase)) {
      result.node = i;
      return result;
    }
    if (!options.searchArticles || node.data == 0) continue;
    if (progress && progress(node.data)) {
      result.cancelled = true;
      return result;
    }
    if (matchText && matchText(node)) {
      result.node = i;
      result.inText = true;
      return result;
    }
  }
  return result;
}

}  // namespace rv
