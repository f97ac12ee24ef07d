// ph::CVsaValReader: the reader of one publication. It loads the control file (header line,
// identity, table-of-contents menus, packing table), keeps the flat article list in
// table-of-contents order, and reads article texts from the control file or the numbered data
// files as UTF-8. Every failure gives false and a Finnish error text from LastError(); whatever
// the bytes, nothing is thrown and nothing is read past a buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/px_ptr.h"
#include "core/pubfile/control_header.h"
#include "core/pubfile/huffman_table.h"

namespace rv {
class CSectionedBook;
}

namespace ph {

// Bits of MenuEntry::flags.
enum MenuEntryFlag : uint16_t {
  kEntryArticle = 1,   // an article (else a submenu)
  kEntryExts = 2,      // archived from a source that had an "EXTS" chunk
  kEntryArchived = 4,  // an archived copy; not archived again
  kEntryWorkbook = 8,  // in a kind 5 publication: a workbook article
  kEntryNonLinear = 16,  // a book's section outside the reading order: skipped by continuous reading
};

constexpr uint16_t kWorkbookKind = 5;

// One entry of a table-of-contents menu. Positions are relative to the section offset.
struct MenuEntry {
  std::string title;       // UTF-8
  uint16_t flags = 0;
  uint32_t entryPos = 0;   // position of the entry's first byte (its flags)
  uint32_t filepos = 0;    // article: its text chunk; submenu: the submenu's key
  uint16_t tiednum = 0;    // data-file number, 0 = the control file (articles only)
  uint16_t Articlenum = 0; // compared with the text chunk's number (articles only)

  bool IsArticle() const { return (flags & kEntryArticle) != 0; }
};

struct Menu {
  std::string title;  // UTF-8
  uint32_t key = 0;   // 0 for the main menu, else the position of its "VALI" chunk
  std::vector<MenuEntry> entries;
};

struct HeaderClass {
  bool isDocument = false;
  bool isArchived = false;
};

// One part of an article text, as ReadText gives it.
struct TextPart {
  std::string text;          // UTF-8, with "\n" appended when another part follows
  uint8_t attribute = 0;
  long pos = -1;             // relative position of the part's first byte
  long prevPos = -1;
  long nextPos = -1;         // -1 when this is the last part
  int index = 0;             // 0-based part number
  unsigned char header[12] = {};  // the text chunk's first 12 bytes (tag, length, count, number)
  uint16_t partCount = 0;    // from the chunk header
};

class CVsaValReader {
 public:
  CVsaValReader();
  ~CVsaValReader();
  CVsaValReader(const CVsaValReader&) = delete;
  CVsaValReader& operator=(const CVsaValReader&) = delete;

  // The program's "-dos" switch: read two-section files from their 8-bit section. New readers
  // take the process-wide default, which the application sets once from its command line.
  static void SetDefaultDosMode(bool dos);
  static bool DefaultDosMode();
  void SetDosMode(bool dos) { dosMode_ = dos; }
  bool DosMode() const { return dosMode_; }

  // A publication, or a book (rv::IsBookPath): its sections are then the articles, its
  // navigation the menus, and ReadText/ReadArticle give a section's text.
  bool Load(const std::string& path, bool headerOnly = false);
  bool IsLoaded() const { return loaded_; }
  // The book behind this reader, or null for a publication.
  rv::CSectionedBook* Book() const { return book_.get(); }
  // The 1-based article of a book's section (0-based), 0 when none.
  int ArticleOfSection(int section) const;

  const Menu* FindMenu(uint32_t key) const;
  const std::vector<rv::px_ptr<Menu>>& Menus() const { return menus_; }
  int ArticleCount() const { return static_cast<int>(articles_.size()); }
  const MenuEntry* ArticleAt(int index) const;  // 0-based; nullptr when out of range

  // Path of the file holding the entry's text and the absolute offset of its text chunk.
  bool DataFilePath(const MenuEntry& entry, std::string& path, int64_t& offset) const;
  std::string PublicationTitle() const;
  HeaderClass ClassifyHeader() const;

  // The first part (previous == nullptr) or the part after `previous`.
  bool ReadText(const MenuEntry& entry, const TextPart* previous, TextPart& out);
  // All parts joined; `text` is set only on success.
  bool ReadArticle(const MenuEntry& entry, std::string& text);

