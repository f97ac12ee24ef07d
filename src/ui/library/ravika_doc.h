// The library document: the library tree and the ordered list of control-file paths behind it
// (an issue item's data is the 1-based index of its path), and the item model through which the
// library window shows the tree and changes it.
#pragma once

#include <functional>
#include <string>

#include "core/library/library_tree.h"
#include "ui/framework/doc_view.h"
#include "ui/library/library_tree_model.h"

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
  void Clear() {
    model_.Refill([this] { tree_.Clear(); });
  }
  // Builds a new tree with `fill` and puts it in place; the views start over. The tree shown
  // stays whole while `fill` runs (a progress window may let the view paint meanwhile).
  void Refill(const std::function<void(LibraryTree&)>& fill) {
    LibraryTree built;
    fill(built);
    model_.Refill([&] { tree_.Swap(built); });
  }

  // Read the tree here; change it through Model() or Refill() so the views follow.
  const LibraryTree& Tree() const { return tree_; }
  CLibraryTreeModel& Model() { return model_; }

 private:
  LibraryTree tree_;
  CLibraryTreeModel model_{tree_};
};

}  // namespace rv
