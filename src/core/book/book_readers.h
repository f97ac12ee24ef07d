// The readers of the two book formats: each fills a BookParts from the files of one book, or
// gives false with a Finnish error text naming the book (`name`: its file or folder name until
// its own title is known).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/book/book_model.h"

namespace rv::book {

bool ReadEpub(std::unique_ptr<IBookFiles> files, const std::string& name, BookParts& out, std::string& error);
// The container and package document with the encryption check, without the spine's documents
// or the navigation: what the library needs. The title falls back on `name`.
struct PackageDocument;
bool ReadEpubPackage(IBookFiles& files, const std::string& name, PackageDocument& package, std::string& error);
// `nccPath` is the path of ncc.html inside the files.
bool ReadDaisy(std::unique_ptr<IBookFiles> files, const std::string& nccPath, const std::string& name,
               BookParts& out, std::string& error);

// The navigation tree from entries in book order with their levels: each entry's parent is the
// nearest entry before it of a smaller level.
struct NavEntry {
  std::string title;
  int level = 1;
  int article = 0;
  std::string fragment;
};
std::vector<BookNavNode> BuildNavTree(const std::vector<NavEntry>& entries);

}  // namespace rv::book
