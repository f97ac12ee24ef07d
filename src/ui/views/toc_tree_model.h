// CTocTreeModel: a publication's table of contents (core TocTree) as an item model for the
// table-of-contents window. An index's internal id is its node's index in the tree, so finding
// the item of a node or an article needs no search. The tree only changes as a whole, through
// Refill, so the views start afresh.
//
//   CTocTreeModel model(doc.Toc());
//   view.setModel(&model);
//   model.Refill([&] { doc.Toc() = std::move(built); });
//   view.setCurrentIndex(model.IndexOfNode(doc.Toc().ArticleNode(7)));
#pragma once

#include "core/views/toc_tree.h"
#include "ui/views/core_tree_model.h"

namespace rv {

class CTocTreeModel : public CCoreTreeModel {
  Q_OBJECT
 public:
  explicit CTocTreeModel(TocTree& tree, QObject* parent = nullptr);

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // The entry's title (Qt::DisplayRole, which a screen reader reads) and its article number
  // (kItemDataRole, 0 for a menu).
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // -1 for an invalid index.
  int NodeOf(const QModelIndex& index) const;
  // Invalid for -1 or an unknown node.
  QModelIndex IndexOfNode(int node) const;

 private:
  const std::vector<int>& ChildrenOf(const QModelIndex& parent) const;

  TocTree& tree_;
};

}  // namespace rv
