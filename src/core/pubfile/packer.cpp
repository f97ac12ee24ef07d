/*
 * Turns a PackSource into a control file and its numbered data files. PackPublication validates
 * the source, then runs one SectionBuilder for each section. The builder converts every text to
 * the section's encoding, builds a Huffman code from that section's bytes, and writes the header,
 * ALKU, PAK2, EXTS, menu and text chunks. The 32-bit positions in menu entries are written as zero
 * and patched once every chunk's place is known. In the two-section layout, the 8-bit section is
 * built first; its size becomes the offset of the UTF-8 section, and both builders append to the
 * same data files. Data files are written before the control file, and the ones already written
 * are removed if a later write fails.
 */
#include "core/pubfile/packer.h"

#include <array>
#include <cstdio>
#include <unordered_map>

#include "core/base/atomic_file.h"
#include "core/base/format.h"
#include "core/base/text_convert.h"
#include "core/pubfile/chunk_writer.h"
#include "core/pubfile/huffman_code.h"

namespace ph {
namespace {

constexpr char kControlText[] = "Ravikaohjelman ohjaintiedosto";
constexpr char kUtf8Header[] = "Unicode utf-8 urvf Ravikaohjelman ohjaintiedosto";
constexpr char kDataHeader[] = "Ravikaohjelman datatiedosto\r\n\x1A";
constexpr char kLineEnd[] = "\r\n\x1A";

// Reverse of rv::Cp437ToUnicode, built on first use. Bytes run from 255 down to 1, so when two
// bytes map to the same code point the lower byte is kept. Byte 0 is left out; Utf8ToCp437 handles
// NUL itself.
const std::unordered_map<char32_t, unsigned char>& Cp437Bytes() {
  static const auto* table = [] {
    auto* m = new std::unordered_map<char32_t, unsigned char>;
    for (int b = 255; b >= 1; --b) (*m)[rv::Cp437ToUnicode(static_cast<unsigned char>(b))] =
        static_cast<unsigned char>(b);
    return m;
  }();
  return *table;
}

// One section's view of the texts: every string and part in the section's encoding.
struct SectionText {
  bool eightBit = false;
  std::vector<std::vector<std::string>> parts;  // per article
};

// UTF-8 sections take the text as is. 8-bit sections convert to CP437, and the error names `where`
// and the first code point that has no byte.
bool Encode(const std::string& utf8, bool eightBit, std::string& out, std::string& error,
            const std::string& where) {
  if (!eightBit) {
    out = utf8;
    return true;
  }
  char32_t missing = 0;
  if (!Utf8ToCp437(utf8, out, &missing)) {
    error = rv::Format("%s: merkkiä U+%04X ei voi kirjoittaa 8-bittisenä", where.c_str(),
                       static_cast<unsigned>(missing));
    return false;
  }
  return true;
}

// One menu entry's 32-bit position, written as 0 and filled in at the end of Build.
struct Patch {
  size_t at;    // offset of a filepos field in the control section
  bool menu;    // refers to a menu (its key) or an article (its text chunk)
  // An index into `menus` when `menu` is set, otherwise into `articles`.
  int target;
};

// Builds one section, with Build called once. `data_` is shared with any other builder of the same
// publication, so in the two-section layout the UTF-8 builder appends after the 8-bit one.
// `sectionOffset_` is where this section starts in the control file, and data file positions are
// counted from it.
class SectionBuilder {
 public:
  SectionBuilder(const PackSource& source, bool eightBit, int64_t sectionOffset,
                 std::vector<std::string>& dataFiles)
      : src_(source), eightBit_(eightBit), sectionOffset_(sectionOffset), data_(dataFiles) {}

