// Building the library tree: the archive item with the archive folder below it, then one item
// per publication name of the search folders, with titles (when asked) and issues, and the
// books of the search folders under one item of their own.
#pragma once

#include <string>
#include <vector>

#include "core/library/julkaisu_luettelo.h"
#include "core/library/library_progress.h"
#include "core/library/library_tree.h"

namespace rv {

struct LibraryBuildOptions {
  std::vector<std::string> searchFolders;
  std::string archiveFolder;  // empty: no archive walk
  std::string archiveText = ArchiveItemText(std::string());
  std::string booksText = "Kirjat";  // the top-level item of the books, shown when there are any
  bool advancedToc = true;    // a title level between names and issues
  bool descending = false;
  FileFinderFactory finders;  // empty: the system's folder listing
};

enum class LibraryBuildResult {
  kOk,
  kNoSearchFolders,    // nothing was touched; the window asks for search folders
  kLoadFailed,         // the search folders did not load
  kLoadException,      // loading the search folders broke off
  kArchiveException,   // the archive walk broke off
};

struct LibraryBuildReport {
  LibraryBuildResult result = LibraryBuildResult::kOk;
  std::string message;  // the text to show the user; empty on success
  bool cancelled = false;  // the user cancelled the load: no publications from the search folders
};

// Fills `tree` (emptied first) as the library window shows it. `progress` may be null. A failure
// after the tree was emptied leaves it partly filled.
LibraryBuildReport BuildLibraryTree(const LibraryBuildOptions& options, LibraryTree& tree,
                                    ILibraryProgress* progress);

}  // namespace rv
