// The last reading position of a publication in its control file's trailer, as the views save,
// read and remove it, and the records the article window makes of its place.
#pragma once

#include <cstdint>
#include <string>

#include "core/bookmarks/bookmark.h"

namespace rv {

enum class LastPositionStatus {
  Ok,
  OpenFailed,   // the control file could not be opened (message 60060)
  WriteFailed,  // the trailer could not be written (60284) or removed (60259)
  NoTrailer,    // the file holds no last position (60031)
};

// Where the trailer of `controlPath` is kept: the control file itself, or for a book (never
// written to) a file of its own under the per-user folder's "Kirjat/".
std::string LastPositionFile(const std::string& controlPath);

// Writes `record` as the trailer, replacing an earlier one.
LastPositionStatus SaveLastPosition(const std::string& controlPath, const RVBookmark::CBookmark& record);
// Reads the trailer into `record`. A trailer whose record is not valid gives Ok with that record,
// so the caller can tell the user the bookmark is damaged.
LastPositionStatus ReadLastPosition(const std::string& controlPath, RVBookmark::CBookmark& record);
LastPositionStatus RemoveLastPosition(const std::string& controlPath);

// The article window's last-position record: "Windows Ravika article", type ArticlePosition.
RVBookmark::CBookmark ArticleLastPositionRecord(const std::string& controlPath, int articleNumber,
                                                std::int32_t start, std::int32_t end);
// A bookmark of a place in an article, with an empty search text.
RVBookmark::CBookmark ArticlePositionBookmark(std::u16string_view name, const std::string& controlPath,
                                              int articleNumber, std::int32_t start, std::int32_t end);

}  // namespace rv
