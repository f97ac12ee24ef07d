// The books of the search folders for the library: .epub files and DAISY book folders lying
// directly in a search folder, each named "title — author" from its package document or NCC.
#pragma once

#include <string>
#include <vector>

#include "core/book/book_model.h"
#include "core/library/julkaisu_luettelo.h"

namespace rv {

struct LibraryBook {
  std::string path;  // the book's key path (BookKeyPath)
  std::string text;  // the library item's text
};

// "title — author", or the title alone when the book names no author.
std::string LibraryBookText(const BookMetadata& metadata);

// The books found, in no particular order. A book whose title cannot be read (damaged,
// encrypted) is listed by its file or folder name, so opening it tells the user why.
std::vector<LibraryBook> FindLibraryBooks(const std::vector<std::string>& folders, const FileFinderFactory& finders);

}  // namespace rv
