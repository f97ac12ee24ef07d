// The recent-files list: the control files the user has opened, most recent first, kept in
// RavikaMRU.dat in the per-user folder. Each entry also remembers where the user was in that
// publication and the file's size and time, so that an unchanged publication reopens at the
// same place.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rv {

struct RecentFileEntry {
  std::uint64_t lastWriteTime = 0;  // file time: 100-ns units since 1.1.1601, UTC
  std::uint32_t size = 0;           // low 32 bits of the file's size
  std::int32_t placeItem = 0;       // 1 + entry position of the item last current; 0 none
  std::int32_t placePosition = 0;   // 1 + character position in that article; 0 none
  std::string path;                 // full path of the control file (UTF-8)
  std::string title;                // the publication's subtitle, may be empty
};

class CRecentFileList {
 public:
  static constexpr std::size_t kMaxEntries = 100;
  static constexpr std::uint32_t kMagic = 0x524D5255;  // the bytes "URMR"

  // Reads the file; a wrong header ignores the whole file and an entry cut short ends the list
  // there. Remembers the path for Save. False when nothing could be taken from the file.
  bool Load(const std::string& path);
  // Rewrites the file through a temporary file; only after Load has been attempted.
  bool Save() const;

  // The entry of exactly this path, or a new empty one at the front (the oldest entries beyond
  // kMaxEntries drop off). Gives the entry's index.
  std::size_t FindOrInsert(const std::string& path, bool* isNew = nullptr);

  // A publication was opened: its entry moves to the front with the given title and the file's
  // current size and time. When the entry existed and the file is unchanged since, the place is
  // to be restored (unless restoring is disabled).
  void PublicationOpened(const std::string& path, const std::string& title);
  // The user's place changed, in stored form (1 + position; 0 none). The first update after an
  // opening that restores is the restore itself and is not stored. A zero item keeps the old.
  void UpdatePlace(const std::string& path, std::int32_t placeItem, std::int32_t placePosition);
  // The entry to restore, while a restore is pending for a publication that was known before.
  std::optional<RecentFileEntry> RestoreQuery(const std::string& path) const;
  void ClearRestorePending() { restorePending_ = false; }

  // Opens entry `index` with `open`; an entry that fails to open leaves the list.
  bool OpenRecent(std::size_t index, const std::function<bool(const std::string&)>& open);
  // Whether the path is in the list (paths compare exactly).
  bool Contains(const std::string& path) const;
  bool Remove(const std::string& path);

  std::size_t Count() const { return entries_.size(); }
  const RecentFileEntry& At(std::size_t index) const { return entries_[index]; }

  bool IsLoaded() const { return loaded_; }
  bool IsRestorePending() const { return restorePending_; }
  void SetRestoreDisabled(bool on) { restoreDisabled_ = on; }
  void SetUpdatesSuspended(bool on) { updatesSuspended_ = on; }

 private:
  int IndexOf(const std::string& path) const;

  std::vector<RecentFileEntry> entries_;
  std::string path_;
  bool loaded_ = false;
  bool restorePending_ = false;
  bool restoreDisabled_ = false;
  bool updatesSuspended_ = false;
};

// The file's time and size as an entry stores them; false when the file cannot be examined.
bool ReadFileStamp(const std::string& path, std::uint64_t& lastWriteTime, std::uint32_t& size);

}  // namespace rv
