/*
 * Collects publication control files from a set of folders, reads one summary per Step call, and
 * groups the summaries by name and title once every file has been read. Start must come first: it
 * resets all state and lists the files. Step is then called until it returns false, and that final
 * call is what runs Group, so Titles is empty until it has happened. Summaries are owned through
 * shared pointers, while EntriesOfName, Titles and Sort hand out raw pointers into them that stay
 * valid until the next Clear or Start.
 */
#include "core/library/julkaisu_luettelo.h"

#include <algorithm>

#include "core/base/text_case.h"

namespace rv {

namespace {

// The suffix is matched without regard to case, so "A.RVF" and "b.Val" both count.
bool IsPublicationName(const std::string& name) {
  return EndsWithNoCase(name, ".rvf") || EndsWithNoCase(name, ".val");
}

}  // namespace

CJulkaisuLuettelo::CJulkaisuLuettelo(FileFinderFactory finders) : finders_(std::move(finders)) {
  // An empty factory is replaced by one that makes a new CPXFileFinder on each Start.
  if (!finders_) finders_ = [] { return px_ptr<IFileFinder>(new CPXFileFinder); };
}

bool CJulkaisuLuettelo::Start(const std::set<std::string>& folders,
                              IJulkaisuLuetteloEvent* observer) {
  // Clear is virtual, so a subclass's Clear also runs here; with ClearFiles the cursor rewinds and
  // a second Start begins from the first file.
  Clear();
  ClearFiles();
  if (folders.empty()) return false;
  px_ptr<IFileFinder> finder = finders_();
  for (const std::string& folder : folders) {
    std::string pattern = folder;
    if (pattern.empty() || pattern.back() != '/') pattern.push_back('/');
    pattern += "*.*";
    // One finder serves every folder; Close after each listing lets First start the next one.
    for (bool found = finder->First(pattern); found; found = finder->Next()) {
      // Directories are skipped even when their names end like control files.
      if (finder->IsDirectory() || !IsPublicationName(finder->FileName())) continue;
      files_.push_back(finder->FullPath());
      // The observer may be null and hears of each path before any file is read.
      if (observer) observer->FileFound(files_.back());
    }
    finder->Close();
  }
  return true;
}

bool CJulkaisuLuettelo::Step(std::string* addedName) {
  if (addedName) addedName->clear();
  // After the last file, every call regroups and gives false, so extra calls are harmless; with no
  // files at all, the first call groups at once.
  if (cursor_ >= files_.size()) {
    Group();
    return false;
  }
  std::shared_ptr<const PublicationSummary> summary;
  // A file that fails to read is skipped: the cursor still advances and addedName stays empty.
  if (reader_.Read(files_[cursor_], summary)) {
    // names_ is a set, so a name read from several files is stored once, and it fills as files are
    // read, before any grouping.
    names_.insert(summary->name);
    if (addedName) *addedName = summary->name;
    summaries_.push_back(std::move(summary));
  }
  ++cursor_;
  return true;
}

bool CJulkaisuLuettelo::Names(std::vector<std::string>& names) const {
  names.assign(names_.begin(), names_.end());
  return !names.empty();
}

SummaryList CJulkaisuLuettelo::EntriesOfName(const std::string& name) const {
  SummaryList out;
  for (const auto& s : summaries_) {
    if (s->name == name) out.push_back(s.get());
  }
  return out;
}

const TitleMap& CJulkaisuLuettelo::Titles(const std::string& name) const {
  // An unknown name, or any name before grouping, gets a reference to this one shared empty map.
  static const TitleMap kNone;
  const auto it = groups_.find(name);
  return it == groups_.end() ? kNone : it->second;
}

void CJulkaisuLuettelo::Group() {
  // One pass in reading order gives every name's summaries of each title in reading order.
  groups_.clear();
  // operator[] creates the name and title entries the first time each is met.
  for (const auto& s : summaries_) groups_[s->name][s->title].push_back(s.get());
  grouped_ = true;
}

void CJulkaisuLuettelo::Sort(SummaryList& summaries, bool descending) {
  if (summaries.size() < 2) return;
  // Only categories 1 and 2 are counted; e.g. 3 of category 1 and 1 of category 2 sorts by
  // subtitle, while a tie (0 and 0 included) sorts by date.
  const auto category1 = std::count_if(summaries.begin(), summaries.end(),
                                       [](const PublicationSummary* s) { return s->category == 1; });
  const auto category2 = std::count_if(summaries.begin(), summaries.end(),
                                       [](const PublicationSummary* s) { return s->category == 2; });
  if (category2 < category1) {
    // Subtitle first, then date; descending turns the whole order round.
    const auto compare = [](const PublicationSummary* a, const PublicationSummary* b) {
      const int c = CompareNoCaseUtf8(a->subtitle, b->subtitle);
      if (c != 0) return c;
      return a->DateKey() < b->DateKey() ? -1 : (a->DateKey() > b->DateKey() ? 1 : 0);
    };
    std::stable_sort(summaries.begin(), summaries.end(),
                     [&](const PublicationSummary* a, const PublicationSummary* b) {
                       // Descending swaps the arguments, and the stable sort keeps equal issues in
                       // their incoming order.
                       return descending ? compare(b, a) < 0 : compare(a, b) < 0;
                     });
  } else {
    // Date first; issues of one date keep their subtitles ascending either way.
    std::stable_sort(summaries.begin(), summaries.end(),
                     [&](const PublicationSummary* a, const PublicationSummary* b) {
                       // When the dates differ, only the date decides; equal dates fall through to
                       // the subtitle, ascending in both directions.
                       if (a->DateKey() != b->DateKey())
                         return descending ? a->DateKey() > b->DateKey()
                                           : a->DateKey() < b->DateKey();
                       return CompareNoCaseUtf8(a->subtitle, b->subtitle) < 0;
                     });
  }
}

void CJulkaisuLuettelo::Clear() {
  summaries_.clear();
  names_.clear();
  groups_.clear();
  // IsGrouped then reads false until Step reaches the end again.
  grouped_ = false;
}

void CJulkaisuLuettelo::ClearFiles() {
  files_.clear();
  cursor_ = 0;
}

}  // namespace rv
