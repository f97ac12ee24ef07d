// The packer: makes a publication (control file and numbered data files) from a description
// held in memory, or from a readable source folder (a manifest and one UTF-8 text file per
// article; the format is described in samples/README.md). Tests use PackPublication directly
// to make fixtures in-process; the fault fields exist only for fixtures the reader must refuse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pubfile/val_reader.h"

namespace ph {

enum class PackEncoding {
  Utf8,        // "Unicode utf-8 urvf" header, UTF-8 strings and texts
  EightBit,    // the 8-bit table throughout
  TwoSection,  // an 8-bit section, then a UTF-8 one at the offset written after "urvf="
};

enum class PackCompression {
  Auto,    // a part is packed when that makes it smaller
  Never,
  Always,  // every non-empty part is packed
};

struct PackArticle {
  std::string title;               // UTF-8
  std::vector<std::string> parts;  // UTF-8 paragraphs, one part each
  uint16_t dataFile = 0;           // 0 = the control file, else the numbered data file
  uint16_t articleNum = 0;         // 0: the article's 1-based place in PackSource::articles
  uint16_t extraFlags = 0;         // entry flags besides kEntryArticle (kEntryWorkbook, ...)
  uint8_t attribute = 0;           // attribute byte of every part
  bool tx00 = false;               // tag "TX00" instead of "TEXT"

  // Faults, for refusal fixtures only.
  int encryptedPart = -1;         // this part carries the encrypted bit
  int badTrailerPart = -1;        // this part's trailing length differs from its leading one
  int truncatedPackedPart = -1;   // this part is packed and its bit stream cut short
  int chunkArticleNum = -1;       // >= 0: the number written in the text chunk instead
};

struct PackItem {
  enum Kind { kArticle, kSubmenu };
  Kind kind = kArticle;
  int target = 0;     // index into PackSource::articles or PackSource::menus
  std::string title;  // submenu entries: the entry's title (empty: the submenu's own title)
};

struct PackMenu {
  std::string title;
  std::vector<PackItem> items;
};

// A chunk written as given, for unknown tags, "TPAK" and the like.
struct PackChunk {
  std::string tag;   // four ASCII letters
  std::string data;
  int afterMenu = -1;  // -1: before the menus, else after menus[afterMenu]
};

struct PackSource {
  PublicationIdentity identity;  // dataFileCount is computed from the articles
  PackEncoding encoding = PackEncoding::Utf8;
  PackCompression compression = PackCompression::Auto;
  std::string header;  // header-line text before CR LF 0x1A; empty: the usual one
  std::vector<PackMenu> menus;  // menus[0] is the main menu; none: a single-article file
  std::vector<PackArticle> articles;
  bool mainMenuAsVali = false;  // fixture: no "PVAL", menus[0] written as "VALI"
  bool hasExts = false;
  std::string exts;  // 40 bytes (padded with zeros)
  std::vector<PackChunk> chunks;          // among the header chunks and menus
  std::vector<PackChunk> trailingChunks;  // after the control file's text chunks
  int alkuLengthDelta = 0;  // fixture: "ALKU" length field off by this much
};

// Writes controlPath and its data files. False leaves an error text; files already written by
// the failed call are removed.
bool PackPublication(const PackSource& source, const std::string& controlPath, std::string& error);

// Reads a manifest and the article files it names (paths relative to the manifest's folder).
bool LoadPackSource(const std::string& manifestPath, PackSource& source, std::string& error);

// Unicode to the control file's 8-bit table; false when a character has no byte there.
bool Utf8ToCp437(const std::string& utf8, std::string& out, char32_t* missing = nullptr);

}  // namespace ph
