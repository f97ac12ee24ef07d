/*
 * Writes one article of a loaded publication as a control file of its own. The file holds a UTF-8
 * header line, an "ALKU" identity with the given name and category and the source's date, and the
 * source's "PAK2" and "EXTS" chunks when it has them. A one-entry "PVAL" menu and the article's
 * text chunk follow. The menu entry's file position is patched in once the text chunk's start is
 * known. The whole file is built in a ChunkWriter and only then handed to an AtomicFileWriter.
 */
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "core/base/atomic_file.h"
#include "core/pubfile/chunk_writer.h"
#include "core/pubfile/val_reader.h"

namespace ph {
namespace {

// The leading "Unicode utf-8 urvf" makes ReadControlHeader read the copy as UTF-8 from the start,
// and the closing 0x1A ends the header line.
constexpr char kArchiveHeader[] =
    "Unicode utf-8 urvf Ravikaohjelman ohjaintiedosto, arkistoitu Ravikasta\r\n\x1A";

// Copies the article's text chunk byte for byte: its packed parts stay packed, and the copied
// "PAK2" table decodes them.
bool CopyTextChunk(const CVsaValReader& reader, const MenuEntry& entry, ChunkWriter& out,
                   std::string& error) {
  std::string path;
  int64_t offset = 0;
  if (!reader.DataFilePath(entry, path, offset)) {
    error = "Reading source file failed";
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = "Reading source file failed";
    return false;
  }
  bool ok = false;
  unsigned char head[8];
  struct stat st;
  // The file size from fstat is used to check the stated length before the body is allocated.
  if (fstat(fileno(f), &st) == 0 && fseeko(f, offset, SEEK_SET) == 0 &&
      std::fread(head, 1, sizeof head, f) == sizeof head) {
    if (std::memcmp(head, "TEXT", 4) != 0 && std::memcmp(head, "TX00", 4) != 0) {
      error = "Reading source file failed - no TEXT/TX00";
    } else {
      const uint32_t length = head[4] | (head[5] << 8) | (head[6] << 16) |
                              (static_cast<uint32_t>(head[7]) << 24);
      // The stated length must fit in the bytes after the 8-byte head; with a 1000-byte file and
      // offset 100, at most 892.
      if (length <= st.st_size - offset - 8) {
        std::string data(length, '\0');
        if (std::fread(data.data(), 1, length, f) == length) {
          // The source tag is reused, so a "TX00" chunk stays "TX00".
          const size_t start = out.BeginChunk(std::string_view(reinterpret_cast<char*>(head), 4));
          out.Raw(data);
          out.EndChunk(start);
          ok = true;
        }
      }
      if (!ok) error = "Reading source file failed";
    }
  } else {
    error = "Reading source file failed";
  }
  std::fclose(f);
  return ok;
}

// An 8-bit article is rewritten part by part as UTF-8 text, since the copy declares UTF-8.
bool ConvertTextChunk(CVsaValReader& reader, const MenuEntry& entry, ChunkWriter& out,
                      std::string& error) {
  TextPart part;
  // A null previous part reads the first part; later parts are read by passing the one before.
  if (!reader.ReadText(entry, nullptr, part)) {
    error = "Reading source file failed";
    return false;
  }
  const size_t start = out.BeginChunk(std::string_view(reinterpret_cast<char*>(part.header), 4));
  out.U16(part.partCount);
  out.U16(entry.Articlenum);
  for (int i = 0; i < part.partCount; ++i) {
    if (i > 0) {
      TextPart next;
      if (!reader.ReadText(entry, &part, next)) {
        error = "Reading source file failed";
        return false;
      }
      part = std::move(next);
    }
    std::string text = part.text;
    // A part that has a following part (nextPos >= 0) loses one trailing newline.
    if (part.nextPos >= 0 && !text.empty() && text.back() == '\n') text.pop_back();
    // Each part's length is stored in 16 bits, so a longer part fails the whole archive.
    if (text.size() > 0xFFFF) {
      error = "Writing destination file failed";
      return false;
    }
    // Each part is written as length, attribute, a zero byte, the text, a pad for odd lengths and
    // the length again. A 5-byte text takes 2+1+1+5+1+2 = 12 bytes.
    const uint16_t n = static_cast<uint16_t>(text.size());
    out.U16(n);
    out.U8(part.attribute);
    out.U8(0);
    out.Raw(text);
    if (n % 2 != 0) out.U8(0);
    out.U16(n);
  }
  out.EndChunk(start);
  return true;
}

}  // namespace

// Only entries not yet archived and with a zero tiednum qualify.
bool CanArchiveArticle(const MenuEntry& entry) { return (entry.flags & kEntryArchived) == 0 && entry.tiednum == 0; }

bool ArchiveArticle(CVsaValReader& reader, const MenuEntry& entry, const std::string& targetPath,
                    const std::string& menuTitle, const std::string& name, uint16_t category,
                    std::string& error) {
  ChunkWriter out;
  // Drops the array's terminating NUL.
  out.Raw(std::string_view(kArchiveHeader, sizeof kArchiveHeader - 1));

  const PublicationIdentity& source = reader.Identity();
  size_t chunk = out.BeginChunk("ALKU");
  // The fields follow the order ReadControlHeader reads: kind, name, title, category, year, month,
  // day, and a data file count of 0.
  out.U16(1);
  out.CountedString(name, true);
  out.CountedString(menuTitle, true);
  out.U16(category);
  out.U16(source.year);
  out.U8(source.month);
  out.U8(source.day);
  out.U16(0);
  out.EndChunk(chunk);

  if (!reader.Pak2Data().empty()) {
    chunk = out.BeginChunk("PAK2");
    out.Raw(reader.Pak2Data());
    out.EndChunk(chunk);
  }
  if (reader.HasExts()) {
    chunk = out.BeginChunk("EXTS");
    // Exactly 40 bytes, the amount the scanner skips for "EXTS".
    out.Raw(std::string_view(reinterpret_cast<const char*>(reader.Exts()), 40));
    out.EndChunk(chunk);
  }

  chunk = out.BeginChunk("PVAL");
  out.U16(1);
  out.CountedString(menuTitle, true);
  // The article flag tells a reader that this entry carries the 4-byte file position after its two
  // 16-bit fields.
  out.U16(reader.HasExts() ? (kEntryArticle | kEntryExts | kEntryArchived)
                           : (kEntryArticle | kEntryArchived));
  out.CountedString(entry.title, true);
  out.U16(0);
  out.U16(entry.Articlenum);
  // Remembers where the 32-bit file position placeholder sits.
  const size_t fileposAt = out.Size();
  out.U32(0);
  out.EndChunk(chunk);

  // EndChunk has already added any pad, so the current size is exactly where the text chunk's head
  // will start.
  out.PatchU32(fileposAt, static_cast<uint32_t>(out.Size()));
  const bool copied = reader.IsEightBit() ? ConvertTextChunk(reader, entry, out, error)
                                          : CopyTextChunk(reader, entry, out, error);
  if (!copied) return false;

  // Nothing reaches the target path until the whole file has been built in memory.
  rv::AtomicFileWriter writer(targetPath);
  if (!writer.Open()) {
    error = "Kohdetiedoston kirjoitus epaonnistui";
    return false;
  }
  if (!writer.Write(out.Bytes())) {
    error = "Writing destination file failed";
    return false;
  }
  if (!writer.Commit()) {
    error = "filewrite";
    return false;
  }
  return true;
}

}  // namespace ph
