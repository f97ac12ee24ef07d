/*
 * Reads the start of a control file through ControlBytes, from memory or from an open file. It
 * reads the header line up to its 0x1A and the "ALKU" chunk that must follow it. A line starting
 * with the UTF-8 marker is kept as is. A line holding "urvf=" without the -dos switch points to a
 * second section, whose own header line is then read. Any other line marks code page 437 texts.
 */
#include "core/pubfile/control_header.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/base/text_convert.h"
#include "core/pubfile/chunk_reader.h"

namespace ph {
namespace {

constexpr size_t kMaxHeaderBytes = 255;
constexpr char kUtf8Marker[] = "Unicode utf-8 urvf";
constexpr char kSectionMarker[] = "urvf=";

// The line from `from` up to and including its first 0x1A, kept to 255 bytes; the position
// after it goes to `next`. False when no 0x1A follows.
bool ReadHeaderLine(ControlBytes& bytes, int64_t from, std::string& line, int64_t& next) {
  line.clear();
  if (from < 0) return false;
  unsigned char block[4096];
  // Reads 4096-byte blocks until a 0x1A. Bytes past 255 are dropped but still passed over, so
  // `next` lands just after the 0x1A. For a 0x1A at byte 300, 301 bytes are taken, 255 kept and
  // next = from + 301.
  for (int64_t at = from;;) {
    const size_t got = bytes.ReadAt(at, block, sizeof block);
    // Data ending without a 0x1A fails.
    if (got == 0) return false;
    const void* end = std::memchr(block, 0x1A, got);
    const size_t take = end ? static_cast<size_t>(static_cast<const unsigned char*>(end) - block) + 1 : got;
    const size_t keep = std::min(take, kMaxHeaderBytes - std::min(line.size(), kMaxHeaderBytes));
    line.append(reinterpret_cast<const char*>(block), keep);
    at += static_cast<int64_t>(take);
    if (end) {
      next = at;
      return true;
    }
  }
}

// atol on the text after "urvf=": optional blanks and sign, then decimal digits.
int64_t ParseOffset(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // A negative offset makes the following ReadHeaderLine fail.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i++] - '0');
    if (value > (int64_t{1} << 40)) break;  // past any real file; reading there fails
  }
  return negative ? -value : value;
}

std::string Text(std::string_view raw, bool eightBit) {
  return eightBit ? rv::Cp437ToUtf8(raw) : std::string(raw);
}

}  // namespace

size_t MemoryControlBytes::ReadAt(int64_t at, unsigned char* to, size_t count) {
  // A read starting outside the data gives 0; one reaching the end is shortened.
  if (count == 0 || at < 0 || static_cast<uint64_t>(at) >= size_) return 0;
  const size_t n = std::min(count, size_ - static_cast<size_t>(at));
  std::memcpy(to, data_ + at, n);
  return n;
}

int64_t FileControlBytes::Size() {
  struct stat st;
  if (fstat(fileno(file_), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

size_t FileControlBytes::ReadAt(int64_t at, unsigned char* to, size_t count) {
  // Seeks on every read, because the file position is not kept between calls.
  if (at < 0 || fseeko(file_, static_cast<off_t>(at), SEEK_SET) != 0) return 0;
  return std::fread(to, 1, count, file_);
}

bool ReadControlHeader(ControlBytes& bytes, bool dosMode, ControlHeader& out) {
  int64_t pos = 0;
  if (!ReadHeaderLine(bytes, 0, out.line, pos)) return false;
  out.eightBit = false;
  out.sectionOffset = 0;
  if (out.line.compare(0, sizeof kUtf8Marker - 1, kUtf8Marker) == 0) {
    // UTF-8 from the start.
  } else if (const size_t at = out.line.find(kSectionMarker); at != std::string::npos && !dosMode) {
    out.sectionOffset = ParseOffset(std::string_view(out.line).substr(at + sizeof kSectionMarker - 1));
    // The second section's line replaces the first in out.line, and `pos` follows it.
    if (!ReadHeaderLine(bytes, out.sectionOffset, out.line, pos)) return false;
  } else {
    out.eightBit = true;
  }

  // "ALKU": its fields fill the chunk exactly; the next chunk follows its last byte.
  unsigned char head[8];
  if (bytes.ReadAt(pos, head, sizeof head) != sizeof head || !TagIs(head, "ALKU")) return false;
  const uint32_t length = ReadU32(head + 4);
  pos += 8;
  const int64_t size = bytes.Size();
  // The length is checked against the remaining size before the body is allocated.
  if (size < pos || length > size - pos) return false;
  std::vector<unsigned char> body(length);
  if (bytes.ReadAt(pos, body.data(), length) != length) return false;
  ChunkReader alku(body.data(), body.size());
  PublicationIdentity id;
  std::string_view name, subtitle;
  if (!alku.U16(id.kind) || !alku.String(name) || !alku.String(subtitle) || !alku.U16(id.category) ||
      !alku.U16(id.year) || !alku.U8(id.month) || !alku.U8(id.day) || !alku.U16(id.dataFileCount) ||
      alku.Offset() != length) {
    return false;
  }
  id.name = Text(name, out.eightBit);
  id.subtitle = Text(subtitle, out.eightBit);
  out.identity = std::move(id);
  out.chunksAt = pos + length;
  return true;
}

}  // namespace ph
