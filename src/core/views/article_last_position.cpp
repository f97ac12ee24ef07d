/*
 * Keeps the last reading position as a bookmark trailer read and written by CRvfBookmark. Each
 * operation first maps the control path through LastPositionFile. Ordinary publications keep the
 * trailer in the control file itself, while a book gets a hashed file of its own, created empty on
 * its first save. The two record builders fill a CBookmark of type ArticlePosition.
 */
#include "core/views/article_last_position.h"

#include <cstdint>

#include "core/base/atomic_file.h"
#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/book/book.h"
#include "core/bookmarks/rvf_bookmark.h"
#include "core/settings/ravika_reg.h"

namespace rv {

using RVBookmark::BookmarkType;
using RVBookmark::CBookmark;
using RVBookmark::CRvfBookmark;

std::string LastPositionFile(const std::string& controlPath) {
  // A non-book path is its own trailer file. This is why the other functions skip their existence
  // checks when file equals controlPath.
  if (!IsBookPath(controlPath)) return controlPath;
  // FNV-1a of the book's key: one small file per book, whatever its path holds.
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : BookKeyPath(controlPath)) hash = (hash ^ c) * 1099511628211ull;
  // The hash is written as 16 zero-padded hex digits, so book file names all have the same length.
  return WithTrailingSlash(CRavikaReg().GetUserFolder()) + "Kirjat/" +
         Format("%016llx.lukukohta", static_cast<unsigned long long>(hash));
}

LastPositionStatus SaveLastPosition(const std::string& controlPath, const CBookmark& record) {
  const std::string file = LastPositionFile(controlPath);
  if (file != controlPath && !FileExists(file) &&
      (!CreateFolders(FolderOf(file)) || !WriteFileAtomically(file, std::string_view()))) {
    return LastPositionStatus::OpenFailed;
  }
  CRvfBookmark trailer;
  if (!trailer.Open(file, true)) return LastPositionStatus::OpenFailed;
  // A damaged trailer is replaced like any other: the record is what the user wants kept now.
  trailer.ReadTrailer();
  const bool written = trailer.WriteTrailer(record);
  trailer.Close();
  return written ? LastPositionStatus::Ok : LastPositionStatus::WriteFailed;
}

LastPositionStatus ReadLastPosition(const std::string& controlPath, CBookmark& record) {
  const std::string file = LastPositionFile(controlPath);
  if (file != controlPath && !FileExists(file)) return LastPositionStatus::NoTrailer;
  CRvfBookmark trailer;
  if (!trailer.Open(file, false)) return LastPositionStatus::OpenFailed;
  const bool read = trailer.ReadTrailer();
  // A successful read without a trailer at a positive offset counts as NoTrailer. record is copied
  // from the reader in every case.
  const bool found = read && trailer.TrailerOffset() > 0;
  record = trailer.GetBookmark();
  trailer.Close();
  return found ? LastPositionStatus::Ok : LastPositionStatus::NoTrailer;
}

LastPositionStatus RemoveLastPosition(const std::string& controlPath) {
  const std::string file = LastPositionFile(controlPath);
  if (file != controlPath && !FileExists(file)) return LastPositionStatus::NoTrailer;
  CRvfBookmark trailer;
  if (!trailer.Open(file, true)) return LastPositionStatus::OpenFailed;
  // A missing trailer is reported before anything is written, so a second removal gives NoTrailer.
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
  // The same as ArticlePositionBookmark, with a fixed record name.
  return ArticlePositionBookmark(u"Windows Ravika article", controlPath, articleNumber, start, end);
}

}  // namespace rv
