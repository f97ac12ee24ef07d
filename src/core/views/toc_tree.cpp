/*
 * Builds a flat, pre-ordered node list from a publication's menus and answers navigation questions
 * over it. Build walks the menus with an explicit stack and appends each entry through Add, which
 * records the node's row and links it into its parent's children or into the top level. Articles
 * are also listed in articles_ in the order they are met. The query methods read only these three
 * vectors, following parent links and stored rows instead of searching.
 */
#include "core/views/toc_tree.h"

#include <algorithm>
#include <unordered_set>

#include "core/base/text_convert.h"
#include "core/pubfile/val_reader.h"

namespace rv {

void TocTree::Clear() {
  nodes_.clear();
  articles_.clear();
  top_.clear();
}

int TocTree::Add(const TocNode& node) {
  const int index = Count();
  nodes_.push_back(node);
  // Build only passes parents that were added earlier, so the index is valid here; row is taken
  // before the push, so it equals the node's place in its siblings list.
  std::vector<int>& siblings = node.parent < 0 ? top_ : nodes_[static_cast<size_t>(node.parent)].children;
  nodes_.back().row = static_cast<int>(siblings.size());
  siblings.push_back(index);
  return index;
}

TocTree::BuildResult TocTree::Build(const ph::CVsaValReader& reader, const ArticleProgress& progress) {
  Clear();
  // An explicit stack keeps a long chain of submenus in a damaged file off the call stack.
  struct Frame {
    const ph::Menu* menu;
    size_t next;
    int parent;
  };
  std::unordered_set<std::uint32_t> visited;
  std::vector<Frame> stack;
  const ph::Menu* main = reader.FindMenu(0);
  if (!main) return BuildResult::Failed;
  visited.insert(0);
  stack.push_back({main, 0, -1});
  while (!stack.empty()) {
    // f is read again on each pass because the push_back below may move the stack's elements; it
    // is not used after that push.
    Frame& f = stack.back();
    if (f.next >= f.menu->entries.size()) {
      stack.pop_back();
      continue;
    }
    const ph::MenuEntry& e = f.menu->entries[f.next++];
    TocNode node;
    node.text = Utf8ToUtf16(e.title);
    node.entryPos = e.entryPos;
    node.flags = e.flags;
    node.tiednum = e.tiednum;
    node.parent = f.parent;
    node.level = f.parent < 0 ? 1 : Node(f.parent).level + 1;
    if (e.IsArticle()) {
      // Articles are numbered from 1 in the order they are met: the third article gets data 3 and
      // is stored in articles_[2].
      node.data = ArticleCount() + 1;
      articles_.push_back(Add(node));
      if (progress && progress(ArticleCount())) return BuildResult::Cancelled;
      continue;
    }
    const int item = Add(node);
    const ph::Menu* sub = reader.FindMenu(e.filepos);
    // A missing submenu stops the build, and the entry already added stays as a childless node.
    if (!sub) return BuildResult::Failed;
    // A menu reached a second time is shown once only, under the first entry.
    if (!visited.insert(e.filepos).second) continue;
    stack.push_back({sub, 0, item});
  }
  return BuildResult::Ok;
}

int TocTree::ArticleNode(int articleNumber) const {
  if (articleNumber < 1 || articleNumber > ArticleCount()) return -1;
  return articles_[static_cast<size_t>(articleNumber - 1)];
}

int TocTree::NodeOfEntry(std::uint32_t entryPos) const {
  for (int i = 0; i < Count(); ++i) {
    if (Node(i).entryPos == entryPos) return i;
  }
  return -1;
}

int TocTree::FindText(std::u16string_view text) const {
  for (int i = 0; i < Count(); ++i) {
    if (Node(i).text == text) return i;
  }
  return -1;
}

std::vector<int> TocTree::PathTo(int index) const {
  std::vector<int> path;
  for (int i = index; IsValid(i); i = Node(i).parent) path.push_back(i);
  std::reverse(path.begin(), path.end());
  return path;
}

const std::vector<int>& TocTree::Siblings(int index) const {
  const int parent = IsValid(index) ? Node(index).parent : -1;
  return parent < 0 ? top_ : Node(parent).children;
}

int TocTree::SiblingPosition(int index) const { return IsValid(index) ? Node(index).row : -1; }

int TocTree::NextSibling(int index) const {
  const std::vector<int>& s = Siblings(index);
  const int pos = SiblingPosition(index);
  return pos >= 0 && pos + 1 < static_cast<int>(s.size()) ? s[static_cast<size_t>(pos + 1)] : -1;
}

int TocTree::PreviousSibling(int index) const {
  const std::vector<int>& s = Siblings(index);
  const int pos = SiblingPosition(index);
  return pos > 0 ? s[static_cast<size_t>(pos - 1)] : -1;
}

int TocTree::TopLevelAncestor(int index) const {
  int i = index;
  while (IsValid(i) && Node(i).parent >= 0) i = Node(i).parent;
  return IsValid(i) ? i : -1;
}

}  // namespace rv
