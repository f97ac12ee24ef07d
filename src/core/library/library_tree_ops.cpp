/*
 * Navigation and editing helpers over LibraryTree: sibling and display-order steps, choosing the
 * item to select after an issue is removed, and a case-aware text search in display order.
 */
#include "core/library/library_tree_ops.h"

#include "core/base/text_case.h"
#include "core/base/text_convert.h"

namespace rv {

namespace {

// Only the first 255 UTF-16 units of the search text and of each item are compared.
constexpr size_t kComparedLength = 255;

bool IsRoot(const LibraryNode* node) { return node->parent == nullptr; }

LibraryNode* PreviousSibling(LibraryNode* node) {
  const size_t i = node->IndexInParent();
  // The node must have a parent; index 0 means it is the first child, so no previous sibling
  // exists.
  return i > 0 ? node->parent->children[i - 1].get() : nullptr;
}

LibraryNode* NextSibling(const LibraryNode* node) {
  if (!node->parent) return nullptr;
  const size_t i = node->IndexInParent();
  return i + 1 < node->parent->children.size() ? node->parent->children[i + 1].get() : nullptr;
}

// The item that follows `node` and everything below it: the next sibling of the nearest
// ancestor (or the node itself) that has one.
LibraryNode* NextAfterBranch(const LibraryNode* node) {
  // The walk stops at the root, so the last item in display order gives null.
  for (const LibraryNode* n = node; n && !IsRoot(n); n = n->parent) {
    if (LibraryNode* next = NextSibling(n)) return next;
  }
  return nullptr;
}

const LibraryNode* NextInDisplayOrder(const LibraryNode* node) {
  // Children before siblings gives the same depth-first order as Flatten.
  if (!node->children.empty()) return node->children.front().get();
  return NextAfterBranch(node);
}

std::u16string Compared(const std::string& text, bool matchCase) {
  std::u16string wide = Utf8ToUtf16(text);
  if (wide.size() > kComparedLength) wide.resize(kComparedLength);
  return matchCase ? wide : ToUpper(wide);
}

}  // namespace

LibraryNode* NeighbourOf(LibraryNode* item) {
  // The neighbour is the previous sibling if there is one, else the next sibling, else the parent
  // unless the parent is the root.
  if (LibraryNode* previous = PreviousSibling(item)) return previous;
  if (LibraryNode* next = NextSibling(item)) return next;
  return IsRoot(item->parent) ? nullptr : item->parent;
}

LibraryNode* RemoveIssueAndSelectNeighbour(LibraryTree& tree, LibraryNode* issue,
                                           const LibraryNodeRemover& remover) {
  const auto remove = [&](LibraryNode* node) {
    if (remover) {
      remover(node);
    } else {
      tree.Remove(node);
    }
  };
  LibraryNode* select = NeighbourOf(issue);
  remove(issue);
  // When the issue was its group's only child, the neighbour is now an empty group; that single
  // level is removed too, and an emptied item above it stays.
  if (select && select->data == 0 && select->children.empty()) {
    LibraryNode* group = select;
    // The replacement is found before remove(group), while the group is still in its parent's
    // list.
    select = PreviousSibling(group);
    if (!select) select = NextSibling(group);
    if (!select) select = NextAfterBranch(group);
    remove(group);
  }
  // With nothing else to select, the first top-level item is chosen.
  if (!select && !tree.Root()->children.empty()) select = tree.Root()->children.front().get();
  return select;
}

const LibraryNode* FindNextItem(const LibraryTree& tree, const LibraryNode* from,
                                const std::string& text, bool matchCase) {
  const std::u16string wanted = Compared(text, matchCase);
  const LibraryNode* node =
      from ? NextInDisplayOrder(from)
           : (tree.Root()->children.empty() ? nullptr : tree.Root()->children.front().get());
  for (; node; node = NextInDisplayOrder(node)) {
    // A substring anywhere in the text matches, so an empty search text matches the first item
    // visited.
    if (Compared(node->text, matchCase).find(wanted) != std::u16string::npos) return node;
  }
  return nullptr;
}

LibraryNode* TopLevelAncestor(LibraryNode* item) {
  while (item && item->parent && !IsRoot(item->parent)) item = item->parent;
  return item;
}

}  // namespace rv
