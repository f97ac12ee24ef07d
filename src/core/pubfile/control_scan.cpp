#include "core/pubfile/control_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <string_view>

#include "core/base/text_convert.h"

namespace ph {
namespace {

constexpr size_t kMaxHeaderBytes = 255;
constexpr char kUtf8Marker[] = "Unicode utf-8 urvf";
constexpr char kSectionMarker[] = "urvf=";

inline uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
bool TagIs(const unsigned char* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// Fields of one chunk body; any read past the body fails. Strings are views into the buffer.
class Body {
 public:
  Body(const unsigned char* p, size_t size) : p_(p), size_(size) {}
  size_t Offset() const { return at_; }
  bool Skip(size_t n) {
    if (size_ - at_ < n) return false;
    at_ += n;
    return true;
  }
  bool U8(uint8_t& v) {
    if (size_ - at_ < 1) return false;
    v = p_[at_++];
    return true;
  }
  bool U16(uint16_t& v) {
    if (size_ - at_ < 2) return false;
    v = ph::U16(p_ + at_);
    at_ += 2;
    return true;
  }
  // Counted string: count byte, the bytes, a pad byte when the count is even; cut at a 0.
  bool String(std::string_view& s) {
    uint8_t n;
    if (!U8(n)) return false;
    const size_t total = n + ((n % 2 == 0) ? 1u : 0u);
    if (size_ - at_ < total) return false;
    s = std::string_view(reinterpret_cast<const char*>(p_ + at_), n);
    at_ += total;
    s = s.substr(0, s.find('\0'));
    return true;
  }

 private:
  const unsigned char* p_;
  size_t size_;
  size_t at_ = 0;
};

// The line from `from` up to and including its first 0x1A, kept to 255 bytes; the position
// after it goes to `next`. False at the end of the bytes.
bool HeaderLine(const unsigned char* data, size_t size, size_t from, std::string_view& line,
                size_t& next) {
  if (from >= size) return false;
  const void* end = std::memchr(data + from, 0x1A, size - from);
  if (!end) return false;
  next = static_cast<size_t>(static_cast<const unsigned char*>(end) - data) + 1;
  line = std::string_view(reinterpret_cast<const char*>(data + from),
                          std::min(next - from, kMaxHeaderBytes));
  return true;
}

// atol on the text after "urvf=": optional blanks and sign, then decimal digits.
int64_t ParseOffset(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i++] - '0');
    if (value > (int64_t{1} << 40)) break;
  }
  return negative ? -value : value;
}

std::string Text(std::string_view raw, bool eightBit) {
  return eightBit ? rv::Cp437ToUtf8(raw) : std::string(raw);
}

}  // namespace

bool CControlFileScanner::ScanBytes(const unsigned char* data, size_t size, bool dosMode,
                                    ControlFileFacts& out) {
  std::string_view line;
  size_t pos = 0;
  if (!HeaderLine(data, size, 0, line, pos)) return false;
  bool eightBit = false;
  int64_t sectionOffset = 0;
  if (line.substr(0, sizeof kUtf8Marker - 1) == kUtf8Marker) {
    eightBit = false;
  } else if (const size_t at = line.find(kSectionMarker); at != std::string_view::npos && !dosMode) {
    sectionOffset = ParseOffset(line.substr(at + sizeof kSectionMarker - 1));
    if (sectionOffset < 0 || !HeaderLine(data, size, static_cast<size_t>(sectionOffset), line, pos))
      return false;
  } else {
    eightBit = true;
  }

  // "ALKU": its fields fill the chunk exactly; the next chunk follows its last byte.
  if (size - pos < 8 || !TagIs(data + pos, "ALKU")) return false;
  const uint32_t alkuLength = U32(data + pos + 4);
  pos += 8;
  if (alkuLength > size - pos) return false;
  Body alku(data + pos, alkuLength);
  PublicationIdentity id;
  std::string_view name, subtitle;
  if (!alku.U16(id.kind) || !alku.String(name) || !alku.String(subtitle) ||
      !alku.U16(id.category) || !alku.U16(id.year) || !alku.U8(id.month) || !alku.U8(id.day) ||
      !alku.U16(id.dataFileCount) || alku.Offset() != alkuLength) {
    return false;
  }
  pos += alkuLength;

  bool anyMenu = false;
  bool mainMenu = false;
  std::string_view mainTitle;
  // `pos` may pass the end after a skip; fewer than 8 bytes left ends the chunks normally.
  while (pos <= size && size - pos >= 8) {
    const unsigned char* head = data + pos;
    const uint32_t length = U32(head + 4);
    const size_t dataStart = pos + 8;
    const size_t next = dataStart + length + (length % 2);
    if (TagIs(head, "PVAL") || TagIs(head, "VALI")) {
      if (length > size - dataStart) return false;
      Body menu(data + dataStart, length);
      uint16_t rawCount;
      std::string_view title;
      if (!menu.U16(rawCount) || !menu.String(title)) return false;
      const int count = static_cast<int16_t>(rawCount);
      for (int i = 0; i < count; ++i) {
        uint16_t flags;
        std::string_view entryTitle;
        if (!menu.U16(flags) || !menu.String(entryTitle)) return false;
        if ((flags & kEntryArticle) != 0 && !menu.Skip(4)) return false;
        if (!menu.Skip(4)) return false;
      }
      if (menu.Offset() + (length % 2) != length) return false;
      // The first menu of key 0 is the main menu; a "VALI" key is its position, never 0.
      if (TagIs(head, "PVAL") && !mainMenu) {
        mainMenu = true;
        mainTitle = title;
      }
      anyMenu = true;
      pos = next;
    } else if (TagIs(head, "TPAK")) {
      return false;
    } else if (TagIs(head, "PAK2")) {
      // Only its presence in full decides; a table that does not parse still loads.
      if (length > size - dataStart) return false;
      pos = next;
    } else if (TagIs(head, "EXTS")) {
      // 40 bytes whatever the length field says, and the chunks go on right after them.
      if (size - dataStart < 40) return false;
      pos = dataStart + 40;
    } else if (TagIs(head, "TEXT") || TagIs(head, "TX00")) {
      break;
    } else {
      pos = next;
    }
  }

  out.header.assign(line);
  id.name = Text(name, eightBit);
  id.subtitle = Text(subtitle, eightBit);
  if (!anyMenu) {
    out.publicationTitle = "VALNIMI";
  } else if (mainMenu) {
    out.publicationTitle = Text(mainTitle, eightBit);
  } else {
    out.publicationTitle = id.subtitle;
  }
  out.identity = std::move(id);
  return true;
}

bool CControlFileScanner::Open(const std::string& path, ControlFileFacts& out) {
  Close();
  out.size = -1;
  out.mtimeNs = 0;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    Close();
    return false;
  }
  out.size = static_cast<int64_t>(st.st_size);
  out.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

void CControlFileScanner::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool CControlFileScanner::Check(ControlFileFacts& out) {
  if (fd_ < 0 || out.size < 0) return false;
  const size_t size = static_cast<size_t>(out.size);
  try {
    if (buffer_.size() < size) buffer_.resize(size);
  } catch (const std::bad_alloc&) {
    Close();
    return false;
  }
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd_, buffer_.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  Close();
  return ScanBytes(buffer_.data(), got, CVsaValReader::DefaultDosMode(), out);
}

}  // namespace ph
