// Names and addresses that come from users and servers: what may become a local file name,
// how text goes into a request path, and how URLs and the Server setting are taken apart.
#pragma once

#include <string>
#include <string_view>

namespace rv {

// A name a server gave (a Location, a list word) or a user typed may name a file only inside
// the destination folder: empty, ".", "..", a leading dot, a path separator ('/' or '\') or a
// control character refuses it.
bool IsSafeFileName(std::string_view name);

// UTF-8 text for a request path: every byte outside A-Z a-z 0-9 - . _ ~ * becomes %XX.
std::string PercentEncode(std::string_view text);
// %XX sequences back to bytes; a '%' not followed by two hex digits stays as it is.
std::string PercentDecode(std::string_view text);

struct UrlParts {
  std::string scheme;  // lower case: "http", "https", "ftp"
  std::string host;
  int port = 0;        // the written port, or the scheme's own
  std::string path;    // path and query as written, starting with '/'
};

// Takes a URL apart; false when it is not a URL with a scheme and a host.
bool SplitUrl(const std::string& url, UrlParts& parts);

// The Server setting: "host" or "host:port" (443 when no port is written). False when the
// host is empty or the port is not a number 1..65535.
bool ParseServer(std::string_view server, std::string& host, int& port);

// A 302's Location from the download server. It must be an https URL of the same host (letters
// in either case) and port; its path and query become `objectPath` and its last path segment,
// percent-decoded, `fileName`, which must pass IsSafeFileName. A path with a "." or ".." segment
// is refused as well.
bool ResolveLocation(const std::string& location, const std::string& host, int port,
                     std::string& objectPath, std::string& fileName);

}  // namespace rv
