/*
 * Allows credentials only when the URL parses as https and both its host, compared without case,
 * and its port equal those parsed from the server setting.
 */
#include "core/net/update_credentials.h"

#include <strings.h>

#include "core/net/net_names.h"

namespace rv {

bool CredentialsAllowedFor(const std::string& url, const std::string& server) {
  UrlParts parts;
  std::string host;
  int port = 0;
  if (!SplitUrl(url, parts) || !ParseServer(server, host, port)) return false;
  return parts.scheme == "https" && strcasecmp(parts.host.c_str(), host.c_str()) == 0 && parts.port == port;
}

}  // namespace rv