  bool Build(const std::string& headerLine, std::string& section, std::string& error) {
    if (!EncodeTexts(error)) return false;
    // The code must exist before ALKU is written, because PAK2 follows ALKU only when some part
    // will be packed.
    BuildCode();
    ChunkWriter out;
    out.Raw(headerLine);
    out.Raw(kLineEnd);

    std::string name, subtitle;
    if (!Encode(src_.identity.name, eightBit_, name, error, "name") ||
        !Encode(src_.identity.subtitle, eightBit_, subtitle, error, "subtitle")) {
      return false;
    }
    size_t chunk = out.BeginChunk("ALKU");
    out.U16(src_.identity.kind);
    out.CountedString(name, !eightBit_);
    out.CountedString(subtitle, !eightBit_);
    out.U16(src_.identity.category);
    out.U16(src_.identity.year);
    out.U8(src_.identity.month);
    out.U8(src_.identity.day);
    out.U16(DataFileCount());
    // The ALKU length is written with alkuLengthDelta added to the real length.
    out.EndChunk(chunk, src_.alkuLengthDelta);

    if (anyPacked_) {
      chunk = out.BeginChunk("PAK2");
      out.Raw(code_.TableBody());
      out.EndChunk(chunk);
    }
    if (src_.hasExts) {
      std::string exts = src_.exts;
      // Short EXTS data is padded with zero bytes to exactly 40.
      exts.resize(40, '\0');
      chunk = out.BeginChunk("EXTS");
      out.Raw(exts);
      out.EndChunk(chunk);
    }
    // Chunks with afterMenu -1, from before any manifest menu, go here ahead of the first menu.
    WriteChunks(out, -1, src_.chunks);

    std::vector<uint32_t> menuKey(src_.menus.size(), 0);
    std::vector<Patch> patches;
    for (size_t m = 0; m < src_.menus.size(); ++m) {
      const PackMenu& menu = src_.menus[m];
      const bool main = m == 0 && !src_.mainMenuAsVali;
      // Menu 0 is the main menu, written as PVAL with key 0 unless mainMenuAsVali is set. Every
      // other menu's key is its chunk's offset in the section, taken before BeginChunk, so entries
      // leading to the main menu get 0.
      menuKey[m] = main ? 0 : static_cast<uint32_t>(out.Size());
      std::string title;
      if (!Encode(menu.title, eightBit_, title, error, "menu " + menu.title)) return false;
      chunk = out.BeginChunk(main ? "PVAL" : "VALI");
      out.U16(static_cast<uint16_t>(menu.items.size()));
      out.CountedString(title, !eightBit_);
      for (const PackItem& item : menu.items) {
        if (item.kind == PackItem::kArticle) {
          const PackArticle& a = src_.articles[static_cast<size_t>(item.target)];
          if (!Encode(a.title, eightBit_, title, error, "article " + a.title)) return false;
          out.U16(static_cast<uint16_t>(kEntryArticle | a.extraFlags));
          out.CountedString(title, !eightBit_);
          out.U16(a.dataFile);
          out.U16(ArticleNum(item.target));
        } else {
          const PackMenu& sub = src_.menus[static_cast<size_t>(item.target)];
          const std::string& shown = item.title.empty() ? sub.title : item.title;
          if (!Encode(shown, eightBit_, title, error, "menu " + shown)) return false;
          // Submenu entries carry a flag word of 0, while article entries carry kEntryArticle with
          // the article's extra flags.
          out.U16(0);
          out.CountedString(title, !eightBit_);
        }
        // Records where the 32-bit position starts, then writes a 0 placeholder for it.
        patches.push_back({out.Size(), item.kind == PackItem::kSubmenu, item.target});
        out.U32(0);
      }
      out.EndChunk(chunk);
      WriteChunks(out, static_cast<int>(m), src_.chunks);
    }

    // Text chunks: in the control file after the menus, or at the end of their data file.
    std::vector<uint32_t> textPos(src_.articles.size(), 0);
    for (size_t i = 0; i < src_.articles.size(); ++i) {
      const PackArticle& a = src_.articles[i];
      std::string chunkBytes;
      if (!TextChunk(static_cast<int>(i), chunkBytes, error)) return false;
      // An article in the control file gets its offset in this section. In a data file, the file
      // is first filled with zeros up to sectionOffset_ and aligned to an even size; the position
      // counts from sectionOffset_. With offset 5000 and a data file already 5003 bytes long, one
      // pad byte makes 5004 and the position is 4.
      if (a.dataFile == 0) {
        textPos[i] = static_cast<uint32_t>(out.Size());
        out.Raw(chunkBytes);
      } else {
        std::string& file = data_[a.dataFile];
        if (static_cast<int64_t>(file.size()) < sectionOffset_) file.resize(sectionOffset_, '\0');
        if (file.size() % 2 != 0) file.push_back('\0');
        textPos[i] = static_cast<uint32_t>(file.size() - sectionOffset_);
        file += chunkBytes;
      }
    }
    // Trailing chunks come after every text chunk in the control section, whatever the data files
    // hold.
    for (const PackChunk& c : src_.trailingChunks) WriteChunk(out, c);

    // Every menu key and text position is known by now, so all placeholders are filled in.
    for (const Patch& p : patches) {
      out.PatchU32(p.at, p.menu ? menuKey[p.target] : textPos[p.target]);
    }
    section = std::move(out.Bytes());
    return true;
  }

