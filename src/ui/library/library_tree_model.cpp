/*
 * Presents a LibraryTree to Qt views without copying it. Each index carries its LibraryNode as its
 * internal pointer, the invalid index stands for the invisible root, and a node's row is its
 * position among its parent's children. Structural changes wrap the core operations in the model's
 * remove and layout signals. This keeps the persistent indexes and the views in step with the
 * tree.
 */
#include "ui/library/library_tree_model.h"

#include "core/library/library_tree_ops.h"

namespace rv {

CLibraryTreeModel::CLibraryTreeModel(LibraryTree& tree, QObject* parent) : CCoreTreeModel(parent), tree_(tree) {}

LibraryNode* CLibraryTreeModel::NodeOf(const QModelIndex& index) const {
  // The model check stops an index from another model from being read as one of this tree's nodes.
  return index.isValid() && index.model() == this ? static_cast<LibraryNode*>(index.internalPointer()) : nullptr;
}

LibraryNode* CLibraryTreeModel::NodeOrRoot(const QModelIndex& index) const {
  LibraryNode* node = NodeOf(index);
  return node ? node : tree_.Root();
}

QModelIndex CLibraryTreeModel::IndexOf(const LibraryNode* node) const {
  // The root and any node without a parent map to the invalid index, which is how Qt names the
  // top-level parent.
  if (!node || node == tree_.Root() || !node->parent) return QModelIndex();
  return createIndex(static_cast<int>(node->IndexInParent()), 0, const_cast<LibraryNode*>(node));
}

QModelIndex CLibraryTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const LibraryNode* node = NodeOrRoot(parent);
  // Only column 0 exists, and a row outside the parent's children gives an invalid index.
  if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) return QModelIndex();
  return createIndex(row, 0, node->children[static_cast<size_t>(row)].get());
}

QModelIndex CLibraryTreeModel::parent(const QModelIndex& child) const {
  const LibraryNode* node = NodeOf(child);
  return node ? IndexOf(node->parent) : QModelIndex();
}

int CLibraryTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  return static_cast<int>(NodeOrRoot(parent)->children.size());
}

QVariant CLibraryTreeModel::data(const QModelIndex& index, int role) const {
  const LibraryNode* node = NodeOf(index);
  if (!node) return QVariant();
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(node->text);
    case Qt::AccessibleDescriptionRole: return Description(index);
    case kItemDataRole: return static_cast<int>(node->data);
    default: return QVariant();
  }
}

QModelIndex CLibraryTreeModel::RemoveIssue(const QModelIndex& issue) {
  LibraryNode* node = NodeOf(issue);
  if (!node) return QModelIndex();
  // The core chooses the neighbour and calls back for each node it removes. Each removal is
  // announced to the views with the row taken before the node is gone.
  const LibraryNode* select = RemoveIssueAndSelectNeighbour(tree_, node, [this](LibraryNode* gone) {
    const int row = static_cast<int>(gone->IndexInParent());
    beginRemoveRows(IndexOf(gone->parent), row, row);
    tree_.Remove(gone);
    endRemoveRows();
  });
  return IndexOf(select);
}

void CLibraryTreeModel::SortChildren(const QModelIndex& parent) {
  LibraryNode* node = NodeOrRoot(parent);
  const QList<QPersistentModelIndex> parents{QPersistentModelIndex(parent)};
  emit layoutAboutToBeChanged(parents, QAbstractItemModel::VerticalSortHint);
  // An index's internal pointer is its node, which sorting leaves in place; only rows change.
  const QModelIndexList before = persistentIndexList();
  tree_.SortChildren(node);
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before) after.append(IndexOf(NodeOf(i)));
  changePersistentIndexList(before, after);
  emit layoutChanged(parents, QAbstractItemModel::VerticalSortHint);
}

}  // namespace rv
