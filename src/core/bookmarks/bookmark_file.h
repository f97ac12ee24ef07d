// Reading a bookmark file as it stands on disk ("RVB2", a count byte, then the records), without
// judging the records: the store and the command-line tool both build on this.
#pragma once

#include <string>
#include <vector>

#include "core/bookmarks/bookmark.h"

namespace RVBookmark {

inline constexpr char kBookmarkMagic[] = "RVB2";
inline constexpr std::size_t kBookmarkHeaderSize = 5;

struct BookmarkFileContents {
  enum class Status { Ok, OpenFailed, BadHeader, BadRecord };
  Status status = Status::OpenFailed;
  std::string header;               // the header bytes as read (fewer than 5 when cut short)
  int count = 0;                    // the count byte
  int failedRecord = 0;             // 1-based number of the record that could not be read
  std::vector<CBookmark> records;   // the records read before any failure, in file order
};

// Opens the file with a 4096-byte buffer and reads header and records.
BookmarkFileContents ReadBookmarkFile(const std::string& path);

// The five header bytes for `count` records.
std::string BookmarkFileHeader(int count);

}  // namespace RVBookmark
