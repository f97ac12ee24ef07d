#include <utility>

#include "core/book/book_readers.h"

namespace rv::book {

// Levels given by the book may skip (an h1 followed by an h3): the tree's level is the depth
// below the nearest smaller one, so a skipped level leaves no empty step.
std::vector<BookNavNode> BuildNavTree(const std::vector<NavEntry>& entries) {
  std::vector<BookNavNode> nodes;
  nodes.reserve(entries.size());
  std::vector<std::pair<int, int>> open;  // the ancestors of the next node: index, given level
  for (const NavEntry& e : entries) {
    while (!open.empty() && open.back().second >= e.level) open.pop_back();
    BookNavNode node;
    node.title = e.title;
    node.article = e.article;
    node.fragment = e.fragment;
    node.parent = open.empty() ? -1 : open.back().first;
    node.level = static_cast<int>(open.size()) + 1;
    const int index = static_cast<int>(nodes.size());
    if (node.parent >= 0) nodes[static_cast<size_t>(node.parent)].children.push_back(index);
    nodes.push_back(std::move(node));
    open.push_back({index, e.level});
  }
  return nodes;
}

}  // namespace rv::book
