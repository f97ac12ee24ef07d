// What the item models over the core trees (the library, a table of contents) have in common:
// one column, children known from the row count, and refilling the whole tree at once. Each
// model says how its tree's nodes become indexes and what an item shows.
#pragma once

#include <QAbstractItemModel>
#include <functional>

#include "ui/views/tree_item_roles.h"

namespace rv {

class CCoreTreeModel : public QAbstractItemModel {
 public:
  using QAbstractItemModel::QAbstractItemModel;

  int columnCount(const QModelIndex&) const override { return 1; }
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override { return rowCount(parent) > 0; }

  // Changes the whole tree with `fill`, which must not let events run (the views hold indexes of
  // the old tree until it returns); the views start afresh.
  void Refill(const std::function<void()>& fill) {
    beginResetModel();
    fill();
    endResetModel();
  }
};

}  // namespace rv