 private:
  // The highest data file number used; 0 when every text is in the control file.
  uint16_t DataFileCount() const {
    uint16_t n = 0;
    for (const PackArticle& a : src_.articles) n = a.dataFile > n ? a.dataFile : n;
    return n;
  }

  // An explicit num wins; otherwise the article's index plus 1.
  uint16_t ArticleNum(int index) const {
    const PackArticle& a = src_.articles[static_cast<size_t>(index)];
    if (a.articleNum != 0) return a.articleNum;
    // The entry a reader makes up for a file without menus expects number 0.
    return src_.menus.empty() ? 0 : static_cast<uint16_t>(index + 1);
  }

  // Converts every part once, in the section's encoding. The limits of 65535 bytes per part and
  // 65535 parts per article follow from the 16-bit counts in text chunks.
  bool EncodeTexts(std::string& error) {
    parts_.resize(src_.articles.size());
    for (size_t i = 0; i < src_.articles.size(); ++i) {
      const PackArticle& a = src_.articles[i];
      for (size_t p = 0; p < a.parts.size(); ++p) {
        std::string bytes;
        if (!Encode(a.parts[p], eightBit_, bytes, error,
                    rv::Format("article %zu (%s), part %zu", i + 1, a.title.c_str(), p + 1))) {
          return false;
        }
        if (bytes.size() > 0xFFFF) {
          error = rv::Format("article %zu (%s): part %zu is longer than 65535 bytes", i + 1,
                             a.title.c_str(), p + 1);
          return false;
        }
        parts_[i].push_back(std::move(bytes));
      }
      if (parts_[i].size() > 0xFFFF) {
        error = rv::Format("article %zu (%s) has more than 65535 parts", i + 1, a.title.c_str());
        return false;
      }
    }
    return true;
  }

  // The code is built from the byte counts of all parts in this section, so the 8-bit and UTF-8
  // sections get codes of their own. With packing "never" no code is made, unless an article asks
  // for a truncated packed part.
  void BuildCode() {
    anyPacked_ = false;
    if (src_.compression == PackCompression::Never) {
      bool forced = false;
      for (const PackArticle& a : src_.articles) forced |= a.truncatedPackedPart >= 0;
      if (!forced) return;
    }
    std::array<uint64_t, 256> counts{};
    for (const auto& article : parts_) {
      for (const std::string& part : article) {
        for (unsigned char c : part) ++counts[c];
      }
    }
    haveCode_ = code_.Build(counts);
    if (!haveCode_) return;
    for (size_t i = 0; i < parts_.size(); ++i) {
      // anyPacked_ decides whether the PAK2 table is written at all.
      for (size_t p = 0; p < parts_[i].size(); ++p) anyPacked_ |= ShouldPack(i, p);
    }
  }

  // A truncated test part is always packed, even when empty or with packing "never". Otherwise,
  // empty parts are never packed, and "auto" packs only when the coded size is strictly smaller: a
  // 100-byte part coded in 60 bytes is packed, one coded in 100 is not.
  bool ShouldPack(size_t article, size_t part) const {
    if (!haveCode_) return false;
    const std::string& bytes = parts_[article][part];
    if (src_.articles[article].truncatedPackedPart == static_cast<int>(part)) return true;
    if (bytes.empty()) return false;
    switch (src_.compression) {
      case PackCompression::Never: return false;
      case PackCompression::Always: return true;
      case PackCompression::Auto: return code_.EncodedSize(bytes) < bytes.size();
    }
    return false;
  }

