/*
 * Keeps the recent-files list and its file. The file is a 12-byte header (magic, a zero word, the
 * count), then for each entry 32 fixed bytes and two length-prefixed texts, all little-endian.
 * PublicationOpened moves the opened file to the front and decides from the file's stamp (write
 * time and size) whether its saved place may be restored. RestoreQuery hands out that entry while
 * the restore is pending, and UpdatePlace records later places. Save writes nothing until Load has
 * run.
 */
#include "core/bookmarks/recent_files.h"

#include <sys/stat.h>

#include <cstdio>

#include "core/base/atomic_file.h"
#include "core/base/text_convert.h"

namespace rv {
namespace {

// Seconds between 1.1.1601 and 1.1.1970, the start of file times and of Unix time.
constexpr std::uint64_t kEpochDifference = 11644473600ULL;
// The fixed part holds a zero word, a zero word, the write time low and high, the size, the place
// item, the place position and a final zero word, four bytes each.
constexpr std::size_t kEntryFixedSize = 32;
constexpr std::size_t kMaxText = 0xFFFF;

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void PutLe32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool ReadText(std::FILE* f, std::string& out) {
  unsigned char len[2];
  if (std::fread(len, 1, 2, f) != 2) return false;
  // The length is a little-endian 16-bit count, so a text holds at most 65535 bytes.
  const std::size_t n = len[0] | static_cast<std::size_t>(len[1]) << 8;
  std::string bytes(n, '\0');
  if (n > 0 && std::fread(bytes.data(), 1, n, f) != n) return false;
  // The file's texts are in the ANSI code page and are kept as UTF-8 in memory.
  out = AnsiToUtf8(bytes);
  return true;
}

// A text longer than the 16-bit count allows is cut before a UTF-8 character's lead byte.
void PutText(std::string& out, std::string_view utf8) {
  std::string text = Utf8ToAnsi(utf8);
  if (text.size() > kMaxText) {
    std::size_t cut = kMaxText;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  out.push_back(static_cast<char>(text.size() & 0xFF));
  out.push_back(static_cast<char>(text.size() >> 8));
  out += text;
}

}  // namespace

bool ReadFileStamp(const std::string& path, std::uint64_t& lastWriteTime, std::uint32_t& size) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  // Seconds since 1601 are turned into 100-nanosecond units: tv_sec 0 and tv_nsec 250 give
  // 11644473600 × 10000000 + 2.
  lastWriteTime = (static_cast<std::uint64_t>(st.st_mtim.tv_sec) + kEpochDifference) * 10000000ULL +
                  static_cast<std::uint64_t>(st.st_mtim.tv_nsec) / 100;
  // Only the low 32 bits of the size are kept, so a file of 4 GiB plus 10 bytes is stamped as 10.
  size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(st.st_size) & 0xFFFFFFFFULL);
  return true;
}

bool CRecentFileList::Load(const std::string& path) {
  // loaded_ is set even when the file cannot be opened, so a later Save can still create it at
  // this path.
  loaded_ = true;
  path_ = path;
  entries_.clear();
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::setvbuf(f, nullptr, _IOFBF, 4096);

  unsigned char header[12];
  const bool headerOk = std::fread(header, 1, sizeof header, f) == sizeof header &&
                        Le32(header) == kMagic && Le32(header + 4) == 0;
  if (headerOk) {
    const std::uint32_t count = Le32(header + 8);
    // Entries beyond kMaxEntries are not read. A short entry ends the loop, but the entries before
    // it stay and the result is still true.
    for (std::uint32_t i = 0; i < count && entries_.size() < kMaxEntries; ++i) {
      unsigned char fixed[kEntryFixedSize];
      RecentFileEntry entry;
      if (std::fread(fixed, 1, sizeof fixed, f) != sizeof fixed) break;
      entry.lastWriteTime =
          static_cast<std::uint64_t>(Le32(fixed + 8)) | static_cast<std::uint64_t>(Le32(fixed + 12)) << 32;
      entry.size = Le32(fixed + 16);
      entry.placeItem = static_cast<std::int32_t>(Le32(fixed + 20));
      entry.placePosition = static_cast<std::int32_t>(Le32(fixed + 24));
      if (!ReadText(f, entry.path) || !ReadText(f, entry.title)) break;
      entries_.push_back(std::move(entry));
    }
  }
  std::fclose(f);
  return headerOk;
}

