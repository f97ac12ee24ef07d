/*
 * Reads a publication's control file into memory and its article texts on demand. LoadFile reads
 * the header through ReadControlHeader, then walks the chunks in file order: "PVAL" and "VALI"
 * menus go through ReadMenu into menus_ and menuByKey_, "PAK2" feeds the packing table, "EXTS"
 * fills exts_, and the first text chunk ends the walk. BuildArticleList then flattens the menus
 * into articles_. ReadText and ReadPart later open the control or a data file through the shared
 * file_, and SeekTo and ReadBytes keep filePos_ in step with it so that a seek to the current
 * position is skipped.
 */
#include "core/pubfile/val_reader.h"

#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <new>
#include <unordered_set>
#include <utility>

#include "core/base/format.h"
#include "core/book/book_sections.h"
#include "core/base/text_case.h"
#include "core/base/text_convert.h"
#include "core/pubfile/chunk_reader.h"

namespace ph {
namespace {

// Process-wide default that each new reader copies in its constructor; changing it later leaves
// existing readers as they are.
std::atomic<bool> g_defaultDosMode{false};

// Counted in UTF-8 code points by SetError, not in bytes.
constexpr size_t kMaxErrorChars = 127;

// A counted string of a chunk body, as a string.
bool String(ChunkReader& in, std::string& out) {
  std::string_view s;
  if (!in.String(s)) return false;
  out.assign(s);
  return true;
}

// Everything from the file name's last "." cut off; the folder part never counts.
size_t ExtensionDot(const std::string& path) {
  // Example: "a/pub.val" gives 5, while "dir.x/pub" gives npos because its only dot lies before
  // the last slash.
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return std::string::npos;
  }
  return dot;
}

}  // namespace

void CVsaValReader::SetDefaultDosMode(bool dos) { g_defaultDosMode = dos; }
bool CVsaValReader::DefaultDosMode() { return g_defaultDosMode; }

CVsaValReader::CVsaValReader() : dosMode_(g_defaultDosMode) {}

CVsaValReader::~CVsaValReader() { CloseFile(); }

// Clears everything a load fills, but not file_, openPath_, filePos_, openCount_ or error_, so an
// open file stays open for OpenFile to reuse and Load can keep the error across a reset.
void CVsaValReader::Reset() {
  loaded_ = false;
  header_.clear();
  eightBit_ = false;
  sectionOffset_ = 0;
  identity_ = PublicationIdentity{};
  articles_.clear();
  menuByKey_.clear();
  menus_.clear();
  pak2_.clear();
  table_.Clear();
  hasExts_ = false;
  std::memset(exts_, 0, sizeof exts_);
  textPos_ = 0;
  defaultMenu_ = false;
  controlPath_.clear();
  basePath_.clear();
  book_.reset();
  nextEntryPos_ = 0;
}

// Example: 130 ASCII characters are cut to 127; the cut falls at the lead byte of the 128th code
// point, so the 127th keeps all its continuation bytes.
void CVsaValReader::SetError(std::string text) {
  // At most kMaxErrorChars code points, never cutting a UTF-8 sequence.
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++chars > kMaxErrorChars) {
      text.resize(i);
      break;
    }
  }
  error_ = std::move(text);
}

// LoadFile sets this before parsing, so every bare `return false` there leaves this text, and the
// "TPAK" case appends to it.
void CVsaValReader::SetFormatError() {
  SetError(rv::Format("Tiedoston %s lukeminen epäonnistui - huono formaatti.",
                      controlPath_.c_str()));
}

// Asking again for the path already open keeps the handle, so successive parts read from one data
// file share one open and openCount_ counts only real opens.
bool CVsaValReader::OpenFile(const std::string& path) {
  if (file_ != nullptr && path == openPath_) return true;
  CloseFile();
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) {
    SetError(rv::Format("Tiedoston %s avaaminen epäonnistui.", path.c_str()));
    return false;
  }
  struct stat st;
  // Directories and other non-regular files are refused like a failed open.
  if (fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) {
    CloseFile();
    SetError(rv::Format("Tiedoston %s avaaminen epäonnistui.", path.c_str()));
    return false;
  }
  ++openCount_;
  openPath_ = path;
  filePos_ = 0;
  return true;
}

void CVsaValReader::CloseFile() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  openPath_.clear();
  filePos_ = 0;
}

