/*
 * First reads one whole folder into memory, keeping the names that match a case-insensitive
 * pattern and sorting them in a Windows-like order; Next then steps through that snapshot. Each
 * item records whether it is a folder, following links. The accessors report on the current item
 * and give empty or false once the search has ended.
 */
#include "core/library/file_finder.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <numeric>
#include <utility>

#include "core/base/text_case.h"
#include "core/base/text_convert.h"

namespace rv {

bool MatchesFindPattern(const std::string& name, const std::string& pattern) {
  // Both catch-all patterns bypass fnmatch, which would require a dot for "*.*". FNM_CASEFOLD lets
  // letters match in either case.
  if (pattern == "*" || pattern == "*.*") return true;
  return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

void CPXFileFinder::Close() {
  items_.clear();
  current_ = 0;
  searching_ = false;
}

namespace {

// The upper-cased name as big-endian UTF-16 units: compared byte by byte it orders as the
// upper-cased UTF-16 names do, at the cost of a memcmp.
std::string SortKey(const std::string& name) {
  std::string key;
  key.reserve(name.size() * 2);
  const bool ascii = std::all_of(name.begin(), name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // ASCII names skip the UTF-16 conversion. Each byte gets a zero high byte and a-z are
  // upper-cased, so "ab" becomes 00 41 00 42, the same big-endian layout as below.
  if (ascii) {
    for (char c : name) {
      key.push_back('\0');
      key.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
    }
    return key;
  }
  for (char16_t c : ToUpper(Utf8ToUtf16(name))) {
    key.push_back(static_cast<char>(c >> 8));
    key.push_back(static_cast<char>(c & 0xFF));
  }
  return key;
}

}  // namespace

bool CPXFileFinder::First(const std::string& pattern) {
  Close();
  const size_t slash = pattern.rfind('/');
  folder_ = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
  const std::string namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);

  DIR* dir = opendir(folder_.empty() ? "." : folder_.c_str());
  if (!dir) return false;
  std::vector<Item> found;
  std::vector<std::string> keys;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!MatchesFindPattern(name, namePattern)) continue;
    Item item;
    item.name = name;
    if (entry->d_type == DT_DIR) {
      item.directory = true;
    } else if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      // A link counts as what it points to, so a linked folder is walked like a folder.
      struct stat st;
      // If stat fails, the item is not treated as a folder.
      item.directory = stat((folder_ + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    keys.push_back(SortKey(name));
    found.push_back(std::move(item));
  }
  closedir(dir);
  // Sorting positions rather than the items keeps the names where they are.
  std::vector<size_t> order(found.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int c = keys[a].compare(keys[b]);
    // Names with equal keys, such as "ABC" and "abc", fall back to byte order, so "ABC" comes
    // first whatever order readdir gave.
    return c != 0 ? c < 0 : found[a].name < found[b].name;
  });
  items_.reserve(found.size());
  for (size_t i : order) items_.push_back(std::move(found[i]));
  searching_ = !items_.empty();
  return searching_;
}

std::string CPXFileFinder::FileName() const {
  return searching_ ? items_[current_].name : std::string();
}

std::string CPXFileFinder::FullPath() const { return folder_ + FileName(); }

bool CPXFileFinder::HasMore() const { return searching_; }

bool CPXFileFinder::Next() {
  if (!searching_) return false;
  // Stepping past the last item ends the search; after that FileName is empty and HasMore is
  // false.
  if (++current_ >= items_.size()) {
    Close();
    return false;
  }
  return true;
}

bool CPXFileFinder::IsDirectory() const { return searching_ && items_[current_].directory; }

bool CPXFileFinder::IsReadable() const {
  return searching_ && access(FullPath().c_str(), R_OK) == 0;
}

}  // namespace rv
