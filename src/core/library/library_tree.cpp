/*
 * Keeps the library as nodes under an invisible root, with a separate path list that issue items
 * index from 1. Parents own their children in a vector and each child points back to its parent;
 * Insert, Remove and Swap keep those links consistent. Ordering compares upper-cased UTF-16 code
 * units, with Å, Ä and Ö moved just after Z.
 */
#include "core/library/library_tree.h"

#include <algorithm>

#include "core/base/text_case.h"
#include "core/base/text_convert.h"

namespace rv {

namespace {

// Finnish alphabetical order puts Å, Ä and Ö after Z, in that order.
char32_t CollationKey(char16_t upper) {
  switch (upper) {
    case u'\u00C5': return U'Z' + 1;  // Å
    case u'\u00C4': return U'Z' + 2;  // Ä
    case u'\u00D6': return U'Z' + 3;  // Ö
    default: return upper;
  }
}

// Children first, so an item whose items all go is itself empty when its turn comes.
void PruneEmptyChildren(LibraryNode* node) {
  auto& children = node->children;
  // Recursing before erasing lets a group whose items are all pruned be removed in the same pass.
  for (auto& child : children) PruneEmptyChildren(child.get());
  children.erase(std::remove_if(children.begin(), children.end(),
                                [](const px_ptr<LibraryNode>& c) {
                                  // Only items with neither data nor children go; issues always
                                  // stay.
                                  return c->data == 0 && c->children.empty();
                                }),
                 children.end());
}

void Flatten(const LibraryNode& node, std::vector<const LibraryNode*>& out) {
  for (const auto& child : node.children) {
    out.push_back(child.get());
    Flatten(*child, out);
  }
}

}  // namespace

size_t LibraryNode::IndexInParent() const {
  // The root gives 0, and so does a node its parent does not list.
  if (!parent) return 0;
  for (size_t i = 0; i < parent->children.size(); ++i) {
    if (parent->children[i].get() == this) return i;
  }
  return 0;
}

int CompareTreeText(const std::string& a, const std::string& b) {
  // Upper-casing works on UTF-16 code units, so a surrogate pair compares as its two units.
  const std::u16string ua = ToUpper(Utf8ToUtf16(a));
  const std::u16string ub = ToUpper(Utf8ToUtf16(b));
  const size_t n = std::min(ua.size(), ub.size());
  for (size_t i = 0; i < n; ++i) {
    const char32_t ka = CollationKey(ua[i]);
    const char32_t kb = CollationKey(ub[i]);
    // The first differing key decides; e.g. "Öljy" against "Zoo" compares Z+3 with Z, putting
    // "Öljy" after "Zoo".
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  // When one text is a prefix of the other, the shorter comes first: "ABC" before "ABCD".
  return ua.size() == ub.size() ? 0 : (ua.size() < ub.size() ? -1 : 1);
}

std::string ArchiveItemText(const std::string& languageText) {
  return ToUpperUtf8(languageText.empty() ? std::string("Arkisto") : languageText);
}

LibraryTree::LibraryTree() = default;

LibraryNode* LibraryTree::Insert(LibraryNode* parent, std::string text, uint32_t data) {
  auto node = std::make_unique<LibraryNode>();
  node->text = std::move(text);
  node->data = data;
  node->parent = parent;
  // parent must not be null; the new item becomes its last child.
  parent->children.push_back(std::move(node));
  return parent->children.back().get();
}

void LibraryTree::Remove(LibraryNode* node) {
  if (!node || !node->parent) return;
  auto& siblings = node->parent->children;
  // Erasing the owning entry drops the item and everything below it; the root has no parent and is
  // never removed.
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(node->IndexInParent()));
}

void LibraryTree::SortChildren(LibraryNode* parent) {
  std::stable_sort(parent->children.begin(), parent->children.end(),
                   [](const px_ptr<LibraryNode>& a, const px_ptr<LibraryNode>& b) {
                     return CompareTreeText(a->text, b->text) < 0;
                   });
}

void LibraryTree::RemoveEmptyItems(LibraryNode* top) {
  PruneEmptyChildren(top);
  // top itself is removed only when it is not the root and has ended up empty.
  if (top != &root_ && top->data == 0 && top->children.empty()) Remove(top);
}

void LibraryTree::Clear() {
  root_.children.clear();
  // Clearing the paths as well makes data values from the old tree unknown to PathOf.
  paths_.clear();
}

void LibraryTree::Swap(LibraryTree& other) {
  root_.children.swap(other.root_.children);
  paths_.swap(other.paths_);
  // Only the top-level children need repointing; deeper nodes keep parents that moved along with
  // them.
  for (auto& child : root_.children) child->parent = &root_;
  for (auto& child : other.root_.children) child->parent = &other.root_;
}

uint32_t LibraryTree::AddPath(const std::string& path) {
  paths_.push_back(path);
  // The size after the push equals the new index plus one, so the first path is 1 and 0 stays free
  // to mean "no path".
  return static_cast<uint32_t>(paths_.size());
}

const std::string& LibraryTree::PathOf(uint32_t data) const {
  static const std::string kNone;
  // The data value minus one gives the position in paths_.
  return data == 0 || data > paths_.size() ? kNone : paths_[data - 1];
}

std::vector<const LibraryNode*> LibraryTree::Flatten() const {
  std::vector<const LibraryNode*> out;
  rv::Flatten(root_, out);
  return out;
}

}  // namespace rv