// filePos_ of -1 marks an unknown position; since `absolute` is never negative here, the shortcut
// never fires then and a real seek is made.
bool CVsaValReader::SeekTo(int64_t absolute) {
  if (file_ == nullptr || absolute < 0) return false;
  if (absolute == filePos_) return true;
  if (fseeko(file_, static_cast<off_t>(absolute), SEEK_SET) != 0) {
    filePos_ = -1;
    return false;
  }
  filePos_ = absolute;
  return true;
}

bool CVsaValReader::ReadBytes(void* to, size_t count) {
  // After any failed read or seek, only a successful SeekTo allows reading again.
  if (file_ == nullptr || filePos_ < 0) return false;
  if (count == 0) return true;
  const size_t got = std::fread(to, 1, count, file_);
  if (got != count) {
    // The position after a short read is not worth trusting: the next read seeks again.
    filePos_ = -1;
    return false;
  }
  filePos_ += static_cast<int64_t>(count);
  return true;
}

bool CVsaValReader::ReadMenu(uint32_t length, uint32_t key) {
  const int64_t dataStart = filePos_;
  struct stat st;
  // The length is checked against the bytes left in the file before the body is allocated, so a
  // huge length field cannot force a huge allocation.
  if (fstat(fileno(file_), &st) != 0 || length > st.st_size - dataStart) return false;
  std::string body(length, '\0');
  if (!ReadBytes(body.data(), length)) return false;

  ChunkReader in(body);
  auto menu = std::make_unique<Menu>();
  menu->key = key;
  uint16_t rawCount;
  if (!in.U16(rawCount) || !String(in, menu->title)) return false;
  // Read as signed: a count above 0x7FFF becomes negative and no entries are read, which the
  // length check below then refuses unless the body ends there.
  const int count = static_cast<int16_t>(rawCount);
  for (int i = 0; i < count; ++i) {
    MenuEntry e;
    // Relative to the section offset, like every stored position; BuildArticleList uses it as the
    // identity of an article entry.
    e.entryPos = static_cast<uint32_t>(dataStart + static_cast<int64_t>(in.Offset()) -
                                       sectionOffset_);
    if (!in.U16(e.flags) || !String(in, e.title)) return false;
    // Only article entries carry the data-file and article numbers; a submenu entry goes straight
    // to filepos, which holds the submenu's key.
    if (e.IsArticle() && (!in.U16(e.tiednum) || !in.U16(e.Articlenum))) return false;
    if (!in.U32(e.filepos)) return false;
    if (eightBit_) e.title = rv::Cp437ToUtf8(e.title);
    menu->entries.push_back(std::move(e));
  }
  // An odd length counts its pad byte inside the chunk.
  const size_t used = in.Offset() + (length % 2);
  // Example: with length 9 the entries must end at offset 8, with length 10 at exactly 10; any
  // other end refuses the whole menu.
  if (used != length) return false;
  if (eightBit_) menu->title = rv::Cp437ToUtf8(menu->title);
  menuByKey_.emplace(key, menu.get());
  menus_.push_back(std::move(menu));
  return true;
}

bool CVsaValReader::Load(const std::string& path, bool headerOnly) {
  if (LoadFile(path, headerOnly)) return true;
  // A refused file leaves nothing half-read behind, only the reason.
  std::string reason = std::move(error_);
  Reset();
  error_ = std::move(reason);
  return false;
}

