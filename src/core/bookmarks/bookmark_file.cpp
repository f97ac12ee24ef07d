/*
 * Reads a bookmark file in its on-disk layout into a BookmarkFileContents, reporting the header
 * bytes, the count byte and how far record reading got. It also builds the five header bytes that
 * Save writes.
 */
#include "core/bookmarks/bookmark_file.h"

#include <cstdio>
#include <cstring>

namespace RVBookmark {

BookmarkFileContents ReadBookmarkFile(const std::string& path) {
  BookmarkFileContents out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return out;
  std::setvbuf(file, nullptr, _IOFBF, 4096);

  char header[kBookmarkHeaderSize];
  const std::size_t got = std::fread(header, 1, sizeof header, file);
  out.header.assign(header, got);
  // A read shorter than five bytes is still kept in `header`, so the caller can log what was
  // there.
  if (got != kBookmarkHeaderSize || std::memcmp(header, kBookmarkMagic, 4) != 0) {
    out.status = BookmarkFileContents::Status::BadHeader;
    std::fclose(file);
    return out;
  }
  out.count = static_cast<unsigned char>(header[4]);
  out.status = BookmarkFileContents::Status::Ok;
  // The loop counts from 1, so failedRecord names the record as counted in the file. A count byte
  // of 0 reads nothing and leaves the status Ok.
  for (int i = 1; i <= out.count; ++i) {
    CBookmark record;
    if (!record.ReadFrom(file)) {
      out.status = BookmarkFileContents::Status::BadRecord;
      out.failedRecord = i;
      break;
    }
    out.records.push_back(record);
  }
  std::fclose(file);
  return out;
}

std::string BookmarkFileHeader(int count) {
  std::string header(kBookmarkMagic, 4);
  // Only the low byte is kept, so a count of 300 would be written as 44.
  header.push_back(static_cast<char>(static_cast<unsigned char>(count & 0xFF)));
  return header;
}

}  // namespace RVBookmark
