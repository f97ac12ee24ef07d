// The publication list: finds the control files of a set of folders, reads a summary of each,
// and groups the summaries by name and title for the library tree.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/base/px_ptr.h"
#include "core/library/file_finder.h"
#include "core/library/publication_summary.h"

namespace rv {

// Told about each control file when it is found, before it is read.
class IJulkaisuLuetteloEvent {
 public:
  virtual ~IJulkaisuLuetteloEvent() = default;
  virtual void FileFound(const std::string& path) = 0;
};

using SummaryList = std::vector<const PublicationSummary*>;
using TitleMap = std::map<std::string, SummaryList>;
using FileFinderFactory = std::function<px_ptr<IFileFinder>()>;

class CJulkaisuLuettelo {
 public:
  // The factory makes the folder listings; by default the system's (CPXFileFinder).
  explicit CJulkaisuLuettelo(FileFinderFactory finders = {});
  virtual ~CJulkaisuLuettelo() = default;
  CJulkaisuLuettelo(const CJulkaisuLuettelo&) = delete;
  CJulkaisuLuettelo& operator=(const CJulkaisuLuettelo&) = delete;

  // Clears the list and collects the control files (.rvf, .val, any letter case) of each folder
  // in the set's order. False when the set is empty.
  bool Start(const std::set<std::string>& folders, IJulkaisuLuetteloEvent* observer);
  // Reads the file at the cursor and advances; `addedName` gets the summary's name when the file
  // loaded and is cleared otherwise. At the end it groups the summaries and gives false.
  bool Step(std::string* addedName = nullptr);

  // Distinct names in character-code order; false when there are none.
  bool Names(std::vector<std::string>& names) const;
  // Summaries whose name equals `name` exactly, in reading order.
  SummaryList EntriesOfName(const std::string& name) const;
  // Title -> summaries of that name; empty before grouping.
  const TitleMap& Titles(const std::string& name) const;

  // Stable sort of issues: by subtitle (then date) when category 1 outnumbers category 2, else
  // by date (then subtitle). Descending reverses the primary key.
  static void Sort(SummaryList& summaries, bool descending);

  // Forgets the summaries, names and grouping.
  virtual void Clear();

  // Where summaries are remembered between builds; by default the program's shared cache,
  // null for none.
  void SetSummaryCache(PublicationSummaryCache* cache) { reader_.SetCache(cache); }

  size_t FileCount() const { return files_.size(); }
  size_t SummaryCount() const { return summaries_.size(); }
  bool IsGrouped() const { return grouped_; }

 protected:
  void ClearFiles();

 private:
  void Group();

  FileFinderFactory finders_;
  CPublicationSummaryReader reader_;
  std::vector<std::string> files_;
  size_t cursor_ = 0;
  // Shared with the summary cache; the summaries never change once read.
  std::vector<std::shared_ptr<const PublicationSummary>> summaries_;
  std::set<std::string> names_;
  std::map<std::string, TitleMap> groups_;
  bool grouped_ = false;
};

}  // namespace rv