// Book paths go to LoadBook before any control-file state is set. Example: "d/pub.val" gives
// basePath_ "d/pub", from which DataFilePath makes "d/pub.001" and so on.
bool CVsaValReader::LoadFile(const std::string& path, bool headerOnly) {
  Reset();
  if (rv::IsBookPath(path)) return LoadBook(path);
  controlPath_ = path;
  const size_t dot = ExtensionDot(path);
  basePath_ = dot == std::string::npos ? path : path.substr(0, dot);
  if (!OpenFile(path)) return false;
  SetFormatError();
  try {
    FileControlBytes bytes(file_);
    ControlHeader header;
    const bool headerRead = ReadControlHeader(bytes, dosMode_, header);
    // The header was read by position: the next read seeks first.
    filePos_ = -1;
    if (!headerRead || !SeekTo(header.chunksAt)) return false;
    header_ = std::move(header.line);
    eightBit_ = header.eightBit;
    sectionOffset_ = header.sectionOffset;
    identity_ = std::move(header.identity);
    loaded_ = true;
    if (headerOnly) return true;

    for (;;) {
      // Each chunk starts with an 8-byte head: four tag bytes, then the length. Example: a chunk
      // at 100 with length 7 has data at 108 and the next chunk at 116, after one pad byte.
      const int64_t chunkStart = filePos_;
      unsigned char head[8];
      // End of file or a failed read ends the walk without error, so a file with no text chunk
      // still loads.
      if (chunkStart < 0 || !ReadBytes(head, sizeof head)) break;
      const uint32_t length = ReadU32(head + 4);
      const int64_t dataStart = chunkStart + 8;
      const int64_t next = dataStart + length + (length % 2);
      // The position a submenu entry's filepos refers to, used as the "VALI" menu's key; "PVAL" is
      // always keyed 0 as the main menu.
      const uint32_t relative = static_cast<uint32_t>(chunkStart - sectionOffset_);
      if (TagIs(head, "PVAL") || TagIs(head, "VALI")) {
        if (!ReadMenu(length, TagIs(head, "PVAL") ? 0 : relative)) return false;
        if (!SeekTo(next)) break;
      } else if (TagIs(head, "TPAK")) {
        SetError(error_ + "\nVanha pakkaustapa - ei tueta.");
        return false;
      } else if (TagIs(head, "PAK2")) {
        struct stat st;
        if (fstat(fileno(file_), &st) != 0 || length > st.st_size - dataStart) return false;
        std::string raw(length, '\0');
        if (!ReadBytes(raw.data(), length)) return false;
        pak2_ = std::move(raw);
        DecodeTable(reinterpret_cast<const unsigned char*>(pak2_.data()), pak2_.size());
        if (!SeekTo(next)) break;
      } else if (TagIs(head, "EXTS")) {
        if (!ReadBytes(exts_, sizeof exts_)) return false;
        hasExts_ = true;
      } else if (TagIs(head, "TEXT") || TagIs(head, "TX00")) {
        // Chunks after the first text chunk are never looked at during loading.
        textPos_ = relative;
        break;
      } else if (!SeekTo(next)) {
        break;
      }
    }

    // A file without menus gets one main menu holding a single article entry at textPos_, in the
    // control file and with article number 0, so it reads like a one-article publication;
    // IsSingleArticle reports this.
    if (menus_.empty()) {
      auto menu = std::make_unique<Menu>();
      menu->title = "VALNIMI";
      menu->key = 0;
      MenuEntry e;
      e.flags = kEntryArticle;
      e.filepos = textPos_;
      menu->entries.push_back(std::move(e));
      menuByKey_.emplace(0, menu.get());
      menus_.push_back(std::move(menu));
      defaultMenu_ = true;
    }
    BuildArticleList();
    return true;
  } catch (const std::bad_alloc&) {
    SetError("CVsaValReader, muisti loppui.");
    return false;
  }
}

// Example: main menu [A, submenu X, B] with X holding [C] lists A, C, B. A submenu key with no
// loaded menu is skipped silently.
void CVsaValReader::BuildArticleList() {
  // Depth first from the main menu, with an explicit stack so that a deep chain of submenus in
  // a damaged file cannot exhaust the call stack. Menus are walked once (cycles end), and
  // each article entry is listed once.
  std::unordered_set<uint32_t> seenMenus;
  std::unordered_set<uint32_t> seenEntries;
  std::vector<std::pair<const Menu*, size_t>> stack;
  auto enter = [&](uint32_t key) {
    if (!seenMenus.insert(key).second) return;
    if (const Menu* m = FindMenu(key)) stack.emplace_back(m, 0);
  };
  enter(0);
  while (!stack.empty()) {
    auto& [menu, next] = stack.back();
    if (next >= menu->entries.size()) {
      stack.pop_back();
      continue;
    }
    const MenuEntry& e = menu->entries[next++];
    if (e.IsArticle()) {
      if (seenEntries.insert(e.entryPos).second) articles_.push_back(&e);
    } else {
      enter(e.filepos);
    }
  }
}

const Menu* CVsaValReader::FindMenu(uint32_t key) const {
  const auto it = menuByKey_.find(key);
  return it == menuByKey_.end() ? nullptr : it->second;
}