  // Each part is written as: u16 stored length n, u8 attribute, u8 flags (1 = packed, 2 = marked
  // encrypted), the stored bytes, a zero byte when n is odd, and n again as a u16 trailer. The
  // trailer is n+1 for the badtrailer part.
  bool TextChunk(int index, std::string& bytes, std::string& error) {
    const PackArticle& a = src_.articles[static_cast<size_t>(index)];
    const auto& parts = parts_[static_cast<size_t>(index)];
    ChunkWriter out;
    const size_t chunk = out.BeginChunk(a.tx00 ? "TX00" : "TEXT");
    out.U16(static_cast<uint16_t>(parts.size()));
    // chunknum overrides the number in the chunk header only, not the one in the menu entry.
    out.U16(a.chunkArticleNum >= 0 ? static_cast<uint16_t>(a.chunkArticleNum) : ArticleNum(index));
    for (size_t p = 0; p < parts.size(); ++p) {
      const int pi = static_cast<int>(p);
      std::string stored = parts[p];
      uint8_t flags = 0;
      if (ShouldPack(static_cast<size_t>(index), p)) {
        if (!code_.Encode(parts[p], stored)) {
          error = rv::Format("article %d: part %zu cannot be packed", index + 1, p + 1);
          return false;
        }
        if (a.truncatedPackedPart == pi) {
          // Fewer bits than output bytes: the stream must run out before it is done.
          const size_t count = parts[p].size();
          // Keeps the 2-byte length and (count-1)/8 bytes of bits. For 20 output bytes that leaves
          // 16 bits; each code takes at least one bit, so the stream ends before 20 bytes are
          // decoded.
          stored.resize(2 + (count > 0 ? (count - 1) / 8 : 0));
        }
        flags |= 1;
      }
      if (stored.size() > 0xFFFF) {
        error = rv::Format("article %d: part %zu is too long", index + 1, p + 1);
        return false;
      }
      if (a.encryptedPart == pi) flags |= 2;
      const uint16_t n = static_cast<uint16_t>(stored.size());
      out.U16(n);
      out.U8(a.attribute);
      out.U8(flags);
      out.Raw(stored);
      if (n % 2 != 0) out.U8(0);
      out.U16(a.badTrailerPart == pi ? static_cast<uint16_t>(n + 1) : n);
    }
    out.EndChunk(chunk);
    bytes = std::move(out.Bytes());
    return true;
  }

  static void WriteChunk(ChunkWriter& out, const PackChunk& c) {
    std::string tag = c.tag;
    // Manifest tags are always four characters; shorter tags are padded with spaces.
    tag.resize(4, ' ');
    const size_t chunk = out.BeginChunk(tag);
    out.Raw(c.data);
    out.EndChunk(chunk);
  }

  static void WriteChunks(ChunkWriter& out, int afterMenu, const std::vector<PackChunk>& chunks) {
    for (const PackChunk& c : chunks) {
      if (c.afterMenu == afterMenu) WriteChunk(out, c);
    }
  }

  const PackSource& src_;
  bool eightBit_;
  int64_t sectionOffset_;
  std::vector<std::string>& data_;
  std::vector<std::vector<std::string>> parts_;
  HuffmanCode code_;
  bool haveCode_ = false;
  bool anyPacked_ = false;
};

// Checks the limits the file format's counters impose before any bytes are built.
bool Validate(const PackSource& source, std::string& error) {
  if (source.articles.size() > 0xFFFF) {
    error = "more than 65535 articles";
    return false;
  }
  // A publication without menus must hold exactly one article, and that article must be in the
  // control file.
  if (source.menus.empty() && source.articles.size() != 1) {
    error = "a publication without menus holds exactly one article";
    return false;
  }
  if (source.menus.empty() && source.articles[0].dataFile != 0) {
    error = "the article of a publication without menus is in the control file";
    return false;
  }
  for (const PackMenu& m : source.menus) {
    // More than 32767 entries in one menu is refused.
    if (m.items.size() > 0x7FFF) {
      error = "menu " + m.title + " has more than 32767 entries";
      return false;
    }
    for (const PackItem& item : m.items) {
      const size_t limit = item.kind == PackItem::kArticle ? source.articles.size()
                                                            : source.menus.size();
      if (item.target < 0 || static_cast<size_t>(item.target) >= limit) {
        error = "menu " + m.title + " refers to a missing entry";
        return false;
      }
    }
  }
  // afterMenu -1 means before the first menu; any other value must be an existing menu index.
  for (const PackChunk& c : source.chunks) {
    if (c.afterMenu < -1 || c.afterMenu >= static_cast<int>(source.menus.size())) {
      error = "chunk " + c.tag + " is placed after a missing menu";
      return false;
    }
  }
  return true;
}

}  // namespace

bool Utf8ToCp437(const std::string& utf8, std::string& out, char32_t* missing) {
  out.clear();
  const std::u16string wide = rv::Utf8ToUtf16(utf8);
  const auto& table = Cp437Bytes();
  // Works on UTF-16 units and joins surrogate pairs back into one code point: D83D DE00 gives
  // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. NUL passes through as byte 0. The first code point
  // without a byte stops the conversion and leaves `out` partly filled.
  for (size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
      ++i;
    }
    if (c == 0) {
      out.push_back('\0');
      continue;
    }
    const auto it = table.find(c);
    if (it == table.end()) {
      if (missing != nullptr) *missing = c;
      return false;
    }
    out.push_back(static_cast<char>(it->second));
  }
  return true;
}

