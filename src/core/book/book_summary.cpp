/*
 * Reads a book's metadata for the library without reading its texts. LocateBook finds the book. An
 * EPUB is then read through its package document, and a DAISY book by parsing its ncc.html.
 */
#include "core/book/book_summary.h"

#include "core/book/book_locate.h"
#include "core/book/book_readers.h"
#include "core/book/book_texts.h"
#include "core/book/daisy_ncc.h"
#include "core/book/epub_package.h"
#include "core/log/log.h"

namespace rv {

bool ReadBookSummary(const std::string& path, BookMetadata& out, std::string& error) {
  book::BookLocation where;
  if (!book::LocateBook(path, where, error)) {
    LogLine("CBK:Summary, %s: %s", path.c_str(), error.c_str());
    return false;
  }
  if (where.kind == BookKind::Epub) {
    book::PackageDocument package;
    if (!book::ReadEpubPackage(*where.files, where.name, package, error)) return false;
    out = package.metadata;
    return true;
  }
  std::string bytes;
  book::NccDocument ncc;
  // A failed read and a failed parse both give the same bad-ncc text, replacing whatever Read put
  // in `error`.
  if (!where.files->Read(where.nccPath, bytes, error) || !book::ParseNcc(bytes, where.nccPath, ncc)) {
    LogLine("CBK:Summary, %s: ncc.html cannot be read", path.c_str());
    error = BookBadNccText(where.name);
    return false;
  }
  out = ncc.metadata;
  // Falls back on the file or folder name when ncc.html names no title.
  if (out.title.empty()) out.title = where.name;
  return true;
}

}  // namespace rv
