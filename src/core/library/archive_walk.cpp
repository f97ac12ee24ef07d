/*
 * Fills the library tree from an archive folder by recursion. A folder's publications, grouped by
 * name, go under the parent item; then each subfolder gets its own item and is walked below it.
 * The (device, inode) pairs of the folders on the current path down keep a link back up from
 * looping.
 */
#include "core/library/archive_walk.h"

#include <sys/stat.h>

#include <set>
#include <utility>

#include "core/log/log.h"
#include "core/base/text_case.h"

namespace rv {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

px_ptr<IFileFinder> MakeFinder(const FileFinderFactory& finders) {
  // An empty factory means the system's CPXFileFinder is used.
  return finders ? finders() : px_ptr<IFileFinder>(new CPXFileFinder);
}

// `walking` holds the folders on the way down from the archive folder: a link back to one of
// them would otherwise make the walk endless.
bool Walk(const std::string& folder, LibraryTree& tree, LibraryNode* parent, bool descending,
          const FileFinderFactory& finders, std::set<FolderId>& walking) {
  if (folder.empty()) return true;

  CJulkaisuLuettelo list(finders);
  if (!list.Start({folder}, nullptr)) {
    LogLine("LataaArkistoKansiosta: %s load failed.", folder.c_str());
    return false;
  }
  // Step is called until it returns false, so the list is finished before its names are read.
  while (list.Step()) {
  }
  std::vector<std::string> names;
  list.Names(names);
  for (const std::string& name : names) {
    LibraryNode* nameItem = tree.Insert(parent, name);
    SummaryList issues = list.EntriesOfName(name);
    CJulkaisuLuettelo::Sort(issues, descending);
    for (const PublicationSummary* s : issues) tree.Insert(nameItem, s->subtitle, tree.AddPath(s->path));
  }
  tree.SortChildren(parent);

  const std::string base = folder.back() == '/' ? folder : folder + '/';
  const std::string pattern = base + "*.*";
  px_ptr<IFileFinder> finder = MakeFinder(finders);
  // CPXFileFinder always lists "." and ".." for a folder it can open. With that finder, false here
  // means the folder could not be listed, not that it is empty.
  if (!finder->First(pattern)) {
    LogLine("CRVV: rFinder, haku ei onnistu: %s", pattern.c_str());
    return false;
  }
  std::vector<std::string> subfolders;
  do {
    const std::string name = finder->FileName();
    if (finder->IsDirectory() && name != "." && name != "..") subfolders.push_back(name);
  } while (finder->Next());
  finder->Close();

  for (const std::string& name : subfolders) {
    const std::string path = base + name;
    struct stat st;
    FolderId id{};
    if (stat(path.c_str(), &st) == 0) {
      id = {st.st_dev, st.st_ino};
      // Only ancestors are kept in the set, so a folder reached through two sibling links is
      // walked both times. A subfolder that stat cannot read is walked without being recorded.
      if (walking.count(id)) continue;
      walking.insert(id);
    }
    LibraryNode* item = tree.Insert(parent, ToUpperUtf8(name));
    const bool ok = Walk(path, tree, item, descending, finders, walking);
    walking.erase(id);
    // Items inserted before the failure stay in the tree.
    if (!ok) return false;
  }
  return true;
}

}  // namespace

bool LataaArkistoKansiosta(const std::string& folder, LibraryTree& tree, LibraryNode* parent,
                           bool descending, const FileFinderFactory& finders) {
  std::set<FolderId> walking;
  struct stat st;
  // The start folder goes into the set first, so a link from below that leads back to it is
  // skipped.
  if (!folder.empty() && stat(folder.c_str(), &st) == 0) walking.insert({st.st_dev, st.st_ino});
  return Walk(folder, tree, parent, descending, finders, walking);
}

}  // namespace rv
