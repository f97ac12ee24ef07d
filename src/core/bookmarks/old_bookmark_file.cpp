/*
 * Converts a bookmark file of the earlier layout to the current one. Each old record is a 257-byte
 * head (a type byte and an 8-bit name) followed by a type-sized block of 256-byte texts and
 * little-endian integers. OldBlock walks a block field by field, Convert fills a current CBookmark
 * from it, and ConvertOldBookmarkFile collects the records in a CBookmarks store and saves that to
 * the new path.
 */
#include "core/bookmarks/old_bookmark_file.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/bookmarks/bookmark_file.h"
#include "core/bookmarks/bookmarks.h"

namespace RVBookmark {
namespace {

constexpr std::size_t kOldHeadSize = 257;
constexpr std::size_t kOldText = 256;

// Each size adds up the block's fields: TocItem is 256+256+4, ArticlePosition 256+256+3×4,
// DocumentPosition 256+256+2×4, and LibraryItem 256+4.
std::size_t OldBlockSize(BookmarkType type) {
  switch (type) {
    case BookmarkType::TocItem: return 516;
    case BookmarkType::ArticlePosition: return 524;
    case BookmarkType::DocumentPosition: return 520;
    case BookmarkType::LibraryItem: return 260;
    default: return 0;
  }
}

// Reads the old layout's 8-bit fields in order from one block.
class OldBlock {
 public:
  explicit OldBlock(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

  // A text ends at its first zero byte or after 256 bytes, but the position always moves a full
  // 256 bytes. The bytes are converted from the ANSI code page to UTF-8 and then to UTF-16.
  std::u16string Text() {
    const char* start = reinterpret_cast<const char*>(bytes_.data() + pos_);
    const std::size_t length = strnlen(start, kOldText);
    pos_ += kOldText;
    return rv::Utf8ToUtf16(rv::AnsiToUtf8(std::string_view(start, length)));
  }

  std::int32_t Int() {
    const std::uint32_t v = static_cast<std::uint32_t>(bytes_[pos_]) |
                            static_cast<std::uint32_t>(bytes_[pos_ + 1]) << 8 |
                            static_cast<std::uint32_t>(bytes_[pos_ + 2]) << 16 |
                            static_cast<std::uint32_t>(bytes_[pos_ + 3]) << 24;
    pos_ += 4;
    return static_cast<std::int32_t>(v);
  }

 private:
  const std::vector<unsigned char>& bytes_;
  std::size_t pos_ = 0;
};

// One record of the old layout into a cleared current record.
CBookmark Convert(BookmarkType type, std::u16string name, OldBlock block) {
  CBookmark record;
  record.SetType(type);
  record.SetName(name);
  switch (type) {
    case BookmarkType::TocItem: {
      // TocItem stores the path before the search text, while ArticlePosition and DocumentPosition
      // store them the other way round.
      record.SetFilePath(block.Text());
      record.SetSearchText(block.Text());
      record.SetArticleNumber(block.Int());
      break;
    }
    case BookmarkType::ArticlePosition: {
      record.SetSearchText(block.Text());
      record.SetFilePath(block.Text());
      record.SetArticleNumber(block.Int());
      // start is read into a variable first because the evaluation order of function arguments is
      // unspecified, and the two reads must stay in file order.
      const std::int32_t start = block.Int();
      record.SetSelection(start, block.Int());
      break;
    }
    case BookmarkType::DocumentPosition: {
      record.SetSearchText(block.Text());
      record.SetFilePath(block.Text());
      const std::int32_t start = block.Int();
      record.SetSelection(start, block.Int());
      break;
    }
    // Only LibraryItem reaches here, since the caller admits types 1 to 4 only.
    default: {
      record.SetSearchText(block.Text());
      record.SetArticleNumber(block.Int());
      break;
    }
  }
  return record;
}

}  // namespace

bool ConvertOldBookmarkFile(const std::string& oldPath, const std::string& newPath) {
  std::FILE* file = std::fopen(oldPath.c_str(), "rb");
  if (!file) return false;
  std::setvbuf(file, nullptr, _IOFBF, 4096);

  // The store has no message sink, so any Add or Save error is only kept as its last error text.
  CBookmarks store;
  bool ok = false;
  unsigned char header[kBookmarkHeaderSize];
  // The old layout uses the same magic as the current one. A zero count is refused, so an empty
  // old file writes nothing.
  if (std::fread(header, 1, sizeof header, file) == sizeof header &&
      std::memcmp(header, kBookmarkMagic, 4) == 0 && header[4] > 0) {
    ok = true;
    for (int i = 0; i < header[4] && ok; ++i) {
      unsigned char head[kOldHeadSize];
      // A short head or a type outside 1 to 4 stops the conversion, and then nothing is written.
      if (std::fread(head, 1, sizeof head, file) != sizeof head || head[0] < 1 || head[0] > 4) {
        ok = false;
        break;
      }
      const BookmarkType type = static_cast<BookmarkType>(head[0]);
      std::vector<unsigned char> block(OldBlockSize(type));
      if (std::fread(block.data(), 1, block.size(), file) != block.size()) {
        ok = false;
        break;
      }
      const char* name = reinterpret_cast<const char*>(head + 1);
      const CBookmark record = Convert(
          type, rv::Utf8ToUtf16(rv::AnsiToUtf8(std::string_view(name, strnlen(name, kOldText)))),
          OldBlock(block));
      const bool needsFile =
          type == BookmarkType::TocItem || type == BookmarkType::ArticlePosition;
      // Add replaces an earlier bookmark of the same name, ignoring case.
      if (!needsFile || rv::FileExists(rv::Utf16ToUtf8(record.GetFilePath()))) store.Add(record);
    }
  }
  std::fclose(file);
  if (!ok) return false;

  store.SetFilePath(newPath);
  // When every record was left out, Save writes an empty bookmark file.
  return store.Save();
}

}  // namespace RVBookmark
