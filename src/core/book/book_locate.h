// What a path names as a book: an .epub file, a DAISY folder, its ncc.html, or a zip holding a
// DAISY book; with the book's files opened and the key its last position is kept under.
#pragma once

#include <memory>
#include <string>

#include "core/book/book_files.h"
#include "core/book/book_model.h"

namespace rv::book {

struct BookLocation {
  BookKind kind = BookKind::None;
  std::unique_ptr<IBookFiles> files;
  std::string nccPath;     // a DAISY book's ncc.html inside its files
  std::string name;        // the file or folder name, for messages
  std::string sourcePath;  // the book file, or the canonical path of a folder book's ncc.html
  bool inFolder = false;   // a folder book; otherwise a zip
};

// False with a Finnish `error` when the path names no book that can be opened; the caller logs.
bool LocateBook(const std::string& path, BookLocation& out, std::string& error);

}  // namespace rv::book