bool CRecentFileList::Save() const {
  // Nothing is written before Load has set the path.
  if (!loaded_ || path_.empty()) return false;
  std::string out;
  PutLe32(out, kMagic);
  PutLe32(out, 0);
  PutLe32(out, static_cast<std::uint32_t>(entries_.size()));
  for (const RecentFileEntry& e : entries_) {
    PutLe32(out, 0);
    PutLe32(out, 0);
    PutLe32(out, static_cast<std::uint32_t>(e.lastWriteTime & 0xFFFFFFFFULL));
    PutLe32(out, static_cast<std::uint32_t>(e.lastWriteTime >> 32));
    PutLe32(out, e.size);
    PutLe32(out, static_cast<std::uint32_t>(e.placeItem));
    PutLe32(out, static_cast<std::uint32_t>(e.placePosition));
    PutLe32(out, 0);
    PutText(out, e.path);
    PutText(out, e.title);
  }
  return WriteFileAtomically(path_, out);
}

int CRecentFileList::IndexOf(const std::string& path) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].path == path) return static_cast<int>(i);
  return -1;
}

std::size_t CRecentFileList::FindOrInsert(const std::string& path, bool* isNew) {
  const int index = IndexOf(path);
  // isNew tells PublicationOpened whether a stored stamp exists to compare against.
  if (isNew) *isNew = index < 0;
  if (index >= 0) return static_cast<std::size_t>(index);
  RecentFileEntry entry;
  entry.path = path;
  entries_.insert(entries_.begin(), std::move(entry));
  // When the list is full, the new entry at the front pushes the last one out.
  if (entries_.size() > kMaxEntries) entries_.resize(kMaxEntries);
  return 0;
}

void CRecentFileList::PublicationOpened(const std::string& path, const std::string& title) {
  bool isNew = false;
  const std::size_t index = FindOrInsert(path, &isNew);
  // The entry is taken out and reinserted at the front, so the opened file ends up as entry 0.
  RecentFileEntry entry = std::move(entries_[index]);
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));

  restorePending_ = false;
  std::uint64_t time = 0;
  std::uint32_t size = 0;
  const bool stamped = ReadFileStamp(path, time, size);
  // A restore is offered only for a file already in the list whose write time and size match the
  // stored stamp, so a file changed since then gets no restore.
  if (!isNew && stamped && time == entry.lastWriteTime && size == entry.size && !restoreDisabled_)
    restorePending_ = true;
  entry.path = path;
  entry.title = title;
  // On a failed stat, both the time and the size are stored as 0.
  entry.lastWriteTime = time;
  entry.size = size;
  entries_.insert(entries_.begin(), std::move(entry));
}

void CRecentFileList::UpdatePlace(const std::string& path, std::int32_t placeItem,
                                  std::int32_t placePosition) {
  if (updatesSuspended_) return;
  // The first place update after an opening with a pending restore is dropped, and it ends the
  // pending state.
  if (restorePending_) {
    restorePending_ = false;
    return;
  }
  // An unknown path gets a new entry at the front.
  RecentFileEntry& entry = entries_[FindOrInsert(path)];
  // A zero item keeps the stored one, while the position is always taken.
  if (placeItem != 0) entry.placeItem = placeItem;
  entry.placePosition = placePosition;
  // The stamp follows the file as it is when the place is taken, so that a change the program
  // makes itself (the last-position trailer) does not stop the next opening from restoring.
  ReadFileStamp(path, entry.lastWriteTime, entry.size);
}

std::optional<RecentFileEntry> CRecentFileList::RestoreQuery(const std::string& path) const {
  // Answers only between PublicationOpened setting the pending flag and the next UpdatePlace, and
  // returns the entry as a copy.
  if (!restorePending_) return std::nullopt;
  const int index = IndexOf(path);
  if (index < 0) return std::nullopt;
  return entries_[static_cast<std::size_t>(index)];
}

bool CRecentFileList::OpenRecent(std::size_t index,
                                 const std::function<bool(const std::string&)>& open) {
  if (index >= entries_.size()) return false;
  // The path is copied because `open` may change the list and invalidate a reference into it. A
  // file that fails to open is dropped from the list.
  const std::string path = entries_[index].path;
  if (open(path)) return true;
  Remove(path);
  return false;
}

bool CRecentFileList::Contains(const std::string& path) const { return IndexOf(path) >= 0; }

bool CRecentFileList::Remove(const std::string& path) {
  const int index = IndexOf(path);
  if (index < 0) return false;
  entries_.erase(entries_.begin() + index);
  return true;
}

}  // namespace rv
