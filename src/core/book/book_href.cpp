/*
 * Turns a link found inside a book into a normalized path from the book's root and a decoded
 * fragment. Links with a scheme, absolute paths and paths that climb above the root are refused
 * with false. Each link is resolved against the folder of the document it appears in.
 */
#include "core/book/book_href.h"

#include <cctype>
#include <vector>

namespace rv {
namespace {

// A scheme is a letter, then letters, digits, '+', '-' or '.', up to ':': "mailto:x" is true,
// "a/b:c" false because '/' ends the check.
bool HasScheme(const std::string& href) {
  if (href.empty() || !std::isalpha(static_cast<unsigned char>(href[0]))) return false;
  for (char c : href) {
    if (c == ':') return true;
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A '%' not followed by two hex digits is kept literally; "%00" makes the whole link fail.
bool PercentDecode(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 2 < in.size() && HexValue(in[i + 1]) >= 0 && HexValue(in[i + 2]) >= 0) {
      const char c = static_cast<char>(HexValue(in[i + 1]) * 16 + HexValue(in[i + 2]));
      if (c == '\0') return false;
      out += c;
      i += 2;
    } else {
      out += in[i];
    }
  }
  return true;
}

}  // namespace

std::string BookFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // The trailing slash is kept so the result can prefix a name: "OEBPS/ch1.xhtml" gives "OEBPS/";
  // a path without a slash gives "".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ResolveHref(const std::string& base, const std::string& href, std::string& path, std::string& fragment) {
  std::string link = href;
  while (!link.empty() && std::isspace(static_cast<unsigned char>(link.front()))) link.erase(0, 1);
  while (!link.empty() && std::isspace(static_cast<unsigned char>(link.back()))) link.pop_back();
  const size_t hash = link.find('#');
  std::string rawFragment = hash == std::string::npos ? std::string() : link.substr(hash + 1);
  link = link.substr(0, hash);
  const size_t query = link.find('?');
  if (query != std::string::npos) link.resize(query);
  // The query is dropped before the scheme and leading-slash checks.
  if (HasScheme(link) || (!link.empty() && link.front() == '/')) return false;

  std::string decoded;
  std::string decodedFragment;
  if (!PercentDecode(link, decoded) || !PercentDecode(rawFragment, decodedFragment)) return false;
  // A link that is only a fragment, such as "#p5", points into the base document itself.
  if (decoded.empty()) {
    if (base.empty()) return false;
    path = base;
    fragment = decodedFragment;
    return true;
  }
  // Checked again after decoding, so an encoded leading slash is refused as well.
  if (decoded.front() == '/') return false;

  std::vector<std::string> parts;
  const std::string full = BookFolderOf(base) + decoded;
  size_t start = 0;
  // The `<=` takes the segment after the last slash; empty segments from "//" are skipped.
  while (start <= full.size()) {
    size_t end = full.find('/', start);
    if (end == std::string::npos) end = full.size();
    const std::string part = full.substr(start, end - start);
    if (part == "..") {
      // A ".." with nothing left to remove would climb above the book's root.
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  if (parts.empty()) return false;
  path.clear();
  // Base "OEBPS/text/ch1.xhtml" with "../img/a.png" gives "OEBPS/text/../img/a.png", joined as
  // "OEBPS/img/a.png".
  for (size_t i = 0; i < parts.size(); ++i) path += (i ? "/" : "") + parts[i];
  fragment = decodedFragment;
  return true;
}

}  // namespace rv
