// The fetch screen's list of names (file names, aliases the server knows, or patterns with an
// asterisk), each with its check box, and its file "PWebGet.dat" in the per-user folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rv {

struct FetchListEntry {
  std::string name;  // UTF-8
  bool checked = true;
};

class CFetchList {
 public:
  const std::vector<FetchListEntry>& Entries() const { return entries_; }
  std::size_t Size() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  FetchListEntry& At(std::size_t index) { return entries_[index]; }

  // Adds the trimmed name, ticked, before the first entry that sorts after it (UTF-16 code
  // units, case-sensitive). The index of the new entry, or -1 when the trimmed name is empty or
  // an entry with exactly that text exists.
  int Add(std::string_view name);
  // Appends as it stands (the file's order is kept when the list is loaded).
  void Append(std::string_view name, bool checked);
  void Remove(std::size_t index);
  void Clear() { entries_.clear(); }

  // The names a run takes: the ticked ones, sorted, each text once.
  std::vector<std::string> CheckedNames() const;

 private:
  std::vector<FetchListEntry> entries_;
};

// "PWebGet.dat" in `userFolder` (which ends with '/').
std::string FetchListPath(const std::string& userFolder);
// Reads lines of at most 255 bytes, trimmed of white space; empty lines are skipped. 8-bit text
// that is not UTF-8 is read as Windows-1252. Every entry gets `checked`. False when the file
// cannot be read (a missing file is an empty list and false).
bool ReadFetchListFile(const std::string& path, bool checked, CFetchList& list);
// Writes every entry in list order, one a line, replacing the file whole; the file is private
// to the user (mode 0600).
bool WriteFetchListFile(const std::string& path, const CFetchList& list, std::string* error = nullptr);

// A name with white space trimmed from both ends.
std::string TrimFetchName(std::string_view name);

}  // namespace rv