const MenuEntry* CVsaValReader::ArticleAt(int index) const {
  if (index < 0 || index >= ArticleCount()) return nullptr;
  return articles_[static_cast<size_t>(index)];
}

// Fails for a book or an unloaded reader. Example: tiednum 7 gives basePath_ + ".007", and 1234
// gives ".1234". The offset adds sectionOffset_ because filepos is relative.
bool CVsaValReader::DataFilePath(const MenuEntry& entry, std::string& path,
                                 int64_t& offset) const {
  if (controlPath_.empty() || book_) return false;
  path = entry.tiednum == 0 ? controlPath_ : basePath_ + rv::Format(".%03u", entry.tiednum);
  offset = sectionOffset_ + entry.filepos;
  return true;
}

// Without a main menu, as after a headerOnly load that reads no menus, the identity's subtitle
// stands in.
std::string CVsaValReader::PublicationTitle() const {
  const Menu* main = FindMenu(0);
  return main != nullptr ? main->title : identity_.subtitle;
}

HeaderClass CVsaValReader::ClassifyHeader() const { return ClassifyHeaderLine(header_); }

HeaderClass ClassifyHeaderLine(const std::string& header) {
  HeaderClass c;
  // This phrase is checked first: when present, both flags stay false whatever else the line says.
  if (header.find("Ravikaohjelman ohjaintiedosto") != std::string::npos) return c;
  c.isDocument = header.find("Ravikaohjelman dokumentti") != std::string::npos;
  c.isArchived = header.find("Windows Ravika") != std::string::npos ||
                 header.find("Arkistoitu artikkeli") != std::string::npos;
  return c;
}

bool CVsaValReader::DecodeTable(const unsigned char* data, size_t length) {
  return table_.Parse(data, length);
}

bool CVsaValReader::Unpack(const unsigned char* stored, size_t length, std::string& out) const {
  return table_.Unpack(stored, length, out);
}

// Only 8-bit publications are converted; other bytes are taken as UTF-8 already.
std::string CVsaValReader::ConvertText(const std::string& bytes) const {
  return eightBit_ ? rv::Cp437ToUtf8(bytes) : bytes;
}

// The first part reads the 12-byte chunk header and checks its tag and the article number at byte
// 10 against the entry; later parts copy that header and seek to previous->nextPos. A book gives
// only a first part.
bool CVsaValReader::ReadText(const MenuEntry& entry, const TextPart* previous, TextPart& out) {
  if (book_) {
    if (previous != nullptr) {
      SetError(rv::Format("ph::CVsaValReader::ReadText, tiedosto loppui kesken (pos=%u).", entry.filepos));
      return false;
    }
    return ReadBookText(entry, out);
  }
  const long filepos = static_cast<long>(entry.filepos);
  auto ended = [&] {
    SetError(rv::Format("ph::CVsaValReader::ReadText, tiedosto loppui kesken (pos=%ld).",
                        filepos));
    return false;
  };
  std::string path;
  int64_t offset;
  if (!DataFilePath(entry, path, offset)) return ended();
  if (!OpenFile(path)) return false;

  TextPart part;
  if (previous == nullptr) {
    if (!SeekTo(offset) || !ReadBytes(part.header, sizeof part.header)) return ended();
    if (!(TagIs(part.header, "TEXT") || TagIs(part.header, "TX00")) ||
        ReadU16(part.header + 10) != entry.Articlenum) {
      SetError(rv::Format("ph::CVsaValReader::ReadText, huono header (pos=%ld).", filepos));
      return false;
    }
    part.partCount = ReadU16(part.header + 8);
    part.pos = filepos;
    part.index = 0;
    part.prevPos = -1;
    if (part.partCount == 0) {
      // An empty article: nothing follows the chunk header.
      out = std::move(part);
      return true;
    }
  } else {
    // The last part has nextPos -1, so asking for a part past it reports the file as ended.
    if (previous->nextPos < 0) return ended();
    std::memcpy(part.header, previous->header, sizeof part.header);
    part.partCount = previous->partCount;
    part.index = previous->index + 1;
    part.pos = previous->nextPos;
    part.prevPos = previous->pos;
    if (!SeekTo(sectionOffset_ + part.pos)) return ended();
  }
  if (!ReadPart(entry, part)) return false;
  out = std::move(part);
  return true;
}

