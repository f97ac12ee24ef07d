/*
 * Presents a TocTree to Qt views as a one-column item model. Each index carries its tree node
 * number as its internal id, so parent() and IndexOfNode read the node's stored parent and row
 * directly instead of searching. NodeOf accepts only indexes of this model that name a live node,
 * and ChildrenOf treats anything else as the root, so a stale or foreign index reads as the top
 * level. data serves the node's text, the accessible description and the node's kItemDataRole
 * value.
 */
#include "ui/views/toc_tree_model.h"


namespace rv {

CTocTreeModel::CTocTreeModel(TocTree& tree, QObject* parent) : CCoreTreeModel(parent), tree_(tree) {}

int CTocTreeModel::NodeOf(const QModelIndex& index) const {
  // An index from another model carries that model's internal id, so it is refused before the id
  // is read as a node number.
  if (!index.isValid() || index.model() != this) return -1;
  const int node = static_cast<int>(index.internalId());
  // An id kept from before a refill may name a node that no longer exists; it gives -1 rather than
  // a read out of range.
  return tree_.IsValid(node) ? node : -1;
}

QModelIndex CTocTreeModel::IndexOfNode(int node) const {
  if (!tree_.IsValid(node)) return QModelIndex();
  // The row is taken from the node, so it must equal the node's position among its parent's
  // children for this index to compare equal to the one index() builds.
  return createIndex(tree_.Node(node).row, 0, static_cast<quintptr>(node));
}

const std::vector<int>& CTocTreeModel::ChildrenOf(const QModelIndex& parent) const {
  const int node = NodeOf(parent);
  // Both the root and any unresolvable index list the top-level nodes.
  return node < 0 ? tree_.TopLevel() : tree_.Node(node).children;
}

QModelIndex CTocTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const std::vector<int>& children = ChildrenOf(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(children.size())) return QModelIndex();
  return createIndex(row, 0, static_cast<quintptr>(children[static_cast<size_t>(row)]));
}

QModelIndex CTocTreeModel::parent(const QModelIndex& child) const {
  const int node = NodeOf(child);
  // When the stored parent is not a valid node, IndexOfNode returns the invalid root index, which
  // is what Qt expects for a top-level item.
  return node < 0 ? QModelIndex() : IndexOfNode(tree_.Node(node).parent);
}

int CTocTreeModel::rowCount(const QModelIndex& parent) const {
  // Only column 0 has children.
  if (parent.isValid() && parent.column() != 0) return 0;
  return static_cast<int>(ChildrenOf(parent).size());
}

QVariant CTocTreeModel::data(const QModelIndex& index, int role) const {
  const int node = NodeOf(index);
  if (node < 0) return QVariant();
  switch (role) {
    case Qt::DisplayRole: return QString::fromStdU16String(tree_.Node(node).text);
    case Qt::AccessibleDescriptionRole: return Description(index);
    case kItemDataRole: return tree_.Node(node).data;
    default: return QVariant();
  }
}

}  // namespace rv
