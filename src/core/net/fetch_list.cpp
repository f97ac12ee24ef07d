/*
 * Holds the fetch screen's names with their ticks and moves them to and from the list file. Add
 * trims a typed name, refuses empty ones and exact repeats, and inserts it in UTF-16 order, while
 * Append keeps a loaded file's order. Reading converts each 8-bit line to UTF-8, and writing
 * converts back and replaces the file in one step.
 */
#include "core/net/fetch_list.h"


#include <algorithm>
#include <fstream>
#include <set>

#include "core/base/atomic_file.h"
#include "core/base/text_convert.h"

namespace rv {

namespace {

// Longer lines are cut to this many bytes before they are converted and trimmed.
constexpr std::size_t kMaxLineBytes = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

std::string TrimFetchName(std::string_view name) {
  std::size_t b = 0;
  std::size_t e = name.size();
  while (b < e && IsBlank(name[b])) ++b;
  while (e > b && IsBlank(name[e - 1])) --e;
  return std::string(name.substr(b, e - b));
}

int CFetchList::Add(std::string_view name) {
  const std::string trimmed = TrimFetchName(name);
  if (trimmed.empty()) return -1;
  for (const FetchListEntry& e : entries_) {
    if (e.name == trimmed) return -1;
  }
  const std::u16string wide = Utf8ToUtf16(trimmed);
  auto at = std::find_if(entries_.begin(), entries_.end(),
                         [&](const FetchListEntry& e) { return Utf8ToUtf16(e.name) > wide; });
  at = entries_.insert(at, FetchListEntry{trimmed, true});
  return static_cast<int>(at - entries_.begin());
}

void CFetchList::Append(std::string_view name, bool checked) { entries_.push_back({std::string(name), checked}); }

void CFetchList::Remove(std::size_t index) {
  if (index < entries_.size()) entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<std::string> CFetchList::CheckedNames() const {
  // The set sorts like Add and keeps one copy of a text that Append loaded twice.
  std::set<std::u16string> names;
  for (const FetchListEntry& e : entries_) {
    if (e.checked) names.insert(Utf8ToUtf16(e.name));
  }
  std::vector<std::string> out;
  for (const std::u16string& n : names) out.push_back(Utf16ToUtf8(n));
  return out;
}

std::string FetchListPath(const std::string& userFolder) { return userFolder + "PWebGet.dat"; }

bool ReadFetchListFile(const std::string& path, bool checked, CFetchList& list) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() > kMaxLineBytes) line.resize(kMaxLineBytes);
    const std::string name = TrimFetchName(AnsiToUtf8(line));
    if (!name.empty()) list.Append(name, checked);
  }
  // The end of the file sets only failbit, so a file read to its end returns true.
  return !in.bad();
}

bool WriteFetchListFile(const std::string& path, const CFetchList& list, std::string* error) {
  std::string text;
  for (const FetchListEntry& e : list.Entries()) text += Utf8ToAnsi(e.name) + "\n";
  // What a reader reads is nobody else's business.
  return WritePrivateFileAtomically(path, text, error);
}

}  // namespace rv
