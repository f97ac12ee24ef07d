// Reading positions of plain documents: one line per document in an 8-bit text file,
// "\"path\",position" and CR LF, kept sorted by path. An object lives for one command: load,
// look up or change, save.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace rv {

class CSijaintiDB {
 public:
  // Reads the file; a missing file is created empty. False when it can be neither read nor
  // created. Lines without the quote-comma separator or with an empty path are skipped.
  bool Load(const std::string& file);
  // Rewrites the whole file in path order through a temporary file.
  bool Save() const;

  bool Find(const std::string& documentPath, std::int32_t& position) const;
  // Replaces an earlier position of the same document. False for a path the line form cannot
  // carry (one holding a double quote or a line break).
  bool Store(const std::string& documentPath, std::int32_t position);
  // False when the document had no position.
  bool Remove(const std::string& documentPath);

  // The key of a document: its canonical absolute path. Linux file names are case-sensitive,
  // so letters are kept as they are.
  static std::string Normalise(const std::string& path);

  const std::map<std::string, std::int32_t>& Entries() const { return positions_; }

 private:
  std::string file_;
  std::map<std::string, std::int32_t> positions_;
};

}  // namespace rv
