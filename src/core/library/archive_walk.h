// The archive folder walk: publications grouped by name under the parent item, and one item per
// subfolder with the same structure below it.
#pragma once

#include <string>

#include "core/library/julkaisu_luettelo.h"
#include "core/library/library_tree.h"

namespace rv {

// Walks `folder` into `parent`: name items (sorted alphabetically) with their issues in issue
// order, then one upper-cased item per subfolder, walked in turn. Empty items are left for the
// caller to remove. An empty folder path succeeds at once; a folder that cannot be listed fails
// the whole walk (and is logged).
bool LataaArkistoKansiosta(const std::string& folder, LibraryTree& tree, LibraryNode* parent,
                           bool descending, const FileFinderFactory& finders = {});

}  // namespace rv
