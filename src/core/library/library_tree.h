// The library as a tree of texts, free of any toolkit: the window shows it item for item, the
// command-line tool prints it. Alongside the items it keeps the ordered list of control-file
// paths; an issue's item data is the 1-based index of its path there, 0 on every other item.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/base/px_ptr.h"

namespace rv {

struct LibraryNode {
  std::string text;
  uint32_t data = 0;
  LibraryNode* parent = nullptr;
  std::vector<px_ptr<LibraryNode>> children;

  // An issue: it has item data and no children.
  bool IsPublication() const { return data != 0 && children.empty(); }
  // Position among the parent's children.
  size_t IndexInParent() const;
};

class LibraryTree {
 public:
  LibraryTree();

  // The invisible root; the top-level items are its children.
  LibraryNode* Root() { return &root_; }
  const LibraryNode* Root() const { return &root_; }

  // Appends an item as the parent's last child.
  LibraryNode* Insert(LibraryNode* parent, std::string text, uint32_t data = 0);
  // Removes the item and everything below it.
  void Remove(LibraryNode* node);
  // Orders the parent's children alphabetically as the tree control does (without regard to
  // case, å ä ö after z); equal texts keep their order.
  void SortChildren(LibraryNode* parent);
  // Removes, deepest first, every item at or below `top` that has neither children nor data.
  void RemoveEmptyItems(LibraryNode* top);

  // Empties the tree and the path list.
  void Clear();
  // Exchanges the items and paths of two trees, so a tree can be built aside and put in place
  // at once.
  void Swap(LibraryTree& other);

  // Appends a path and gives its 1-based index.
  uint32_t AddPath(const std::string& path);
  // The path of an item data value; empty for 0 or an unknown value.
  const std::string& PathOf(uint32_t data) const;
  const std::vector<std::string>& Paths() const { return paths_; }

  // Depth-first, in display order, the root excluded.
  std::vector<const LibraryNode*> Flatten() const;

 private:
  LibraryNode root_;
  std::vector<std::string> paths_;
};

// <0, 0, >0: the tree's alphabetical order of item texts.
int CompareTreeText(const std::string& a, const std::string& b);

// The archive item's text: the language module's text upper-cased, or "ARKISTO" when it is empty.
std::string ArchiveItemText(const std::string& languageText);

}  // namespace rv
