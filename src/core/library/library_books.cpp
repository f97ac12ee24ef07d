/*
 * Lists each search folder once and turns every .epub file, and every directory that IsBookPath
 * accepts, into a library book holding its key path and display text. When the summary cannot be
 * read, the entry's name is used as the title.
 */
#include "core/library/library_books.h"

#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "core/book/book.h"
#include "core/book/book_summary.h"
#include "core/library/file_finder.h"
#include "core/log/log.h"

namespace rv {

std::string LibraryBookText(const BookMetadata& metadata) {
  // The parts are joined by a space, an em dash and a space; an empty creator leaves the title
  // alone, even when the title is empty too.
  return metadata.creator.empty() ? metadata.title : metadata.title + " \u2014 " + metadata.creator;
}

std::vector<LibraryBook> FindLibraryBooks(const std::vector<std::string>& folders, const FileFinderFactory& finders) {
  std::vector<LibraryBook> books;
  // One finder serves all folders and is closed after each listing.
  px_ptr<IFileFinder> finder = finders ? finders() : px_ptr<IFileFinder>(new CPXFileFinder);
  for (const std::string& folder : folders) {
    for (bool found = finder->First(WithTrailingSlash(folder) + "*.*"); found; found = finder->Next()) {
      const std::string name = finder->FileName();
      // These entries are listed as directories and must not be probed as books.
      if (name == "." || name == "..") continue;
      const std::string path = finder->FullPath();
      // A directory counts when IsBookPath accepts its full path; a file counts only by its .epub
      // suffix, in any letter case.
      if (finder->IsDirectory() ? !IsBookPath(path) : !EndsWithNoCase(name, ".epub")) continue;
      BookMetadata metadata;
      std::string error;
      if (!ReadBookSummary(path, metadata, error)) {
        LogLine("Library: the book %s: %s", path.c_str(), error.c_str());
        // Resetting discards any fields the failed read had partly filled, so the entry name
        // stands alone as the title.
        metadata = BookMetadata();
        metadata.title = name;
      }
      books.push_back({BookKeyPath(path), LibraryBookText(metadata)});
    }
    finder->Close();
  }
  return books;
}

}  // namespace rv
