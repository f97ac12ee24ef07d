/*
 * Reads and writes one bookmark record kept in bytes_: a head followed by a block whose offset and
 * size depend on the record's type. Small switch tables map a BookmarkType to its block and to its
 * text and integer fields. A field that a type lacks maps to kNoField, which getters report as
 * empty or 0 and setters as false. Text fields hold little-endian UTF-16 in 512 bytes, ending at
 * the first NUL or at the field's end. Integers are little-endian 32-bit values. WriteTo and
 * ReadFrom move only the head and the type's own block.
 */
#include "core/bookmarks/bookmark.h"

namespace RVBookmark {
namespace {

// Field offsets inside the 4128-byte record.
constexpr std::size_t kName = 2;
// 512 bytes hold 256 UTF-16 units; ReadText stops at the field's end even without a NUL.
constexpr std::size_t kTextFieldBytes = 512;

// The blocks lie end to end: 516 + 1032 = 1548, 1548 + 516 = 2064, 2064 + 1036 = 3100 and 3100 +
// 1028 = 4128, the end of the record.
constexpr std::size_t kDocBlock = 516;
constexpr std::size_t kDocSearch = 516;
constexpr std::size_t kDocPath = 1028;
constexpr std::size_t kDocSelStart = 1540;
constexpr std::size_t kDocSelEnd = 1544;

constexpr std::size_t kLibBlock = 1548;
constexpr std::size_t kLibSearch = 1548;
constexpr std::size_t kLibValue = 2060;

constexpr std::size_t kArtBlock = 2064;
constexpr std::size_t kArtSearch = 2064;
constexpr std::size_t kArtPath = 2576;
constexpr std::size_t kArtNumber = 3088;
constexpr std::size_t kArtSelStart = 3092;
constexpr std::size_t kArtSelEnd = 3096;

constexpr std::size_t kTocBlock = 3100;
constexpr std::size_t kTocPath = 3100;
constexpr std::size_t kTocSearch = 3612;
constexpr std::size_t kTocNumber = 4124;

// No table gives 0 for a real field, so 0 marks a field that the type lacks.
constexpr std::size_t kNoField = 0;

std::size_t BlockOffset(BookmarkType type) {
  switch (type) {
    case BookmarkType::TocItem: return kTocBlock;
    case BookmarkType::ArticlePosition: return kArtBlock;
    case BookmarkType::DocumentPosition: return kDocBlock;
    case BookmarkType::LibraryItem: return kLibBlock;
    default: return kNoField;
  }
}

std::size_t SearchTextField(BookmarkType type) {
  switch (type) {
    case BookmarkType::TocItem: return kTocSearch;
    case BookmarkType::ArticlePosition: return kArtSearch;
    case BookmarkType::DocumentPosition: return kDocSearch;
    case BookmarkType::LibraryItem: return kLibSearch;
    default: return kNoField;
  }
}

std::size_t FilePathField(BookmarkType type) {
  switch (type) {
    case BookmarkType::TocItem: return kTocPath;
    case BookmarkType::ArticlePosition: return kArtPath;
    case BookmarkType::DocumentPosition: return kDocPath;
    default: return kNoField;
  }
}

std::size_t ArticleNumberField(BookmarkType type) {
  switch (type) {
    case BookmarkType::TocItem: return kTocNumber;
    case BookmarkType::ArticlePosition: return kArtNumber;
    // For a library item the integer at kLibValue is what the article number getter and setter
    // use.
    case BookmarkType::LibraryItem: return kLibValue;
    default: return kNoField;
  }
}

bool SelectionFields(BookmarkType type, std::size_t& start, std::size_t& end) {
  switch (type) {
    case BookmarkType::ArticlePosition: start = kArtSelStart; end = kArtSelEnd; return true;
    case BookmarkType::DocumentPosition: start = kDocSelStart; end = kDocSelEnd; return true;
    default: return false;
  }
}

// Used to avoid cutting a surrogate pair in half when text is shortened.
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

std::size_t CBookmark::BlockSize(BookmarkType type) {
  switch (type) {
    case BookmarkType::TocItem: return 1028;
    case BookmarkType::ArticlePosition: return 1036;
    case BookmarkType::DocumentPosition: return 1032;
    case BookmarkType::LibraryItem: return 516;
    default: return 0;
  }
}

std::u16string CBookmark::ReadText(std::size_t offset) const {
  std::u16string text;
  for (std::size_t i = 0; i < kTextFieldBytes; i += 2) {
    // The low byte comes first.
    const char16_t c = static_cast<char16_t>(bytes_[offset + i] | (bytes_[offset + i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

void CBookmark::WriteText(std::size_t offset, std::u16string_view text) {
  // Text after an embedded NUL is dropped, because ReadText would stop there anyway.
  text = text.substr(0, text.find(u'\0'));
  if (text.size() > kMaxTextLength) {
    std::size_t cut = kMaxTextLength;
    // If the last kept unit is a high surrogate, the text is cut one unit shorter so no lone half
    // of a pair is stored.
    if (IsHighSurrogate(text[cut - 1])) --cut;
    text = text.substr(0, cut);
  }
  // Zero-filling the whole field clears the old text and gives shorter text its terminator.
  std::fill(bytes_.begin() + offset, bytes_.begin() + offset + kTextFieldBytes, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    bytes_[offset + 2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
    bytes_[offset + 2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
  }
}

std::int32_t CBookmark::ReadInt(std::size_t offset) const {
  const std::uint32_t v = static_cast<std::uint32_t>(bytes_[offset]) |
                          static_cast<std::uint32_t>(bytes_[offset + 1]) << 8 |
                          static_cast<std::uint32_t>(bytes_[offset + 2]) << 16 |
                          static_cast<std::uint32_t>(bytes_[offset + 3]) << 24;
  // The value is built unsigned and then cast, so values such as -1 are read back from their four
  // bytes.
  return static_cast<std::int32_t>(v);
}

void CBookmark::WriteInt(std::size_t offset, std::int32_t value) {
  const std::uint32_t v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<unsigned char>(v >> (8 * i));
}

void CBookmark::SetName(std::u16string_view name) { WriteText(kName, name); }

std::u16string CBookmark::GetName() const { return ReadText(kName); }

bool CBookmark::SetSearchText(std::u16string_view text) {
  const std::size_t field = SearchTextField(GetType());
  if (field == kNoField) return false;
  WriteText(field, text);
  return true;
}

std::u16string CBookmark::GetSearchText() const {
  const std::size_t field = SearchTextField(GetType());
  return field == kNoField ? std::u16string() : ReadText(field);
}

bool CBookmark::SetFilePath(std::u16string_view path) {
  const std::size_t field = FilePathField(GetType());
  if (field == kNoField) return false;
  WriteText(field, path);
  return true;
}

std::u16string CBookmark::GetFilePath() const {
  const std::size_t field = FilePathField(GetType());
  return field == kNoField ? std::u16string() : ReadText(field);
}

bool CBookmark::SetArticleNumber(std::int32_t number) {
  const std::size_t field = ArticleNumberField(GetType());
  if (field == kNoField) return false;
  WriteInt(field, number);
  return true;
}

std::int32_t CBookmark::GetArticleNumber() const {
  const std::size_t field = ArticleNumberField(GetType());
  return field == kNoField ? 0 : ReadInt(field);
}

bool CBookmark::SetSelection(std::int32_t start, std::int32_t end) {
  std::size_t startField, endField;
  if (!SelectionFields(GetType(), startField, endField)) return false;
  WriteInt(startField, start);
  WriteInt(endField, end);
  return true;
}

bool CBookmark::GetSelection(std::int32_t& start, std::int32_t& end) const {
  std::size_t startField, endField;
  if (!SelectionFields(GetType(), startField, endField)) {
    start = end = 0;
    return false;
  }
  start = ReadInt(startField);
  end = ReadInt(endField);
  return true;
}

bool CBookmark::WriteTo(std::string& out) const {
  if (!IsValid()) return false;
  const char* raw = reinterpret_cast<const char*>(bytes_.data());
  out.append(raw, kHeadSize);
  // Only the head and this type's block are written; the other types' blocks are left out.
  out.append(raw + BlockOffset(GetType()), BlockSize(GetType()));
  return true;
}

bool CBookmark::ReadFrom(std::FILE* file) {
  Clear();
  // The head is read first because its type decides which block follows and how many bytes it has.
  if (std::fread(bytes_.data(), 1, kHeadSize, file) != kHeadSize) return false;
  if (!IsValid()) return false;
  const std::size_t size = BlockSize(GetType());
  // The block is read into its own offset in bytes_, the same offset that the field tables use.
  return std::fread(bytes_.data() + BlockOffset(GetType()), 1, size, file) == size;
}

}  // namespace RVBookmark