// A part is a 2-byte stored length, the attribute byte, a flag byte, the stored bytes, a pad byte
// when the length is odd, then the length again. Example: stored 5 takes 4 + 5 + 1 + 2 = 12 bytes.
bool CVsaValReader::ReadPart(const MenuEntry& entry, TextPart& part) {
  const long filepos = static_cast<long>(entry.filepos);
  auto ended = [&] {
    SetError(rv::Format("ph::CVsaValReader::ReadText, tiedosto loppui kesken (pos=%ld).",
                        filepos));
    return false;
  };
  auto badData = [&] {
    SetError(rv::Format("ph::CVsaValReader::ReadText, huonoa dataa (textpos=%ld).", filepos));
    return false;
  };
  unsigned char head[4];
  if (!ReadBytes(head, sizeof head)) return ended();
  const uint16_t stored = ReadU16(head);
  const uint8_t attribute = head[2];
  const uint8_t flags = head[3];
  std::string bytes;
  try {
    bytes.resize(stored);
  } catch (const std::bad_alloc&) {
    SetError("CVsaValReader, muisti loppui.");
    return false;
  }
  if (!ReadBytes(bytes.data(), stored)) return ended();
  // Flag bit 1 marks a part packed with the "PAK2" table.
  if (flags & 1) {
    std::string unpacked;
    if (!table_.Unpack(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                       unpacked)) {
      return badData();
    }
    bytes = std::move(unpacked);
  }
  part.text = ConvertText(bytes);
  unsigned char tail[3];
  const size_t tailSize = 2 + (stored % 2);
  if (!ReadBytes(tail, tailSize)) return ended();
  if (ReadU16(tail + tailSize - 2) != stored) return badData();
  // Checked only after the trailer, so a part with both a bad trailer and the encrypted bit
  // reports bad data.
  if (flags & 2) {
    SetError(rv::Format(
        "ph::CVsaValReader::ReadText, tiedosto on kryptattu - ei voida purkaa (pos=%ld).",
        filepos));
    return false;
  }
  part.attribute = attribute;
  if (part.index + 1 < part.partCount) {
    // Parts lie back to back, so the next one starts right after this part's trailer.
    part.nextPos = static_cast<long>(filePos_ - sectionOffset_);
    part.text.push_back('\n');
  } else {
    part.nextPos = -1;
  }
  return true;
}

// Each non-last part already ends in "\n", so parts "a", "b", "c" join as "a\nb\nc"; an article
// with no parts gives an empty text.
bool CVsaValReader::ReadArticle(const MenuEntry& entry, std::string& text) {
  try {
    TextPart part;
    if (!ReadText(entry, nullptr, part)) return false;
    std::string joined;
    if (part.partCount > 0) joined = part.text;
    for (int i = 1; i < part.partCount; ++i) {
      TextPart next;
      if (!ReadText(entry, &part, next)) return false;
      joined += next.text;
      part = std::move(next);
    }
    text = std::move(joined);
    return true;
  } catch (const std::bad_alloc&) {
    SetError("CVsaValReader, muisti loppui.");
    return false;
  }
}

// Example: "x/pub.val" with n 12 gives "x/pub.012".
bool MuodostaValNimi(const std::string& path, unsigned n, std::string& out) {
  const size_t dot = ExtensionDot(path);
  if (dot == std::string::npos) return false;
  out = path.substr(0, dot) + rv::Format(".%03u", n);
  return true;
}

// Loads only the header, so no menus or texts are read.
int DataFileCount(const std::string& path) {
  CVsaValReader reader;
  if (!reader.Load(path, true)) return -1;
  return reader.Identity().dataFileCount;
}

bool RemovePublicationFiles(const std::string& controlPath) {
  // A count of -1 or 0 touches no data file; only the control file's removal decides the result.
  const int count = DataFileCount(controlPath);
  for (int n = 1; n <= count; ++n) {
    std::string dataPath;
    if (MuodostaValNimi(controlPath, static_cast<unsigned>(n), dataPath)) {
      std::remove(dataPath.c_str());
    }
  }
  return std::remove(controlPath.c_str()) == 0;
}

bool IsPublicationFile(const std::string& path) {
  return rv::EndsWithNoCase(path, ".rvf") || rv::EndsWithNoCase(path, ".val");
}

}  // namespace ph
