// The roles the speaking trees read from their item models besides the item's text
// (Qt::DisplayRole, which a screen reader reads too).
#pragma once

#include <Qt>

namespace rv {

// An item's data: the article number in a table of contents, the path index of an issue in the
// library; 0 for a menu or a group.
constexpr int kItemDataRole = Qt::UserRole;

}  // namespace rv
