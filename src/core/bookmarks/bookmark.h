// One bookmark: a fixed 4128-byte record with a common head and one block per kind of place.
// The record is kept as its little-endian bytes, so the bookmark file and the last-position
// trailer of a control file can be written and read byte for byte on any host.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace RVBookmark {

enum class BookmarkType : std::uint8_t {
  Empty = 0,             // cleared record; never stored
  TocItem = 1,           // an article chosen in a publication's table of contents
  ArticlePosition = 2,   // a character range inside an article
  DocumentPosition = 3,  // a character range inside a plain document
  LibraryItem = 4,       // an item of the library tree, found again by its text
};

class CBookmark {
 public:
  static constexpr std::size_t kRecordSize = 4128;
  static constexpr std::size_t kHeadSize = 514;
  // A text field holds 256 UTF-16 units including the terminating zero.
  static constexpr std::size_t kMaxTextLength = 255;

  using Bytes = std::array<unsigned char, kRecordSize>;

  CBookmark() { Clear(); }

  void Clear() { bytes_.fill(0); }

  void SetType(BookmarkType type) { bytes_[0] = static_cast<unsigned char>(type); }
  BookmarkType GetType() const { return static_cast<BookmarkType>(bytes_[0]); }
  bool IsValid() const { return bytes_[0] >= 1 && bytes_[0] <= 4; }

  // Texts longer than 255 units are cut, never in the middle of a surrogate pair; a text is
  // also cut at an embedded zero, since the field is zero-terminated.
  void SetName(std::u16string_view name);
  std::u16string GetName() const;

  // Every valid type has a search text; on a record without a valid type nothing is stored.
  bool SetSearchText(std::u16string_view text);
  std::u16string GetSearchText() const;

  // TocItem, ArticlePosition and DocumentPosition only.
  bool SetFilePath(std::u16string_view path);
  std::u16string GetFilePath() const;

  // The article number of TocItem and ArticlePosition, the library value of LibraryItem.
  bool SetArticleNumber(std::int32_t number);
  std::int32_t GetArticleNumber() const;

  // ArticlePosition and DocumentPosition only; other types give false (and 0, 0).
  bool SetSelection(std::int32_t start, std::int32_t end);
  bool GetSelection(std::int32_t& start, std::int32_t& end) const;

  // Appends the record as the bookmark file stores it: the head, then the block of its type.
  // False (and nothing appended) for a record without a valid type.
  bool WriteTo(std::string& out) const;
  // Reads the head, then the block of its type. False on a short read or an invalid type;
  // the block is not read for an invalid type.
  bool ReadFrom(std::FILE* file);

  // Size of the type's block in the bookmark file; 0 for an invalid type.
  static std::size_t BlockSize(BookmarkType type);

  // The whole in-memory record, all blocks included (the trailer stores it this way).
  const Bytes& RawBytes() const { return bytes_; }
  void SetRawBytes(const unsigned char* data) { std::copy(data, data + kRecordSize, bytes_.begin()); }

 private:
  std::u16string ReadText(std::size_t offset) const;
  void WriteText(std::size_t offset, std::u16string_view text);
  std::int32_t ReadInt(std::size_t offset) const;
  void WriteInt(std::size_t offset, std::int32_t value);

  Bytes bytes_;
};

}  // namespace RVBookmark
