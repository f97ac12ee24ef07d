// The DAISY 2.02 navigation control centre (ncc.html): its metadata, the headings h1-h6 as the
// levels and the page spans (page-normal, page-front, page-special), in book order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/book/book_model.h"

namespace rv::book {

struct NccEntry {
  bool isPage = false;
  int level = 1;          // 1-6 for a heading
  std::string title;      // the heading's text, or the page's label
  std::string path;       // the SMIL (or content document) the entry leads to; empty when none
  std::string fragment;
};

struct NccDocument {
  BookMetadata metadata;
  std::vector<NccEntry> entries;
};

// False when the bytes give no document.
bool ParseNcc(std::string_view bytes, const std::string& nccPath, NccDocument& out);

}  // namespace rv::book
