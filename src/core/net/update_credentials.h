// Where the download server's user name and password may go: to that server only, and only
// over https. An installer on another host or port, or over http or ftp, is fetched without
// them, so that neither a third party nor a listener on the wire ever sees the password.
#pragma once

#include <string>

namespace rv {

// True when `url` is an https URL of the host (letters in either case) and port of `server`
// ("host" or "host:port", 443 when no port is written). False for anything else, including a
// URL or a server setting that cannot be read.
bool CredentialsAllowedFor(const std::string& url, const std::string& server);

}  // namespace rv
