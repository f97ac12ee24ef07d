// The packer's readable source: a manifest with the identity fields and the menu tree, and one
// UTF-8 text file per article. samples/README.md describes the format for writers of sources.
#include <cstdlib>
#include <map>
#include <sstream>

#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/pubfile/packer.h"

namespace ph {
namespace {

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

// Splits on `by` and trims each field, so "a | b" gives {"a","b"} and "a||b" keeps an empty middle
// field; an empty string gives no fields at all.
std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(s);
  while (std::getline(in, field, by)) out.push_back(Trim(field));
  // getline drops an empty last field, so it is put back here: "a|" gives {"a",""}, which lets
  // Article reject "TITLE |" as having an empty file field.
  if (!s.empty() && s.back() == by) out.push_back("");
  return out;
}

// Stream extraction splits on any run of whitespace, so "a   b" gives {"a","b"} and a blank string
// gives no words.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

bool ParseNumber(const std::string& text, long min, long max, long& value) {
  // strtol turns "" into 0 with `end` at the terminator, which would pass the checks below, so
  // empty text is refused first.
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  // The whole text must be digits (strtol still takes leading blanks and a sign), and the value
  // must lie in [min, max]; "12x" fails at `*end`.
  return *end == '\0' && value >= min && value <= max;
}

// Spaces are dropped, then each pair of characters is one byte: "0A ff" gives two bytes, "ABC"
// fails on the odd count, and empty text gives no bytes and true.
bool ParseHex(const std::string& text, std::string& out) {
  out.clear();
  std::string digits;
  for (char c : text) {
    if (c != ' ') digits.push_back(c);
  }
  if (digits.size() % 2 != 0) return false;
  for (size_t i = 0; i < digits.size(); i += 2) {
    char* end = nullptr;
    const std::string byte = digits.substr(i, 2);
    const long v = std::strtol(byte.c_str(), &end, 16);
    if (*end != '\0') return false;
    out.push_back(static_cast<char>(v));
  }
  return true;
}

// Paragraphs are separated by blank lines; the lines of one paragraph are joined with a space.
// With `lines`, every line is one part as it stands.
std::vector<std::string> SplitParts(const std::string& text, bool lines) {
  // In paragraph mode, "a\n  b\n\n\nc" gives {"a b","c"}: lines are trimmed, and runs of blank
  // lines never make empty parts.
  std::vector<std::string> parts;
  std::istringstream in(text);
  std::string line;
  std::string paragraph;
  bool open = false;
  while (std::getline(in, line)) {
    // Takes the CR off CRLF line endings, so files with either ending split the same way.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (lines) {
      // Line mode keeps each line untrimmed, blank lines included, so a blank line becomes an
      // empty part.
      parts.push_back(line);
      continue;
    }
    const std::string t = Trim(line);
    if (t.empty()) {
      if (open) parts.push_back(paragraph);
      paragraph.clear();
      open = false;
    } else {
      if (open) paragraph += ' ';
      paragraph += t;
      open = true;
    }
  }
  // A paragraph at the end of the text with no blank line after it still becomes a part.
  if (open) parts.push_back(paragraph);
  return parts;
}

// Line is called once for each manifest line in order, and Finish once at the end. Nesting comes
// from the stack of open menus and their indents. Links are held until Finish because a link may
// name a label that is defined further down.
class ManifestParser {
 public:
  ManifestParser(PackSource& source, std::string folder)
      : src_(source), folder_(std::move(folder)) {}

  // Indent counts leading spaces and tabs as one column each and is measured before trimming.
  // Lines that are blank or start with '#' are skipped.
  bool Line(const std::string& raw, int number, std::string& error) {
    line_ = number;
    size_t indent = 0;
    while (indent < raw.size() && (raw[indent] == ' ' || raw[indent] == '\t')) ++indent;
    const std::string text = Trim(raw);
    if (text.empty() || text[0] == '#') return true;
    // The first word ends at the first space, so a keyword must be followed by a space to be seen;
    // other lines must hold "key: value".
    const std::string first = text.substr(0, text.find(' '));
    if (first == "menu") return Menu(indent, text.substr(4), error);
    if (first == "article") return Article(indent, text.substr(7), error);
    if (first == "link") return Link(indent, text.substr(4), error);
    if (first == "chunk" || first == "trailing-chunk") return Chunk(first, text, error);
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return Fail(error, "expected 'key: value' or a menu line");
    return Field(Trim(text.substr(0, colon)), Trim(text.substr(colon + 1)), error);
  }

