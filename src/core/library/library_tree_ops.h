// What the library window does to its tree that needs no toolkit: where the selection goes after
// an issue is deleted, finding the next item by text, and the top-level item of a branch.
#pragma once

#include <functional>
#include <string>

#include "core/library/library_tree.h"

namespace rv {

// Where the selection goes when `item` is deleted: its previous sibling, else its next sibling,
// else its parent (null for a lone top-level item).
LibraryNode* NeighbourOf(LibraryNode* item);

// Removes a deleted issue and gives the item to select. When the neighbour chosen before the
// removal is a group left with neither data nor children (the issue was its last one), that
// group goes too and its previous sibling, else its next sibling, else the next item below it,
// else the first top-level item is selected. Null when the tree is empty afterwards.
// Each item goes through `remove` (by default LibraryTree::Remove), so that a model over the
// tree can announce every removal to its views.
using LibraryNodeRemover = std::function<void(LibraryNode* node)>;
LibraryNode* RemoveIssueAndSelectNeighbour(LibraryTree& tree, LibraryNode* issue,
                                           const LibraryNodeRemover& remove = {});

// The next item after `from` in display order (its own items first, then what follows it) whose
// text, within its first 255 characters, contains `text`. Null when there is none. Letter case
// counts only with `matchCase`. A null `from` searches from the top.
const LibraryNode* FindNextItem(const LibraryTree& tree, const LibraryNode* from,
                                const std::string& text, bool matchCase);

// The top-level item above `item`, or `item` itself at the top level.
LibraryNode* TopLevelAncestor(LibraryNode* item);

}  // namespace rv
