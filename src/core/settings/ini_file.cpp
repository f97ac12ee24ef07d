/*
 * Reads and edits INI-style settings files without disturbing the lines it does not touch. Parse
 * detects a UTF-8 or UTF-16LE BOM, or falls back from UTF-8 to ANSI, and splits the text into
 * lines that each keep their own terminator; lookups and edits scan those lines for section
 * headers and key lines, matching names without regard to case, and Serialize joins them back in
 * the detected encoding. IniWriteString does the whole read-modify-write under an in-process mutex
 * and a lock on the settings folder, and skips the write when the bytes would not change.
 */
#include "core/settings/ini_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <climits>
#include <mutex>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "core/base/text_convert.h"

namespace rv {
namespace {

constexpr std::string_view kBlanks = " \t\v\f";

std::string_view Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(kBlanks);
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(kBlanks);
  return s.substr(b, e - b + 1);
}

// The name of a section header line, or nullopt when the line is no header.
std::optional<std::string_view> HeaderName(std::string_view line) {
  // The name runs to the first ']' or, without one, to the line's end, trimmed both times: "[
  // Fonts ] x" and "[Fonts" both give "Fonts", and "[]" is a header with an empty name.
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  const std::string_view inner = t.substr(1);
  const size_t close = inner.find(']');
  return Trim(close == std::string_view::npos ? inner : inner.substr(0, close));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// A "key=value" line; comments, blank lines and lines without '=' are not keys.
std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '[') return std::nullopt;
  // Only the first '=' splits, so "a = b=c" gives key "a" and value "b=c".
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

std::string Unquote(std::string_view v) {
  // Only a matching pair is removed: 'x' gives x, while 'x" and a lone quote stay as they are.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Writers in this process take the mutex; writers in other processes meet at a lock on the
// settings folder, so two read-modify-write cycles never lose each other's change.
std::mutex g_writeMutex;

class FolderLock {
 public:
  // An empty folder name means the current directory. If the folder cannot be opened, no lock is
  // taken and the write goes ahead unlocked.
  explicit FolderLock(const std::string& folder)
      : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

IniDocument LoadFile(const std::string& file) {
  std::string bytes;
  // A missing or unreadable file reads as an empty document, in which every lookup returns
  // nullopt.
  if (!ReadWholeFile(file, bytes)) bytes.clear();
  return IniDocument::Parse(bytes);
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  std::string text;
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    doc.encoding_ = Encoding::Utf8Bom;
    // A BOM file that is not valid UTF-8 after the mark is converted from ANSI but keeps Utf8Bom,
    // so it is written back as UTF-8 with a BOM.
    text = IsValidUtf8(bytes.substr(3)) ? std::string(bytes.substr(3)) : AnsiToUtf8(bytes.substr(3));
  } else if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
    doc.encoding_ = Encoding::Utf16Le;
    std::u16string wide;
    // Code units are built little-endian from byte pairs; an odd trailing byte is ignored.
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                           (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    text = Utf16ToUtf8(wide);
  } else if (IsValidUtf8(bytes)) {
    text = std::string(bytes);
  } else {
    doc.encoding_ = Encoding::Ansi;
    text = AnsiToUtf8(bytes);
  }

  bool newlineSeen = false;
  size_t pos = 0;
  while (pos < text.size()) {
    // "\r\n" is one terminator, a lone '\r' or '\n' another; "a\n" yields one line and an
    // unterminated last line keeps an empty end, so Serialize returns the exact bytes. The first
    // terminator seen becomes newline_ for lines added later.
    const size_t brk = text.find_first_of("\r\n", pos);
    Line line;
    if (brk == std::string::npos) {
      line.text = text.substr(pos);
      pos = text.size();
    } else {
      line.text = text.substr(pos, brk - pos);
      const bool crlf = text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n';
      line.end = crlf ? "\r\n" : std::string(1, text[brk]);
      pos = brk + line.end.size();
      if (!newlineSeen) {
        doc.newline_ = line.end;
        newlineSeen = true;
      }
    }
    doc.lines_.push_back(std::move(line));
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::string text;
  for (const Line& l : lines_) {
    text += l.text;
    text += l.end;
  }
  switch (encoding_) {
    case Encoding::Utf8Bom:
      return "\xEF\xBB\xBF" + text;
    case Encoding::Utf16Le: {
      std::string out = "\xFF\xFE";
      for (char16_t c : Utf8ToUtf16(text)) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
      }
      return out;
    }
    case Encoding::Utf8:
    case Encoding::Ansi:
      break;
  }
  return text;
}

std::optional<size_t> IniDocument::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = HeaderName(lines_[i].text);
    // Only the first section of a repeated name is found, so Get, Set and KeyNames never see the
    // later ones.
    if (name && EqualsNoCaseUtf8(*name, section)) return i;
  }
  return std::nullopt;
}

