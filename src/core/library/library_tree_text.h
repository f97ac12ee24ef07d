// The library tree as plain text: one item a line, two spaces of indent per level, and an issue's
// control-file path after a tab. The command-line tool prints it; tests compare it.
#pragma once

#include <string>

#include "core/library/library_tree.h"

namespace rv {

std::string FormatLibraryTree(const LibraryTree& tree, bool withPaths);

}  // namespace rv
