// Any bytes as a DAISY ncc.html; its headings are built into the navigation tree, whose parents
// come before their children and whose levels follow them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/book/book_readers.h"
#include "core/book/daisy_ncc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  rv::book::NccDocument ncc;
  if (!rv::book::ParseNcc(bytes, "ncc.html", ncc)) return 0;
  std::vector<rv::book::NavEntry> entries;
  for (const rv::book::NccEntry& e : ncc.entries) {
    if (e.level < 1 || e.level > 6) std::abort();
    if (!e.path.empty() && (e.path.front() == '/' || e.path.rfind("../", 0) == 0)) std::abort();
    if (!e.isPage) entries.push_back({e.title, e.level, static_cast<int>(entries.size()) + 1, e.fragment});
  }
  const std::vector<rv::BookNavNode> tree = rv::book::BuildNavTree(entries);
  if (tree.size() != entries.size()) std::abort();
  for (size_t i = 0; i < tree.size(); ++i) {
    const rv::BookNavNode& n = tree[i];
    if (n.parent >= static_cast<int>(i)) std::abort();
    const int expected = n.parent < 0 ? 1 : tree[static_cast<size_t>(n.parent)].level + 1;
    if (n.level != expected) std::abort();
  }
  return 0;
}
