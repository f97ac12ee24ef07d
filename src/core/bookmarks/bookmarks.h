// The bookmark store: the user's named bookmarks in memory, read from and rewritten to the
// bookmark file. One store lives for the whole program; every change is followed by Save.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/bookmarks/bookmark.h"
#include "core/bookmarks/bookmark_messages.h"

namespace RVBookmark {

class CBookmarks {
 public:
  // The file's count byte holds at most this many records.
  static constexpr int kMaxBookmarks = 255;

  explicit CBookmarks(IBookmarkMessages* messages = nullptr) : messages_(messages) {}

  void SetMessages(IBookmarkMessages* messages) { messages_ = messages; }

  // Reads the file into the list, creating an empty file when there is none. TocItem and
  // ArticlePosition bookmarks whose control file is gone are left out. On a damaged record
  // the records before it stay in the list and the result is false. `maxCount` is accepted
  // for the setting's sake and limits nothing.
  bool Load(const std::string& path, int maxCount);
  // Rewrites the file from the list through a temporary file: a failure keeps the old file.
  bool Save();
  // Writes an empty bookmark file: "RVB2" and a zero count.
  bool CreateBMFile(const std::string& path);

  // Appends a valid record, replacing one whose name is the same without regard to case. A new
  // name beyond kMaxBookmarks is refused, since the file could not count it.
  bool Add(const CBookmark& record);
  bool RemoveAt(int index);
  bool RemoveByName(std::u16string_view name);
  bool Exists(std::u16string_view name) const;

  int Count() const { return static_cast<int>(list_.size()); }
  bool IsIndexValid(int index) const { return index >= 0 && index < Count(); }
  // A copy of the bookmark; a cleared record for an index out of range.
  CBookmark GetAt(int index) const;
  void Clear();

  // Enumeration from the first bookmark: Next copies the one under the cursor and advances.
  void Rewind() { cursor_ = 0; }
  bool Next(CBookmark& out);

  const std::string& FilePath() const { return path_; }
  void SetFilePath(const std::string& path) { path_ = path; }
  const std::string& LastError() const { return lastError_; }

 private:
  void Show(const std::string& text);
  int IndexOf(std::u16string_view name) const;

  IBookmarkMessages* messages_;
  std::vector<CBookmark> list_;
  std::size_t cursor_ = 0;
  std::string path_;
  std::string lastError_;
};

}  // namespace RVBookmark
