// The library document: the ordered list of control-file paths behind the library tree (an
// issue item's data is the 1-based index of its path), kept together with the tree it was
// built with.
#pragma once

#include <string>

#include "core/library/library_tree.h"
#include "ui/framework/doc_view.h"

namespace rv {

class CRavikaDoc : public CDocument {
 public:
  // The title is the module's name of the library window (string 60079).
  bool OnNewDocument() override;

  // Appends a path and gives its index.
  uint32_t AddPath(const std::string& path) { return tree_.AddPath(path); }
  // Empty for 0 or an unknown index.
  const std::string& PathOf(uint32_t index) const { return tree_.PathOf(index); }
  size_t PathCount() const { return tree_.Paths().size(); }
  // Empties the path list and the tree.
  void Clear() { tree_.Clear(); }

  LibraryTree& Tree() { return tree_; }
  const LibraryTree& Tree() const { return tree_; }

 private:
  LibraryTree tree_;
};

}  // namespace rv
