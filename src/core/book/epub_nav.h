// The EPUB navigation: the navigation document's "toc" nav (nested ol/li give the levels) and
// "page-list" nav, or, in an EPUB 2, the NCX's navMap and pageList.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rv::book {

struct NavPoint {
  std::string title;
  int level = 1;
  std::string path;  // inside the book; empty for a heading without a link
  std::string fragment;
};

struct Navigation {
  std::vector<NavPoint> toc;
  std::vector<NavPoint> pages;  // level 1; title = the page label
};

// False when the bytes are no document or hold no "toc" nav.
bool ParseNavDocument(std::string_view bytes, const std::string& navPath, Navigation& out);
// False when the bytes are not an NCX.
bool ParseNcx(std::string_view bytes, const std::string& ncxPath, Navigation& out);

}  // namespace rv::book
