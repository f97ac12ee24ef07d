#include "core/views/article_last_position.h"

#include "core/base/text_convert.h"
#include "core/bookmarks/rvf_bookmark.h"

namespace rv {

using RVBookmark::BookmarkType;
using RVBookmark::CBookmark;
using RVBookmark::CRvfBookmark;

LastPositionStatus SaveLastPosition(const std::string& controlPath, const CBookmark& record) {
  CRvfBookmark trailer;
  if (!trailer.Open(controlPath, true)) return LastPositionStatus::OpenFailed;
  // A damaged trailer is replaced like any other: the record is what the user wants kept now.
  trailer.ReadTrailer();
  const bool written = trailer.WriteTrailer(record);
  trailer.Close();
  return written ? LastPositionStatus::Ok : LastPositionStatus::WriteFailed;
}

LastPositionStatus ReadLastPosition(const std::string& controlPath, CBookmark& record) {
  CRvfBookmark trailer;
  if (!trailer.Open(controlPath, false)) return LastPositionStatus::OpenFailed;
  const bool read = trailer.ReadTrailer();
  const bool found = read && trailer.TrailerOffset() > 0;
  record = trailer.GetBookmark();
  trailer.Close();
  return found ? LastPositionStatus::Ok : LastPositionStatus::NoTrailer;
}

LastPositionStatus RemoveLastPosition(const std::string& controlPath) {
  CRvfBookmark trailer;
  if (!trailer.Open(controlPath, true)) return LastPositionStatus::OpenFailed;
  if (!trailer.ReadTrailer() || trailer.TrailerOffset() <= 0) {
    trailer.Close();
    return LastPositionStatus::NoTrailer;
  }
  const bool removed = trailer.RemoveTrailer();
  trailer.Close();
  return removed ? LastPositionStatus::Ok : LastPositionStatus::WriteFailed;
}

CBookmark ArticlePositionBookmark(std::u16string_view name, const std::string& controlPath, int articleNumber,
                                  std::int32_t start, std::int32_t end) {
  CBookmark record;
  record.SetType(BookmarkType::ArticlePosition);
  record.SetName(name);
  record.SetFilePath(Utf8ToUtf16(controlPath));
  record.SetArticleNumber(articleNumber);
  record.SetSelection(start, end);
  record.SetSearchText(u"");
  return record;
}

CBookmark ArticleLastPositionRecord(const std::string& controlPath, int articleNumber, std::int32_t start,
                                    std::int32_t end) {
  return ArticlePositionBookmark(u"Windows Ravika article", controlPath, articleNumber, start, end);
}

}  // namespace rv
