/*
 * Checks a control file by the same rules as the full load, without building anything. Open stats
 * the file, Check reads it whole into a reused buffer and closes it, and ScanBytes applies the
 * rules. ScanBytes reads the head through ReadControlHeader and walks the chunks after it to find
 * the publication title. Callers may stop after Open when size and time already answer their
 * question.
 */
#include "core/pubfile/control_scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <string_view>

#include "core/base/text_convert.h"
#include "core/pubfile/chunk_reader.h"
#include "core/pubfile/control_header.h"

namespace ph {
namespace {

std::string Text(std::string_view raw, bool eightBit) {
  return eightBit ? rv::Cp437ToUtf8(raw) : std::string(raw);
}

}  // namespace

bool CControlFileScanner::ScanBytes(const unsigned char* data, size_t size, bool dosMode,
                                    ControlFileFacts& out) {
  MemoryControlBytes bytes(data, size);
  ControlHeader header;
  if (!ReadControlHeader(bytes, dosMode, header)) return false;
  const bool eightBit = header.eightBit;
  size_t pos = static_cast<size_t>(header.chunksAt);

  bool anyMenu = false;
  bool mainMenu = false;
  std::string_view mainTitle;
  // `pos` may pass the end after a skip; fewer than 8 bytes left ends the chunks normally.
  while (pos <= size && size - pos >= 8) {
    const unsigned char* head = data + pos;
    const uint32_t length = ReadU32(head + 4);
    const size_t dataStart = pos + 8;
    // The next chunk starts after the body and, for an odd length, a pad byte; a length of 7 puts
    // it at dataStart + 8.
    const size_t next = dataStart + length + (length % 2);
    if (TagIs(head, "PVAL") || TagIs(head, "VALI")) {
      if (length > size - dataStart) return false;
      ChunkReader menu(data + dataStart, length);
      uint16_t rawCount;
      std::string_view title;
      if (!menu.U16(rawCount) || !menu.String(title)) return false;
      // The count is read as signed, so a value of 0x8000 or above gives no entries.
      const int count = static_cast<int16_t>(rawCount);
      for (int i = 0; i < count; ++i) {
        uint16_t flags;
        std::string_view entryTitle;
        if (!menu.U16(flags) || !menu.String(entryTitle)) return false;
        // Article entries carry 4 bytes more than other entries.
        if ((flags & kEntryArticle) != 0 && !menu.Skip(4)) return false;
        if (!menu.Skip(4)) return false;
      }
      // For an odd length the fields must end one byte short of it, and for an even length exactly
      // at it.
      if (menu.Offset() + (length % 2) != length) return false;
      // The first menu of key 0 is the main menu; a "VALI" key is its position, never 0.
      if (TagIs(head, "PVAL") && !mainMenu) {
        mainMenu = true;
        mainTitle = title;
      }
      anyMenu = true;
      pos = next;
    } else if (TagIs(head, "TPAK")) {
      // A file with a "TPAK" chunk is refused.
      return false;
    } else if (TagIs(head, "PAK2")) {
      // Only its presence in full decides; a table that does not parse still loads.
      if (length > size - dataStart) return false;
      pos = next;
    } else if (TagIs(head, "EXTS")) {
      // 40 bytes whatever the length field says, and the chunks go on right after them.
      if (size - dataStart < 40) return false;
      // "EXTS" ignores its length field.
      pos = dataStart + 40;
    } else if (TagIs(head, "TEXT") || TagIs(head, "TX00")) {
      // A text chunk ends the walk, so menus after it are not looked at.
      break;
    } else {
      pos = next;
    }
  }

  out.header = std::move(header.line);
  // With no menu the title is "VALNIMI", with a main menu its title, and otherwise the identity's
  // subtitle, which is already UTF-8.
  if (!anyMenu) {
    out.publicationTitle = "VALNIMI";
  } else if (mainMenu) {
    out.publicationTitle = Text(mainTitle, eightBit);
  } else {
    out.publicationTitle = header.identity.subtitle;
  }
  out.identity = std::move(header.identity);
  return true;
}

bool CControlFileScanner::Open(const std::string& path, ControlFileFacts& out) {
  Close();
  // Reset before opening, so a failed open reports size -1.
  out.size = -1;
  out.mtimeNs = 0;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat st;
  // Only regular files with a non-negative size are accepted.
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
    // The buffer only grows and is kept for the next file.
    if (buffer_.size() < size) buffer_.resize(size);
  } catch (const std::bad_alloc&) {
    Close();
    return false;
  }
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd_, buffer_.data() + got, size - got);
    // Interrupted reads are retried; end of file or an error stops with what was read, and a
    // shorter file is scanned short.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  Close();
  return ScanBytes(buffer_.data(), got, CVsaValReader::DefaultDosMode(), out);
}

}  // namespace ph
