// Inspecting the stored reading places: a bookmark file, the last-position trailer of a control
// file and the recent-files list. Nothing here changes a file.
#include <cstdio>
#include <ctime>
#include <string>

#include "cli/cli_command.h"
#include "core/bookmarks/recent_files.h"
#include "core/base/format.h"
#include "core/base/text_convert.h"
#include "core/bookmarks/bookmark_file.h"
#include "core/bookmarks/rvf_bookmark.h"

namespace rv::cli {
namespace {

using RVBookmark::BookmarkType;
using RVBookmark::CBookmark;

// Any value outside the four named types prints as "invalid".
const char* TypeName(BookmarkType type) {
  switch (type) {
    case BookmarkType::TocItem: return "TocItem";
    case BookmarkType::ArticlePosition: return "ArticlePosition";
    case BookmarkType::DocumentPosition: return "DocumentPosition";
    case BookmarkType::LibraryItem: return "LibraryItem";
    default: return "invalid";
  }
}

// The type and name print for every bookmark; the remaining fields only for a valid one.
void PrintBookmark(const CBookmark& b) {
  std::printf("  type: %s (%d)\n", TypeName(b.GetType()), static_cast<int>(b.GetType()));
  std::printf("  name: %s\n", Utf16ToUtf8(b.GetName()).c_str());
  if (!b.IsValid()) return;
  // A library item has no file path to print.
  if (b.GetType() != BookmarkType::LibraryItem)
    std::printf("  path: %s\n", Utf16ToUtf8(b.GetFilePath()).c_str());
  std::printf("  search text: %s\n", Utf16ToUtf8(b.GetSearchText()).c_str());
  // The article number field is shown as the library value for a library item, left out for a
  // document position and shown as the article for the others.
  if (b.GetType() == BookmarkType::LibraryItem)
    std::printf("  library value: %d\n", b.GetArticleNumber());
  else if (b.GetType() != BookmarkType::DocumentPosition)
    std::printf("  article: %d\n", b.GetArticleNumber());
  std::int32_t start, end;
  // The selection prints only when GetSelection reports one.
  if (b.GetSelection(start, end)) std::printf("  selection: %d-%d\n", start, end);
}

// An open or header failure ends before anything is printed; a bad record still lists the records
// read before it, then fails naming failedRecord.
int ListBookmarks(const Args& args) {
  if (args.size() != 1) return Fail("usage: bookmarks FILE");
  const auto contents = RVBookmark::ReadBookmarkFile(args[0]);
  using Status = RVBookmark::BookmarkFileContents::Status;
  if (contents.status == Status::OpenFailed) return Fail("cannot open " + args[0]);
  if (contents.status == Status::BadHeader) return Fail(args[0] + " is not a bookmark file");
  // The count comes from contents.count, which is not checked against how many records are listed
  // below.
  std::printf("%s: %d bookmarks\n", args[0].c_str(), contents.count);
  int number = 0;
  for (const CBookmark& b : contents.records) {
    std::printf("%d.\n", ++number);
    PrintBookmark(b);
  }
  if (contents.status == Status::BadRecord)
    return Fail(Format("bookmark %d cannot be read", contents.failedRecord));
  return 0;
}

int ShowLastPosition(const Args& args) {
  if (args.size() != 1) return Fail("usage: lastpos FILE.rvf");
  RVBookmark::CRvfBookmark trailer;
  // LastError is appended to "cannot open ", so the message carries the reason the trailer could
  // not be read.
  if (!trailer.Open(args[0], false)) return Fail("cannot open " + trailer.LastError());
  // A zero offset with no valid bookmark means the file has no trailer, which is not an error, so
  // the status stays 0.
  if (trailer.TrailerOffset() == 0 && !trailer.IsValid()) {
    std::printf("%s: no last reading position\n", args[0].c_str());
    return 0;
  }
  std::printf("%s: last reading position at offset %lld\n", args[0].c_str(),
              static_cast<long long>(trailer.TrailerOffset()));
  PrintBookmark(trailer.GetBookmark());
  return 0;
}

// A file time (100-ns units since 1601) as UTC date and time.
std::string FileTimeText(std::uint64_t fileTime) {
  // Zero means no time was stored. Otherwise the value is divided by 10,000,000 into seconds, then
  // the seconds between that start and the Unix epoch are subtracted; e.g. 116444736000000000
  // gives 0 seconds, the epoch itself.
  if (fileTime == 0) return "none";
  const std::time_t seconds =
      static_cast<std::time_t>(fileTime / 10000000ULL) - static_cast<std::time_t>(11644473600LL);
  std::tm tm{};
  // A time gmtime_r cannot convert prints as "?" instead of failing the listing.
  if (!gmtime_r(&seconds, &tm)) return "?";
  return Format("%04d-%02d-%02d %02d:%02d:%02d UTC", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
}

int ListRecent(const Args& args) {
  if (args.size() != 1) return Fail("usage: recent FILE");
  CRecentFileList list;
  // One message covers both a file that cannot be opened and one that cannot be parsed.
  if (!list.Load(args[0])) return Fail(args[0] + " is not a readable recent-files file");
  std::printf("%s: %zu entries\n", args[0].c_str(), list.Count());
  // Entries are numbered from 1 in the order the list holds them.
  for (std::size_t i = 0; i < list.Count(); ++i) {
    const RecentFileEntry& e = list.At(i);
    std::printf("%zu. %s\n  title: %s\n  size: %u, time: %s\n  place item: %d, position: %d\n",
                i + 1, e.path.c_str(), e.title.c_str(), e.size, FileTimeText(e.lastWriteTime).c_str(),
                e.placeItem, e.placePosition);
  }
  return 0;
}

// Each Registrar registers its command at static initialisation. The usage strings are padded so
// that the descriptions start in the same column in --help.
const Registrar kBookmarks({"bookmarks", "bookmarks FILE       list the records of a bookmark file",
                            ListBookmarks});
const Registrar kLastPos({"lastpos", "lastpos FILE.rvf     show a control file's last reading position",
                          ShowLastPosition});
const Registrar kRecent({"recent", "recent FILE          list a recent-files file (RavikaMRU.dat)",
                         ListRecent});

}  // namespace
}  // namespace rv::cli