  bool Finish(std::string& error) {
    // Resolves the held links in the order they were written. The first unknown label stops the
    // load and reports that link's own line number.
    for (const auto& [menu, item, label, number] : links_) {
      const auto it = labels_.find(label);
      if (it == labels_.end()) {
        line_ = number;
        return Fail(error, "unknown menu label @" + label);
      }
      // `item` was the index the link item got when it was appended; items are only ever appended,
      // so that index still points at it.
      src_.menus[static_cast<size_t>(menu)].items[item].target = it->second;
    }
    if (src_.articles.empty()) {
      line_ = 0;
      return Fail(error, "no articles");
    }
    return true;
  }

 private:
  // One menu still open for nesting: the indent of its line, its index in `menus`, and the data
  // file its articles and submenus inherit.
  struct Open {
    size_t indent;
    int menu;
    int dataFile;
  };
  // A link item whose target is still a label name, kept with the line it came from for error
  // messages.
  struct PendingLink {
    int menu;
    size_t item;
    std::string label;
    int line;
  };

  // Puts the current line number in front of the message and returns false, so callers can write
  // `return Fail(...)`.
  bool Fail(std::string& error, const std::string& what) {
    error = rv::Format("line %d: %s", line_, what.c_str());
    return false;
  }

  // Closes the menus this line is not inside; returns the enclosing one, or nullptr.
  Open* Parent(size_t indent) {
    while (!open_.empty() && open_.back().indent >= indent) open_.pop_back();
    // A line pops every open menu indented as deep as itself or deeper. With menu A at 0, menu B
    // at 2 and an article at 2, B is closed and the article lands in A.
    return open_.empty() ? nullptr : &open_.back();
  }

  // Sets identity fields and packing options. A key given twice keeps its last value, and any key
  // not listed here is an error.
  bool Field(const std::string& key, const std::string& value, std::string& error) {
    long n = 0;
    PublicationIdentity& id = src_.identity;
    if (key == "kind" || key == "category") {
      if (!ParseNumber(value, 0, 0xFFFF, n)) return Fail(error, key + " is a number 0-65535");
      (key == "kind" ? id.kind : id.category) = static_cast<uint16_t>(n);
    } else if (key == "name") {
      id.name = value;
    } else if (key == "subtitle") {
      id.subtitle = value;
    } else if (key == "date") {
      int y = 0, m = 0, d = 0;
      // %d takes one-digit parts too, so "2024-2-5" is accepted. The only checks are year 0–65535,
      // month 1–12 and day 1–31.
      if (std::sscanf(value.c_str(), "%d-%d-%d", &y, &m, &d) != 3 || y < 0 || y > 0xFFFF ||
          m < 1 || m > 12 || d < 1 || d > 31) {
        return Fail(error, "date is YYYY-MM-DD");
      }
      id.year = static_cast<uint16_t>(y);
      id.month = static_cast<uint8_t>(m);
      id.day = static_cast<uint8_t>(d);
    } else if (key == "encoding") {
      if (value == "utf-8") src_.encoding = PackEncoding::Utf8;
      else if (value == "8-bit") src_.encoding = PackEncoding::EightBit;
      else if (value == "two-section") src_.encoding = PackEncoding::TwoSection;
      else return Fail(error, "encoding is utf-8, 8-bit or two-section");
    } else if (key == "packing") {
      if (value == "auto") src_.compression = PackCompression::Auto;
      else if (value == "never") src_.compression = PackCompression::Never;
      else if (value == "always") src_.compression = PackCompression::Always;
      else return Fail(error, "packing is auto, never or always");
    } else if (key == "header") {
      src_.header = value;
    } else if (key == "exts") {
      // At most 40 bytes; the packer pads EXTS to exactly 40 with zero bytes.
      if (!ParseHex(value, src_.exts) || src_.exts.size() > 40) {
        return Fail(error, "exts is up to 40 bytes in hex");
      }
      src_.hasExts = true;
    } else if (key == "main-as-vali") {
      // Any value other than "yes" clears the option.
      src_.mainMenuAsVali = value == "yes";
    } else if (key == "alku-length-delta") {
      // Passed as-is to EndChunk of the ALKU chunk when the section is built.
      if (!ParseNumber(value, -8, 8, n)) return Fail(error, "alku-length-delta is -8 to 8");
      src_.alkuLengthDelta = static_cast<int>(n);
    } else {
      return Fail(error, "unknown key '" + key + "'");
    }
    return true;
  }

