/*
 * Builds the library tree in a fixed order: the archive item and its walk, one item per
 * publication name from the search folders, the books item, and finally a sort of the top level.
 * Exceptions from the archive or the publication stage end the build with a report naming that
 * stage. A cancelled publication load also skips the book search.
 */
#include "core/library/library_builder.h"

#include <exception>

#include "core/log/log.h"
#include "core/library/archive_walk.h"
#include "core/library/library_books.h"
#include "core/library/julkaisu_luettelo_cb.h"

namespace rv {

namespace {

// The message may be empty, as it is for kNoSearchFolders.
LibraryBuildReport Failure(LibraryBuildResult result, const char* message) {
  LibraryBuildReport report;
  report.result = result;
  report.message = message;
  return report;
}

void InsertIssues(LibraryTree& tree, LibraryNode* parent, SummaryList issues, bool descending) {
  // Issues arrive by value, so sorting leaves the list's own title lists in reading order.
  CJulkaisuLuettelo::Sort(issues, descending);
  // Each issue gets a fresh path slot, so a path read twice gets two different data values.
  for (const PublicationSummary* s : issues) tree.Insert(parent, s->subtitle, tree.AddPath(s->path));
}

}  // namespace

LibraryBuildReport BuildLibraryTree(const LibraryBuildOptions& options, LibraryTree& tree,
                                    ILibraryProgress* progress) {
  // Returning before Clear leaves the caller's tree untouched.
  if (options.searchFolders.empty()) return Failure(LibraryBuildResult::kNoSearchFolders, "");

  tree.Clear();
  LibraryNode* root = tree.Root();

  try {
    LibraryNode* archive = tree.Insert(root, options.archiveText);
    if (!options.archiveFolder.empty()) {
      // A failed walk is logged by the walk; whatever it found still shows.
      LataaArkistoKansiosta(options.archiveFolder, tree, archive, options.descending,
                            options.finders);
    }
    // This prunes empty branches below the archive item, and removes the archive item itself when
    // the walk found nothing or did not run.
    tree.RemoveEmptyItems(archive);
  } catch (const std::exception&) {
    return Failure(LibraryBuildResult::kArchiveException, "Arkiston listaaminen ei onnistu!");
  }

  // The same factory serves the archive walk, this load and the book search, so one test finder
  // covers all three.
  CJulkaisuLuetteloCB list(options.finders);
  LibraryBuildReport report;
  try {
    if (!list.LoadWithProgress(options.searchFolders, progress))
      return Failure(LibraryBuildResult::kLoadFailed, "Säikeistetty julkaisuluettelo ei latautunut.");
    report.cancelled = list.WasCancelled();

    // A cancelled load is not grouped: its names would stand without issues, so none are shown.
    std::vector<std::string> names;
    // An ungrouped (cancelled) list leaves names empty, so no publication items are added.
    if (list.IsGrouped()) list.Names(names);
    for (const std::string& name : names) {
      LibraryNode* nameItem = tree.Insert(root, name);
      const TitleMap& titles = list.Titles(name);
      if (options.advancedToc) {
        for (const auto& [title, issues] : titles)
          InsertIssues(tree, tree.Insert(nameItem, title), issues, options.descending);
      } else {
        SummaryList all;
        // Without the title level, the issues of all titles are merged, taking titles in map
        // order, and one sort then orders the whole merged list.
        for (const auto& entry : titles) all.insert(all.end(), entry.second.begin(), entry.second.end());
        InsertIssues(tree, nameItem, std::move(all), options.descending);
      }
    }
  } catch (const std::exception&) {
    // The log records how many summaries had been read when the exception came.
    LogLine("Poikkeus julkaisuja ladattaessa %ld", static_cast<long>(list.SummaryCount()));
    return Failure(LibraryBuildResult::kLoadException, "Poikkeus julkaisuja ladattaessa!");
  }

  if (!report.cancelled) {
    std::vector<LibraryBook> books = FindLibraryBooks(options.searchFolders, options.finders);
    if (!books.empty()) {
      LibraryNode* item = tree.Insert(root, options.booksText);
      for (LibraryBook& b : books) tree.Insert(item, std::move(b.text), tree.AddPath(b.path));
      // The books come in no particular order, so they are sorted here.
      tree.SortChildren(item);
    }
  }

  // The stable sort orders the archive, name and books items by text; equal texts keep their
  // insertion order.
  tree.SortChildren(root);
  return report;
}

}  // namespace rv
