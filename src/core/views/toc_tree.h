// The table of contents of one publication as a tree model without a toolkit: menus are branch
// items, articles leaf items. Nodes are kept in pre-order (the order a reader meets them), so
// "the items after this one" is simply the nodes with a larger index. The window's item model
// presents these nodes as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ph {
class CVsaValReader;
}

namespace rv {

struct TocNode {
  std::u16string text;     // the entry's title
  int data = 0;            // article number (1-based) for an article, 0 for a menu
  std::uint32_t entryPos = 0;
  std::uint16_t flags = 0; // the entry's flags (ph::MenuEntryFlag)
  std::uint16_t tiednum = 0;
  int parent = -1;         // index of the parent node, -1 at the top level
  int level = 1;           // 1 at the top level
  int row = 0;             // place among its siblings, from 0
  std::vector<int> children;
};

class TocTree {
 public:
  enum class BuildResult { Ok, Failed, Cancelled };

  // Called for every article added with the running article count; true asks to stop.
  using ArticleProgress = std::function<bool(int articleCount)>;

  // Builds from the main menu (key 0): each menu is shown once, under the first entry that leads
  // to it; a submenu key naming no menu fails the build and keeps the items made so far.
  BuildResult Build(const ph::CVsaValReader& reader, const ArticleProgress& progress = {});
  void Clear();

  int Count() const { return static_cast<int>(nodes_.size()); }
  const TocNode& Node(int index) const { return nodes_[static_cast<size_t>(index)]; }
  bool IsValid(int index) const { return index >= 0 && index < Count(); }
  bool IsBranch(int index) const { return IsValid(index) && !Node(index).children.empty(); }
  // Node indices of the articles: entry n - 1 is article n.
  const std::vector<int>& ArticleNodes() const { return articles_; }
  int ArticleNode(int articleNumber) const;
  int ArticleCount() const { return static_cast<int>(articles_.size()); }
  const std::vector<int>& TopLevel() const { return top_; }
  // The node of an entry position, -1 when none.
  int NodeOfEntry(std::uint32_t entryPos) const;
  // The first node in pre-order whose text equals `text` exactly, -1 when none.
  int FindText(std::u16string_view text) const;

  // From the top-level ancestor down to `index`.
  std::vector<int> PathTo(int index) const;
  // The siblings of a node (its parent's children, or the top level) and its place among them.
  const std::vector<int>& Siblings(int index) const;
  int SiblingPosition(int index) const;
  // Next and previous sibling, -1 when there is none.
  int NextSibling(int index) const;
  int PreviousSibling(int index) const;
  int TopLevelAncestor(int index) const;

 private:
  int Add(const TocNode& node);

  std::vector<TocNode> nodes_;
  std::vector<int> articles_;
  std::vector<int> top_;
};

}  // namespace rv