bool PackPublication(const PackSource& source, const std::string& controlPath,
                     std::string& error) {
  if (!Validate(source, error)) return false;
  uint16_t dataFileCount = 0;
  for (const PackArticle& a : source.articles) {
    dataFileCount = a.dataFile > dataFileCount ? a.dataFile : dataFileCount;
  }
  // Slot 0 stands for the control file and is never written, so data file n is dataFiles[n].
  std::vector<std::string> dataFiles(dataFileCount + 1u);
  for (size_t n = 1; n < dataFiles.size(); ++n) dataFiles[n] = kDataHeader;

  std::string control;
  switch (source.encoding) {
    case PackEncoding::Utf8: {
      SectionBuilder utf8(source, false, 0, dataFiles);
      if (!utf8.Build(source.header.empty() ? kUtf8Header : source.header, control, error)) {
        return false;
      }
      break;
    }
    case PackEncoding::EightBit: {
      SectionBuilder eight(source, true, 0, dataFiles);
      if (!eight.Build(source.header.empty() ? kControlText : source.header, control, error)) {
        return false;
      }
      break;
    }
    case PackEncoding::TwoSection: {
      // The offset is written in a fixed number of digits, so the 8-bit section's size does
      // not depend on it.
      const std::string lead = source.header.empty() ? kControlText : source.header;
      std::string eightBit;
      SectionBuilder eight(source, true, 0, dataFiles);
      // Ten zero digits hold the place of the offset, so replacing them later does not change the
      // section's size.
      if (!eight.Build(lead + " urvf=0000000000", eightBit, error)) return false;
      const int64_t offset = static_cast<int64_t>(eightBit.size());
      // " urvf=" is 6 characters, so the ten digits begin at lead.size() + 6. An 8-bit section of
      // 5000 bytes gets "0000005000".
      eightBit.replace(lead.size() + 6, 10, rv::Format("%010lld", static_cast<long long>(offset)));
      std::string utf8Section;
      // The UTF-8 section starts right after the 8-bit one. Its data file positions are counted
      // from that offset, and its data files are padded up to it first.
      SectionBuilder utf8(source, false, offset, dataFiles);
      if (!utf8.Build(kUtf8Header, utf8Section, error)) return false;
      control = eightBit + utf8Section;
      break;
    }
  }

  std::vector<std::string> written;
  // Data files are written first and the control file last. When a write fails, the data files
  // already written are removed.
  auto undo = [&] {
    for (const std::string& path : written) std::remove(path.c_str());
  };
  for (size_t n = 1; n < dataFiles.size(); ++n) {
    std::string path;
    // A failure here is reported as a control file name without an extension.
    if (!MuodostaValNimi(controlPath, static_cast<unsigned>(n), path)) {
      error = "the control file's name needs an extension: " + controlPath;
      return false;
    }
    std::string why;
    if (!rv::WriteFileAtomically(path, dataFiles[n], &why)) {
      undo();
      error = path + ": " + why;
      return false;
    }
    written.push_back(path);
  }
  std::string why;
  if (!rv::WriteFileAtomically(controlPath, control, &why)) {
    undo();
    error = controlPath + ": " + why;
    return false;
  }
  return true;
}

}  // namespace ph