  // The text after "menu" has the shape "Title words @label | data=N". For example, "menu News
  // @news | data=2" gives title "News", label "news" and data file 2. Without data=, the menu
  // inherits its parent's data file, or 0 at top level.
  bool Menu(size_t indent, const std::string& rest, std::string& error) {
    Open* parent = Parent(indent);
    std::vector<std::string> fields = Split(rest, '|');
    std::vector<std::string> words = Words(fields.empty() ? "" : fields[0]);
    std::string label;
    // Only a last word starting with '@' is a label; a lone "@" gives an empty label, and no label
    // is registered for it.
    if (!words.empty() && words.back()[0] == '@') {
      label = words.back().substr(1);
      words.pop_back();
    }
    std::string title;
    // Rebuilds the title from its words with single spaces, so spacing inside the title is
    // normalised.
    for (const std::string& w : words) title += (title.empty() ? "" : " ") + w;
    int dataFile = parent != nullptr ? parent->dataFile : 0;
    for (size_t f = 1; f < fields.size(); ++f) {
      for (const std::string& opt : Words(fields[f])) {
        long n;
        if (opt.rfind("data=", 0) == 0 && ParseNumber(opt.substr(5), 0, 0xFFFF, n)) {
          dataFile = static_cast<int>(n);
        } else {
          return Fail(error, "unknown menu option '" + opt + "'");
        }
      }
    }
    // Menus are numbered in manifest order, and the packer treats index 0 as the main menu.
    const int index = static_cast<int>(src_.menus.size());
    src_.menus.push_back(PackMenu{title, {}});
    if (!label.empty()) {
      if (!labels_.emplace(label, index).second) return Fail(error, "label @" + label + " twice");
    }
    // Only nested menus become submenu entries; a top-level menu after the first is not listed in
    // any other menu.
    if (parent != nullptr) {
      PackItem item;
      item.kind = PackItem::kSubmenu;
      item.target = index;
      src_.menus[static_cast<size_t>(parent->menu)].items.push_back(item);
    }
    // Pushed even when the menu has no parent, so the lines indented below it nest inside it.
    open_.push_back(Open{indent, index, dataFile});
    return true;
  }

  bool Article(size_t indent, const std::string& rest, std::string& error) {
    Open* parent = Parent(indent);
    // Before the first menu an article may stand alone, which is the form of a publication without
    // menus. After that it must sit inside an open menu.
    if (parent == nullptr && !src_.menus.empty()) {
      return Fail(error, "an article outside every menu");
    }
    const std::vector<std::string> fields = Split(rest, '|');
    if (fields.size() < 2 || fields[0].empty() || fields[1].empty()) {
      return Fail(error, "article TITLE | FILE [| OPTIONS]");
    }
    PackArticle a;
    a.title = fields[0];
    a.dataFile = static_cast<uint16_t>(parent != nullptr ? parent->dataFile : 0);
    bool lines = false;
    for (size_t f = 2; f < fields.size(); ++f) {
      for (const std::string& opt : Words(fields[f])) {
        const size_t eq = opt.find('=');
        const std::string key = opt.substr(0, eq);
        long n = 0;
        const bool number = eq != std::string::npos &&
                            ParseNumber(opt.substr(eq + 1), 0, 0xFFFF, n);
        // Flags are words without '='. Numeric options need "=N" in 0–65535, and some add their
        // own bounds. encrypt, badtrailer and truncate count parts from 1 and are stored from 0,
        // so "encrypt=1" marks part 0. num must be above 0, because 0 means the number is chosen
        // automatically.
        if (key == "workbook" && eq == std::string::npos) a.extraFlags |= kEntryWorkbook;
        else if (key == "archived" && eq == std::string::npos) a.extraFlags |= kEntryArchived;
        else if (key == "tx00" && eq == std::string::npos) a.tx00 = true;
        else if (key == "lines" && eq == std::string::npos) lines = true;
        else if (key == "data" && number) a.dataFile = static_cast<uint16_t>(n);
        else if (key == "num" && number && n > 0) a.articleNum = static_cast<uint16_t>(n);
        else if (key == "attr" && number && n < 256) a.attribute = static_cast<uint8_t>(n);
        else if (key == "chunknum" && number) a.chunkArticleNum = static_cast<int>(n);
        else if (key == "encrypt" && number && n > 0) a.encryptedPart = static_cast<int>(n - 1);
        else if (key == "badtrailer" && number && n > 0) a.badTrailerPart = static_cast<int>(n - 1);
        else if (key == "truncate" && number && n > 0) a.truncatedPackedPart = static_cast<int>(n - 1);
        else return Fail(error, "unknown article option '" + opt + "'");
      }
    }
    // Relative paths are taken from the manifest's folder.
    const std::string path = rv::IsRelativePath(fields[1]) ? folder_ + fields[1] : fields[1];
    std::string text;
    if (!rv::ReadWholeFile(path, text)) return Fail(error, "cannot read " + path);
    // A UTF-8 byte order mark is dropped before the text is checked and split.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (!rv::IsValidUtf8(text)) return Fail(error, path + " is not UTF-8");
    a.parts = SplitParts(text, lines);
    const int index = static_cast<int>(src_.articles.size());
    src_.articles.push_back(std::move(a));
    // A standalone article from before any menu is stored but is not listed in a menu.
    if (parent != nullptr) {
      PackItem item;
      item.kind = PackItem::kArticle;
      item.target = index;
      src_.menus[static_cast<size_t>(parent->menu)].items.push_back(item);
    }
    return true;
  }

