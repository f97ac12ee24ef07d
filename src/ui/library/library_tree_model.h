// CLibraryTreeModel: the library tree (core LibraryTree) as an item model for the library
// window. The model reads the tree in place (an index's internal pointer is its LibraryNode),
// and every change to the tree goes through the model so the views hear of it: removing an issue
// with the neighbour rule of the core, sorting a group's items, and refilling the whole tree.
//
//   CLibraryTreeModel model(doc.Tree());
//   view.setModel(&model);
//   model.Refill([&] { tree.Swap(built); });
//   QModelIndex next = model.RemoveIssue(view.currentIndex());
#pragma once

#include "core/library/library_tree.h"
#include "ui/views/core_tree_model.h"

namespace rv {

class CLibraryTreeModel : public CCoreTreeModel {
  Q_OBJECT
 public:
  explicit CLibraryTreeModel(LibraryTree& tree, QObject* parent = nullptr);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // The item's text (Qt::DisplayRole, which a screen reader reads) and its data (kItemDataRole).
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Null for an invalid index (the invisible root is not an item).
  LibraryNode* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(const LibraryNode* node) const;

  // Removes an issue (and a group it leaves empty) and gives the item to select in its place;
  // invalid when the tree is empty afterwards.
  QModelIndex RemoveIssue(const QModelIndex& issue);
  // Orders the children of `parent` (invalid: the top level) alphabetically.
  void SortChildren(const QModelIndex& parent);

 private:
  LibraryNode* NodeOrRoot(const QModelIndex& index) const;

  LibraryTree& tree_;
};

}  // namespace rv
