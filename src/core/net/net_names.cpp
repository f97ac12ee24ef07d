/*
 * Checks and converts names from users and servers before they reach a request or the file system.
 * SplitUrl parses URLs with libcurl's URL API, which LoadCurl loads; UrlPart and UrlFree assume
 * that load has already succeeded. ResolveLocation combines SplitUrl, PercentDecode and
 * IsSafeFileName. It accepts a redirect only to the same https host and port, with a plain file
 * name as the last segment. ParseServer reads the Server setting without using libcurl.
 */
#include "core/net/net_names.h"

#include <strings.h>

#include <charconv>
#include <memory>

#include "core/net/curl_library.h"

namespace rv {

namespace {

// Lists the bytes PercentEncode keeps as they are; '*' also counts as unreserved here.
bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '*';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only once SplitUrl has loaded the library.
const CurlLibrary& Curl() { return *LoadCurl(); }

struct UrlFree {
  void operator()(CURLU* u) const { Curl().url_cleanup(u); }
};

// Returns an empty string for a part libcurl reports as missing or cannot give. libcurl's copy is
// freed once it has been copied.
std::string UrlPart(CURLU* u, CURLUPart part, unsigned flags = 0) {
  char* text = nullptr;
  if (Curl().url_get(u, part, &text, flags) != CURLUE_OK || !text) return {};
  std::string value(text);
  Curl().free(text);
  return value;
}

// Only a whole decimal number from 1 to 65535 counts. "80x", "0", "" and "70000" all fail and
// leave port unchanged.
bool ParsePort(std::string_view text, int& port) {
  if (text.empty()) return false;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535)
    return false;
  port = value;
  return true;
}

}  // namespace

bool IsSafeFileName(std::string_view name) {
  // The leading-dot test refuses names such as ".profile" as well as "." and "..".
  if (name.empty() || name == "." || name == ".." || name.front() == '.') return false;
  for (unsigned char c : name) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

std::string PercentEncode(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (Unreserved(c)) {
      out += char(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Decodes only when both hex digits follow. A '%4' at the end or '%zz' is copied as it is,
    // while "a%20b" gives "a b".
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool SplitUrl(const std::string& url, UrlParts& parts) {
  if (!LoadCurl()) return false;
  // CURLU_NON_SUPPORT_SCHEME lets schemes this libcurl cannot fetch still parse. CURLU_PATH_AS_IS
  // keeps '.' and '..' segments in the path so that ResolveLocation can see them.
  std::unique_ptr<CURLU, UrlFree> u(Curl().url());
  if (!u || Curl().url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS) != CURLUE_OK)
    return false;
  parts.scheme = UrlPart(u.get(), CURLUPART_SCHEME);
  parts.host = UrlPart(u.get(), CURLUPART_HOST);
  const std::string port = UrlPart(u.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (parts.scheme.empty() || parts.host.empty() || !ParsePort(port, parts.port)) return false;
  parts.path = UrlPart(u.get(), CURLUPART_PATH);
  const std::string query = UrlPart(u.get(), CURLUPART_QUERY);
  if (!query.empty()) parts.path += "?" + query;
  return true;
}

bool ParseServer(std::string_view server, std::string& host, int& port) {
  // Set before parsing so that a server text with no port yields 443.
  port = 443;
  const std::size_t colon = server.rfind(':');
  // Splits off a port only when the text has exactly one colon. With more than one, the whole text
  // is checked as the host and the port stays 443.
  if (colon != std::string_view::npos && server.find(':') == colon) {
    if (!ParsePort(server.substr(colon + 1), port)) return false;
    server = server.substr(0, colon);
  }
  for (char c : server) {
    if (c == '/' || c == '@' || c == '?' || c == '#' || c == ' ' || static_cast<unsigned char>(c) < 0x20)
      return false;
  }
  host = std::string(server);
  return !host.empty();
}

bool ResolveLocation(const std::string& location, const std::string& host, int port,
                     std::string& objectPath, std::string& fileName) {
  UrlParts parts;
  if (!SplitUrl(location, parts)) return false;
  if (parts.scheme != "https" || strcasecmp(parts.host.c_str(), host.c_str()) != 0 ||
      parts.port != port)
    return false;
  std::string path = parts.path.substr(0, parts.path.find('?'));
  std::size_t start = 0;
  // Visits each segment between slashes, including an empty last one. Each segment is decoded
  // before the test, so "%2e%2e" is refused just like "..".
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = PercentDecode(path.substr(start, end - start));
    if (segment == "." || segment == "..") return false;
    start = end + 1;
  }
  // The decoded last segment becomes the file name: "/files/a%20b.zip" gives "a b.zip". objectPath
  // keeps the encoded form and the query.
  const std::string name = PercentDecode(path.substr(path.rfind('/') + 1));
  if (!IsSafeFileName(name)) return false;
  objectPath = parts.path;
  fileName = name;
  return true;
}

}  // namespace rv
