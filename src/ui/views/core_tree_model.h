// What the item models over the core trees (the library, a table of contents) have in common:
// one column, children known from the row count, and refilling the whole tree at once. Each
// model says how its tree's nodes become indexes and what an item shows.
#pragma once

#include <QAbstractItemModel>
#include <functional>
#include <utility>

#include "core/views/tree_speech.h"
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

  // An item's accessible description (Qt::AccessibleDescriptionRole), for the desktop's screen
  // reader: its level and, for a branch, whether the view shows it open, as the program says
  // them with the item. The view tells which items it shows open.
  void SetExpandedQuery(std::function<bool(const QModelIndex&)> expanded) { expanded_ = std::move(expanded); }
  QString Description(const QModelIndex& item) const {
    int level = 0;
    for (QModelIndex i = item; i.isValid(); i = i.parent()) ++level;
    const bool open = expanded_ && expanded_(item);
    return QString::fromStdU16String(ItemDescription(level, hasChildren(item), open));
  }
  // The view opened or closed `item`: its description changed.
  void ExpansionChanged(const QModelIndex& item) { emit dataChanged(item, item, {Qt::AccessibleDescriptionRole}); }

 private:
  std::function<bool(const QModelIndex&)> expanded_;
};

}  // namespace rv
