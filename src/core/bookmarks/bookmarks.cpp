/*
 * Keeps the bookmark list in memory and moves it to and from the bookmark file. Load reads through
 * ReadBookmarkFile and filters records, Save rewrites the header and records through an atomic
 * writer, and Add, RemoveAt and the cursor methods change or walk the list. Errors go through
 * Show, which keeps the text as the last error and passes it to the message sink when one is set.
 * path_, set by Load or SetFilePath, is where Save writes, and cursor_ is kept in step with
 * removals.
 */
#include "core/bookmarks/bookmarks.h"

#include "core/log/log.h"
#include "core/base/atomic_file.h"
#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "core/base/text_convert.h"
#include "core/bookmarks/bookmark_file.h"

namespace RVBookmark {
namespace {

// Header bytes for a log line: printable ASCII as is, anything else as \xNN.
std::string Printable(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    // For example, the bytes "RV" followed by 0x01 give RV\x01.
    if (c >= 0x20 && c < 0x7F)
      out.push_back(static_cast<char>(c));
    else
      out += rv::Format("\\x%02X", c);
  }
  return out;
}

bool NamesMissingFile(const CBookmark& record) {
  const BookmarkType type = record.GetType();
  // DocumentPosition also holds a file path but is not checked here, so it is not dropped for a
  // missing file.
  if (type != BookmarkType::TocItem && type != BookmarkType::ArticlePosition) return false;
  return !rv::FileExists(rv::Utf16ToUtf8(record.GetFilePath()));
}

}  // namespace

void CBookmarks::Show(const std::string& text) {
  lastError_ = text;
  if (messages_) messages_->ShowMessage(text);
}

int CBookmarks::IndexOf(std::u16string_view name) const {
  // A linear scan with case-insensitive comparison: the first match wins, and -1 means no match.
  for (std::size_t i = 0; i < list_.size(); ++i)
    if (rv::EqualsNoCase(list_[i].GetName(), name)) return static_cast<int>(i);
  return -1;
}

bool CBookmarks::Load(const std::string& path, int /*maxCount*/) {
  // Clear also resets the cursor. path_ is set before any failure, so a later Save still targets
  // this file.
  Clear();
  path_ = path;

  // A missing file is first created empty, so a first run reads an empty list instead of failing.
  if (!rv::FileExists(path) && !CreateBMFile(path)) {
    Show("Tyhjän kirjanmerkkitiedoston luominen ei onnistu.");
    return false;
  }

  BookmarkFileContents contents = ReadBookmarkFile(path);
  if (contents.status == BookmarkFileContents::Status::OpenFailed) {
    Show("Bookmarks:Load, bmkFile  open failed!");
    return false;
  }
  if (contents.status == BookmarkFileContents::Status::BadHeader) {
    // A short header may still carry the right magic, so only a wrong magic is logged, with its
    // bytes made printable.
    const std::string magic = contents.header.substr(0, 4);
    if (magic != kBookmarkMagic)
      rv::LogLine("Bmk otsikkotiedot ei täsmää: %s -> %s", Printable(magic).c_str(),
                  kBookmarkMagic);
    Show("Bookmarks:Load, reading header failed!");
    return false;
  }

  // Records naming a missing control file are logged and skipped, and the next Save writes the
  // file without them.
  for (const CBookmark& record : contents.records) {
    if (NamesMissingFile(record)) {
      rv::LogLine("BMK:Load, Bookmark referencing file %s removed",
                  rv::Utf16ToUtf8(record.GetFilePath()).c_str());
      continue;
    }
    list_.push_back(record);
  }

  // The records read before the damaged one are already in the list when false is returned.
  if (contents.status == BookmarkFileContents::Status::BadRecord) {
    Show(rv::Format("Bookmarks:Load, reading bookmark %d failed!", contents.failedRecord));
    return false;
  }
  return true;
}

