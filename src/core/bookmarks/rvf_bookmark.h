// The last reading position of a publication, kept as a trailer at the end of its control file:
// the tag bytes 52 00 56 00, a 32-bit length (4128) and the whole bookmark record. Readers of
// the control file stop before it. One object serves one operation on one control file.
#pragma once

#include <cstdint>
#include <string>

#include "core/base/px_ptr.h"
#include "core/bookmarks/bookmark.h"

namespace RVBookmark {

class CRvfBookmark {
 public:
  static constexpr std::size_t kTrailerSize = 8 + CBookmark::kRecordSize;

  CRvfBookmark();
  ~CRvfBookmark();
  CRvfBookmark(const CRvfBookmark&) = delete;
  CRvfBookmark& operator=(const CRvfBookmark&) = delete;

  // Opens the control file for reading, or for reading and writing, and looks for a trailer.
  // True whenever the file could be opened, whether or not a trailer was found.
  bool Open(const std::string& path, bool forUpdate);
  // False when the file is shorter than a trailer or a tagged trailer is cut short; true
  // otherwise, with a valid record when a trailer was found.
  bool ReadTrailer();
  // Replaces the trailer that was read, or appends one. The control file is rewritten through
  // a temporary file, so a failure leaves it exactly as it was. Needs a file opened for update
  // and a valid record.
  bool WriteTrailer(const CBookmark& record);
  // Cuts the file back to its length before the trailer, again through a temporary file, and
  // closes it. Needs a file opened for update; false when there is no trailer.
  bool RemoveTrailer();
  void Close();

  CBookmark GetBookmark() const { return record_; }
  bool IsValid() const { return record_.IsValid(); }
  // Where the trailer begins, or 0 when the file has none.
  std::int64_t TrailerOffset() const { return trailerOffset_; }
  const std::string& LastError() const { return lastError_; }

 private:
  class File;
  bool RewriteWith(std::int64_t keepLength, const std::string& tail);

  rv::px_ptr<File> file_;
  std::string path_;
  bool forUpdate_ = false;
  CBookmark record_;
  std::int64_t trailerOffset_ = 0;
  std::string lastError_;
};

}  // namespace RVBookmark
