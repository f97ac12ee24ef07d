// Any bytes as an EPUB navigation document and as an NCX: the levels start at 1 and go down one
// step at a time, and every link stays inside the book.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/book/epub_nav.h"

namespace {

void Check(const rv::book::Navigation& nav) {
  int previous = 0;
  for (const rv::book::NavPoint& p : nav.toc) {
    if (p.level < 1 || p.level > previous + 1) std::abort();
    if (!p.path.empty() && (p.path.front() == '/' || p.path.rfind("../", 0) == 0)) std::abort();
    previous = p.level;
  }
  for (const rv::book::NavPoint& p : nav.pages) {
    if (p.title.empty() || p.path.empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  rv::book::Navigation nav;
  if (rv::book::ParseNavDocument(bytes, "OEBPS/nav.xhtml", nav)) Check(nav);
  if (rv::book::ParseNcx(bytes, "toc.ncx", nav)) Check(nav);
  return 0;
}