bool CBookmarks::Save() {
  if (path_.empty()) {
    rv::LogLine("bmks:Save, bmkfilename is empty.");
    Show("Kirjanmerkkitiedostolle ei ole määritelty nimeä.!");
    return false;
  }
  // An empty list is written as the bare header with a zero count.
  if (list_.empty()) return CreateBMFile(path_);

  rv::AtomicFileWriter writer(path_);
  if (!writer.Open()) {
    Show("Bookmarks:Write, ReWriting the bookmarks file failed");
    rv::LogLine("Kirjanmerkkitiedoston avaus kirjoittamista varten epäonnistui: %s",
                path_.c_str());
    rv::LogLine("%s", writer.LastError().c_str());
    return false;
  }
  if (!writer.Write(BookmarkFileHeader(Count()))) {
    rv::LogLine("Bookmarks:Write, unable to write the file header!");
    rv::LogLine("%s", writer.LastError().c_str());
    Show("Kirjanmerkin otsikkotietojen kirjoitus ei onnistunut.");
    return false;
  }
  std::string records;
  // The records are gathered into one buffer, so the file is filled by two Write calls before
  // Commit.
  for (const CBookmark& record : list_) record.WriteTo(records);
  if (!writer.Write(records) || !writer.Commit()) {
    rv::LogLine("Bookmark:Write, Wrong amount of data!");
    rv::LogLine("%s", writer.LastError().c_str());
    Show("Kirjanmerkin tallennus ei onnistu!");
    return false;
  }
  return true;
}

bool CBookmarks::CreateBMFile(const std::string& path) {
  std::string error;
  // Only lastError_ is set here, and callers such as Load show their own message.
  if (!rv::WriteFileAtomically(path, BookmarkFileHeader(0), &error)) {
    rv::LogLine("Bookmarks:CreateBMFile, %s creation failed!", path.c_str());
    rv::LogLine("%s", error.c_str());
    lastError_ = error;
    return false;
  }
  return true;
}

bool CBookmarks::Add(const CBookmark& record) {
  if (!record.IsValid()) {
    Show("Bookmarks:Add, invalid bmk!");
    return false;
  }
  const int existing = IndexOf(record.GetName());
  // Replacing an existing name is allowed even at 255 bookmarks, since the count does not grow.
  if (existing < 0 && Count() >= kMaxBookmarks) {
    rv::LogLine("Bookmarks:Add, the bookmark file is full (%d bookmarks).", kMaxBookmarks);
    Show(rv::Format("Kirjanmerkkejä voi olla enintään %d. Poista jokin kirjanmerkki ensin.",
                    kMaxBookmarks));
    return false;
  }
  // The old record is removed and the new one appended, so a replaced bookmark moves to the end of
  // the list.
  if (existing >= 0) list_.erase(list_.begin() + existing);
  list_.push_back(record);
  return true;
}

bool CBookmarks::RemoveAt(int index) {
  if (!IsIndexValid(index)) return false;
  list_.erase(list_.begin() + index);
  // Keeps Next on the same upcoming bookmark. With cursor 3, removing index 1 leaves cursor 2,
  // which now holds that bookmark. Removing the bookmark under the cursor leaves the cursor on the
  // one after it.
  if (cursor_ > static_cast<std::size_t>(index)) --cursor_;
  return true;
}

bool CBookmarks::RemoveByName(std::u16string_view name) {
  const int index = IndexOf(name);
  return index >= 0 && RemoveAt(index);
}

bool CBookmarks::Exists(std::u16string_view name) const { return IndexOf(name) >= 0; }

CBookmark CBookmarks::GetAt(int index) const {
  return IsIndexValid(index) ? list_[static_cast<std::size_t>(index)] : CBookmark();
}

void CBookmarks::Clear() {
  list_.clear();
  cursor_ = 0;
}

bool CBookmarks::Next(CBookmark& out) {
  // Once the cursor passes the end, Next keeps returning false until Rewind is called.
  if (cursor_ >= list_.size()) return false;
  out = list_[cursor_++];
  return true;
}

}  // namespace RVBookmark