  bool DecodeTable(const unsigned char* data, size_t length);
  bool Unpack(const unsigned char* stored, size_t length, std::string& out) const;

  const std::string& LastError() const { return error_; }

  const PublicationIdentity& Identity() const { return identity_; }
  const std::string& HeaderLine() const { return header_; }  // raw bytes, ends with 0x1A
  bool IsEightBit() const { return eightBit_; }
  int64_t SectionOffset() const { return sectionOffset_; }
  const std::string& ControlPath() const { return controlPath_; }
  const std::string& PathWithoutExtension() const { return basePath_; }
  const std::string& Pak2Data() const { return pak2_; }
  const HuffmanTable& Table() const { return table_; }
  bool HasExts() const { return hasExts_; }
  const unsigned char* Exts() const { return exts_; }
  uint32_t TextPosition() const { return textPos_; }  // first text chunk of the control file
  bool IsSingleArticle() const { return defaultMenu_; }

  // How many times a file was opened since construction; shows that reads share one open file.
  int FileOpenCount() const { return openCount_; }

 private:
  void Reset();
  bool LoadFile(const std::string& path, bool headerOnly);
  bool LoadBook(const std::string& path);
  void AddBookMenu(int item, uint32_t key, const std::string& title);
  bool ReadBookText(const MenuEntry& entry, TextPart& out);
  void SetError(std::string text);
  void SetFormatError();
  bool OpenFile(const std::string& path);
  void CloseFile();
  bool SeekTo(int64_t absolute);
  bool ReadBytes(void* to, size_t count);  // all or nothing
  int64_t Tell() const { return filePos_; }
  bool ReadMenu(uint32_t length, uint32_t key);
  void BuildArticleList();
  std::string ConvertText(const std::string& bytes) const;
  bool ReadPart(const MenuEntry& entry, TextPart& out);

  bool dosMode_;
  bool loaded_ = false;
  std::string header_;
  bool eightBit_ = false;
  int64_t sectionOffset_ = 0;
  PublicationIdentity identity_;
  std::vector<rv::px_ptr<Menu>> menus_;
  std::unordered_map<uint32_t, const Menu*> menuByKey_;
  std::vector<const MenuEntry*> articles_;
  std::string pak2_;
  HuffmanTable table_;
  bool hasExts_ = false;
  unsigned char exts_[40] = {};
  uint32_t textPos_ = 0;
  bool defaultMenu_ = false;

  std::unique_ptr<rv::CSectionedBook> book_;
  uint32_t nextEntryPos_ = 0;  // a book's entries are numbered in the order they are made

  std::FILE* file_ = nullptr;
  std::string openPath_;
  int64_t filePos_ = 0;
  int openCount_ = 0;
  std::string controlPath_;
  std::string basePath_;
  std::string error_;
};

// isDocument and isArchived from a header line (CVsaValReader::ClassifyHeader).
HeaderClass ClassifyHeaderLine(const std::string& header);

// Data-file path of a control file: the path without its extension, "." and n in at least
// three digits. False when the file name has no ".".
bool MuodostaValNimi(const std::string& path, unsigned n, std::string& out);
// `dataFileCount` of a control file read with headerOnly; -1 when it does not load.
int DataFileCount(const std::string& path);
// Deletes the data files (failures ignored), then the control file; true when the control
// file was deleted.
bool RemovePublicationFiles(const std::string& controlPath);
// ".rvf" or ".val", letters compared without regard to case.
bool IsPublicationFile(const std::string& path);

// Whether an article may be archived: it is no archived copy itself (flag 4 clear) and its
// text lies in the control file (`tiednum` 0).
bool CanArchiveArticle(const MenuEntry& entry);

// Writes a one-article control file at `targetPath` from the entry of `reader`. Texts are
// UTF-8. An article of an 8-bit publication is written with its text converted to UTF-8, so
// the copy reads correctly. False leaves no target file and sets `error` to the reason.
bool ArchiveArticle(CVsaValReader& reader, const MenuEntry& entry, const std::string& targetPath,
                    const std::string& menuTitle, const std::string& name, uint16_t category,
                    std::string& error);

}  // namespace ph
