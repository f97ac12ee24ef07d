/*
 * Keeps the reading positions of plain documents in a map keyed by document path, and reads and
 * writes that map as a line file. Load must come first: it sets the file that Save later rewrites
 * and fills the map from it. Find, Store and Remove pass their argument through Normalise, so a
 * lookup hits the key that Store wrote for the same document. Paths are 8-bit in the file and
 * UTF-8 in the map. They are converted on Load and converted back on Save.
 */
#include "core/views/document_positions.h"

#include <climits>
#include <filesystem>
#include <string_view>

#include "core/base/atomic_file.h"
#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"

namespace rv {
namespace {

// Like strtol on the text after the separator: blanks, a sign, digits; clamped to 32 bits.
std::int32_t ParsePosition(std::string_view text) {
  // Text with no digits gives 0, and anything after the digits is ignored: "  -12abc" gives -12.
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping once the value passes INT_MAX + 1 keeps the long long from overflowing on very long
    // digit runs. The clamp below still sees a value that is too large.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  // "-2147483648" negates to exactly INT_MIN and is kept. "+3000000000" clamps to INT_MAX.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string CSijaintiDB::Normalise(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // When no absolute form can be made, the path is returned unchanged and becomes the key as
  // given.
  fs::path absolute = fs::absolute(fs::path(path), ec);
  if (ec) return path;
  fs::path canonical = fs::weakly_canonical(absolute, ec);
  // weakly_canonical resolves the part of the path that exists. If it fails, the lexically
  // normalised absolute path is used.
  return ec ? absolute.lexically_normal().string() : canonical.string();
}

bool CSijaintiDB::Load(const std::string& file) {
  file_ = file;
  positions_.clear();
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) {
    // The file exists but cannot be read: fail. A missing file is created empty instead, and
    // success then depends on that write.
    if (FileExists(file)) return false;
    return WriteFileAtomically(file, std::string());
  }
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    // After the last line, start becomes size + 1 or size, and the loop ends even without a final
    // newline.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // The first quote-comma splits the line, so `"/home/u/a.txt",1234` yields the path
    // /home/u/a.txt and the position 1234.
    const std::size_t separator = line.find("\",");
    if (separator == std::string_view::npos) continue;
    std::string path;
    for (char c : line.substr(0, separator))
      if (c != '"') path.push_back(c);
    if (path.empty()) continue;
    // Keys read here are taken as written, without Normalise. A later line for the same path
    // replaces an earlier one.
    positions_[AnsiToUtf8(path)] = ParsePosition(line.substr(separator + 2));
  }
  return true;
}

bool CSijaintiDB::Save() const {
  std::string out;
  for (const auto& [path, position] : positions_)
    out += Format("\"%s\",%ld\r\n", Utf8ToAnsi(path).c_str(), static_cast<long>(position));
  return WriteFileAtomically(file_, out);
}

bool CSijaintiDB::Find(const std::string& documentPath, std::int32_t& position) const {
  const auto it = positions_.find(Normalise(documentPath));
  if (it == positions_.end()) return false;
  position = it->second;
  return true;
}

bool CSijaintiDB::Store(const std::string& documentPath, std::int32_t position) {
  const std::string key = Normalise(documentPath);
  // A path holding a quote or a line break could not be read back by Load, so it is refused.
  if (key.empty() || key.find_first_of("\"\r\n") != std::string::npos) return false;
  positions_[key] = position;
  return true;
}

bool CSijaintiDB::Remove(const std::string& documentPath) {
  // erase returns how many keys went, 0 or 1.
  return positions_.erase(Normalise(documentPath)) > 0;
}

}  // namespace rv