size_t IniDocument::SectionEnd(size_t h) const {
  size_t i = h + 1;
  while (i < lines_.size() && !HeaderName(lines_[i].text)) ++i;
  return i;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
  const auto h = FindSection(section);
  if (!h) return std::nullopt;
  const size_t end = SectionEnd(*h);
  for (size_t i = *h + 1; i < end; ++i) {
    const auto kl = ParseKeyLine(lines_[i].text);
    if (kl && EqualsNoCaseUtf8(kl->key, key)) return Unquote(kl->value);
  }
  return std::nullopt;
}

void IniDocument::Set(std::string_view section, std::string_view key, const std::string* value) {
  const auto h = FindSection(section);
  if (!h) {
    if (!value) return;
    // The last line gets a terminator first, so the new header does not run onto it.
    if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = newline_;
    lines_.push_back({"[" + std::string(section) + "]", newline_});
    lines_.push_back({std::string(key) + "=" + *value, newline_});
    return;
  }
  size_t end = SectionEnd(*h);
  size_t lastKey = *h;
  bool replaced = false;
  for (size_t i = *h + 1; i < end;) {
    const auto kl = ParseKeyLine(lines_[i].text);
    if (kl && EqualsNoCaseUtf8(kl->key, key)) {
      // The first matching key is rewritten keeping its own spelling; later duplicates stay when a
      // value is set, and all of them are erased when value is null, which deletes the key.
      if (value && !replaced) {
        lines_[i].text = std::string(kl->key) + "=" + *value;
        replaced = true;
        lastKey = i++;
      } else if (!value) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
        --end;
      } else {
        ++i;
      }
      continue;
    }
    // lastKey follows the section's last key line (the header if it has none), so a new key goes
    // right after the keys and before any trailing blank or comment lines.
    if (kl) lastKey = i;
    ++i;
  }
  if (value && !replaced) {
    if (lines_[lastKey].end.empty()) lines_[lastKey].end = newline_;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastKey + 1),
                  {std::string(key) + "=" + *value, newline_});
  }
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& l : lines_)
    if (const auto name = HeaderName(l.text)) names.emplace_back(*name);
  return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  const auto h = FindSection(section);
  if (!h) return names;
  const size_t end = SectionEnd(*h);
  for (size_t i = *h + 1; i < end; ++i)
    if (const auto kl = ParseKeyLine(lines_[i].text)) names.emplace_back(kl->key);
  return names;
}

// Reads an optional sign and the leading digits, stopping at anything else: "12abc" gives 12, ""
// gives 0. The magnitude is capped at INT_MAX+1, so the long long cannot overflow, "-2147483648"
// and below give INT_MIN, and larger positive values give INT_MAX.
int IniValueToInt(std::string_view value) {
  value = Trim(value);
  bool negative = false;
  if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
    negative = value.front() == '-';
    value.remove_prefix(1);
  }
  long long n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) n = -n;
  if (n > INT_MAX) n = INT_MAX;
  return static_cast<int>(n);
}

std::optional<std::string> IniReadString(const std::string& file, std::string_view section,
                                         std::string_view key) {
  // The file is read afresh on each call, without taking either write lock.
  return LoadFile(file).Get(section, key);
}

// A null value deletes the key. Returns false when a name or value is refused or the write fails.
// Blanks around names, ']' in a section, or '=', a leading ';' or a leading '[' in a key would
// read back as something else.
bool IniWriteString(const std::string& file, std::string_view section, std::string_view key,
                    const std::string* value) {
  // Names and values that would break the line structure are refused rather than written.
  if (section.empty() || key.empty() || HasLineBreak(section) || HasLineBreak(key) ||
      section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
      Trim(key) != key || Trim(section) != section || key.front() == ';' || key.front() == '[' ||
      (value && HasLineBreak(*value)))
    return false;
  std::lock_guard<std::mutex> guard(g_writeMutex);
  FolderLock lock(FolderOf(file));
  std::string before;
  const bool exists = ReadWholeFile(file, before);
  // Deleting from a file that does not exist counts as done and creates no file.
  if (!exists && !value) return true;
  IniDocument doc = IniDocument::Parse(exists ? before : std::string());
  doc.Set(section, key, value);
  std::string after = doc.Serialize();
  // Settings written back unchanged on every use cost no disk write.
  if (exists && after == before) return true;
  // The settings hold the enciphered download password: the file is the user's alone.
  return WritePrivateFileAtomically(file, after);
}

}  // namespace rv