  bool Link(size_t indent, const std::string& rest, std::string& error) {
    Open* parent = Parent(indent);
    // rfind takes the last '>', so the title itself may contain '>'.
    const size_t arrow = rest.rfind('>');
    if (parent == nullptr || arrow == std::string::npos) {
      return Fail(error, "link TITLE > @LABEL inside a menu");
    }
    const std::string label = Trim(rest.substr(arrow + 1));
    if (label.size() < 2 || label[0] != '@') return Fail(error, "link target is @LABEL");
    PackItem item;
    item.kind = PackItem::kSubmenu;
    // A link is a submenu entry with its own title, which the packer shows instead of the target
    // menu's title. Its target is set by Finish.
    item.title = Trim(rest.substr(0, arrow));
    auto& items = src_.menus[static_cast<size_t>(parent->menu)].items;
    // The entry's index is taken before push_back, so it is the position the item is about to
    // take.
    links_.push_back({parent->menu, items.size(), label.substr(1), line_});
    items.push_back(item);
    return true;
  }

  // "chunk TAG HEX..." needs a four-character tag; the remaining words are joined and read as hex.
  // A chunk is placed after the last menu defined so far, or at -1 before any menu. A
  // trailing-chunk goes after all text chunks.
  bool Chunk(const std::string& kind, const std::string& text, std::string& error) {
    const std::vector<std::string> words = Words(text);
    if (words.size() < 2 || words[1].size() != 4) return Fail(error, kind + " TAG [HEX]");
    PackChunk c;
    c.tag = words[1];
    std::string hex;
    for (size_t i = 2; i < words.size(); ++i) hex += words[i];
    if (!ParseHex(hex, c.data)) return Fail(error, "chunk data is hex");
    if (kind == "chunk") {
      c.afterMenu = static_cast<int>(src_.menus.size()) - 1;
      src_.chunks.push_back(std::move(c));
    } else {
      src_.trailingChunks.push_back(std::move(c));
    }
    return true;
  }

  PackSource& src_;
  std::string folder_;
  int line_ = 0;
  std::vector<Open> open_;
  // Label name to menu index; a second use of a label fails.
  std::map<std::string, int> labels_;
  std::vector<PendingLink> links_;
};

}  // namespace

// The source is reset before parsing. On failure it keeps whatever was parsed up to the failing
// line, and the error starts with the manifest path.
bool LoadPackSource(const std::string& manifestPath, PackSource& source, std::string& error) {
  std::string text;
  if (!rv::ReadWholeFile(manifestPath, text)) {
    error = "cannot read " + manifestPath;
    return false;
  }
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  if (!rv::IsValidUtf8(text)) {
    error = manifestPath + " is not UTF-8";
    return false;
  }
  source = PackSource{};
  ManifestParser parser(source, rv::FolderOf(manifestPath));
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Line numbers start at 1 and are used in every error message.
    if (!parser.Line(line, ++number, error)) {
      error = manifestPath + ": " + error;
      return false;
    }
  }
  if (!parser.Finish(error)) {
    error = manifestPath + ": " + error;
    return false;
  }
  return true;
}

}  // namespace ph
