// The character-name table of NamesUtf8.txt: words that replace symbols in ordinary speech and
// the spelled names of single characters. The table reloads itself when the file changes.
// It is read and reloaded without a lock: use it from the user-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/speech/position_map.h"

namespace rv {

struct CharNameEntry {
  std::u16string haettava;     // the search string
  std::u16string replacement;  // said in its place in ordinary speech (may be empty)
  std::u16string tavaus;       // the spelled name, for a single character on its own
};

// Parses the names file's bytes. Bad lines are skipped with their number and text in `errors`
// ("huono rivi" messages); the entries come back in file order.
struct CharNameParseResult {
  std::vector<CharNameEntry> entries;
  std::vector<std::string> badLines;  // one message per bad line
};
CharNameParseResult ParseCharNames(std::string_view bytes);

// Shows the error list of a load to the user (the ui implements it with a message box).
class ICharNameErrorSink {
 public:
  virtual ~ICharNameErrorSink() = default;
  virtual void ShowCharNameErrors(const std::string& message) = 0;
};
void SetCharNameErrorSink(ICharNameErrorSink* sink);
// Shows a load's error list through the sink (logged when none is set). The speech rules file
// reports its errors the same way.
void ShowCharNameErrors(const std::string& message);

class CharNameTable {
 public:
  // Replaces the entries: sorts them, records duplicates in `duplicates` and builds the index.
  void SetEntries(std::vector<CharNameEntry> entries, std::vector<std::string>* duplicates);
  // Loads a names file; false when it cannot be opened (the table is then empty).
  bool Load(const std::string& path);
  void Clear();
  bool Empty() const { return m_entries.empty(); }
  const std::vector<CharNameEntry>& Entries() const { return m_entries; }

  // The entry whose search string matches `text` at `pos` (the longest one), or null.
  const CharNameEntry* Find(std::u16string_view text, std::size_t pos) const;
  // The spelled name of the longest entry beginning with `c`, or "Unicode merkki %d".
  std::u16string CharName(char16_t c) const;
  // Ordinary-speech substitution of every listed sequence; `map`, when given, receives where
  // each part of the result came from.
  void SubstituteNames(std::u16string& text, PositionMap* map = nullptr) const;

 private:
  std::vector<CharNameEntry> m_entries;
  // First character -> position of its first entry.
  std::vector<std::pair<char16_t, std::uint32_t>> m_index;
};

// The program's table of <program folder>/NamesUtf8.txt, loaded or reloaded as needed (the
// file's time is looked at no more than once a second).
CharNameTable& GetNameTable();
// For tests and tools: read the table from another file instead ("" restores the default).
void SetNameTableFile(const std::string& path);

// The spelled name of a character ("Unicode merkki %d" when it has none).
void CharName(char16_t c, std::u16string& name);
std::u16string CharName(char16_t c);
void SubstituteNames(std::u16string& text, PositionMap* map = nullptr);
std::string SubstituteNamesUtf8(std::string_view text);
// Appends each character's name and a line feed to `spelled`; returns the spelled length.
std::size_t SpellWord(std::u16string& spelled, std::u16string_view text);
// The spelling command: spells the words of `text` with pauses, at the spelling speed.
void SpellText(std::u16string_view text);

}  // namespace rv
