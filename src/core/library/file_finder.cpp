#include "core/library/file_finder.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "core/base/text_case.h"
#include "core/base/text_convert.h"

namespace rv {

bool MatchesFindPattern(const std::string& name, const std::string& pattern) {
  if (pattern == "*" || pattern == "*.*") return true;
  return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

void CPXFileFinder::Close() {
  items_.clear();
  current_ = 0;
  searching_ = false;
}

bool CPXFileFinder::First(const std::string& pattern) {
  Close();
  const size_t slash = pattern.rfind('/');
  folder_ = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
  const std::string namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);

  DIR* dir = opendir(folder_.empty() ? "." : folder_.c_str());
  if (!dir) return false;
  std::vector<std::pair<std::u16string, Item>> keyed;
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
      item.directory = stat((folder_ + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    keyed.emplace_back(ToUpper(Utf8ToUtf16(name)), std::move(item));
  }
  closedir(dir);
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
  });
  items_.reserve(keyed.size());
  for (auto& k : keyed) items_.push_back(std::move(k.second));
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
