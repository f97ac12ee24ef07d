/*
 * Walks the tree depth first into one string, with a line for each item below the root, indented
 * two spaces per level of depth.
 */
#include "core/library/library_tree_text.h"

namespace rv {

namespace {

void Append(const LibraryTree& tree, const LibraryNode& node, int depth, bool withPaths,
            std::string& out) {
  for (const auto& child : node.children) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += child->text;
    // Items whose data is zero get no tab and no path.
    if (withPaths && child->data != 0) {
      out += '\t';
      out += tree.PathOf(child->data);
    }
    out += '\n';
    Append(tree, *child, depth + 1, withPaths, out);
  }
}

}  // namespace

std::string FormatLibraryTree(const LibraryTree& tree, bool withPaths) {
  std::string out;
  Append(tree, *tree.Root(), 0, withPaths, out);
  return out;
}

}  // namespace rv
