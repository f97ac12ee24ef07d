// The settings file store: INI files read and written the way the classic private-profile
// functions do. Section and key names match without regard to case, the file keeps its order,
// comments and line ends, nothing is cached (every read parses the file) and every write goes to
// disk at once through a temporary file renamed over the old one, readable by its owner alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// One INI text held in memory. Values are UTF-8; a file in another encoding is decoded on
// Parse and Serialize writes it back in the encoding it came in (8-bit text becomes UTF-8).
class IniDocument {
 public:
  enum class Encoding { Utf8, Utf8Bom, Ansi, Utf16Le };

  static IniDocument Parse(std::string_view bytes);
  std::string Serialize() const;

  // The value of the first matching key of the first matching section, blanks around it and
  // one pair of matching quotes removed; nullopt when the key is absent.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Replaces the value, or adds the key at the end of its section, or adds the section at the
  // end of the text. A null value removes the key (every copy of it in that section).
  void Set(std::string_view section, std::string_view key, const std::string* value);

  std::vector<std::string> SectionNames() const;
  std::vector<std::string> KeyNames(std::string_view section) const;

  Encoding encoding() const { return encoding_; }

 private:
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n", "\r" or empty for an unterminated last line
  };
  // Where the section starting at header line `h` ends (one past its last line).
  size_t SectionEnd(size_t h) const;
  std::optional<size_t> FindSection(std::string_view section) const;

  std::vector<Line> lines_;
  Encoding encoding_ = Encoding::Utf8;
  std::string newline_ = "\n";
};

// The integer of a stored value: optional blanks and sign, then the leading decimal digits;
// 0 when there are none. Out-of-range values are clamped.
int IniValueToInt(std::string_view value);

// File-level operations. A missing or unreadable file reads as empty. Writes create the file
// when it is missing; they fail (false) when the folder is missing or the disk refuses, and then
// leave the old file untouched.
std::optional<std::string> IniReadString(const std::string& file, std::string_view section,
                                         std::string_view key);
bool IniWriteString(const std::string& file, std::string_view section, std::string_view key,
                    const std::string* value);

}  // namespace rv
