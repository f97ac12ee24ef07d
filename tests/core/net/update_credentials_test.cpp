// Where the download server's login may go with an installer download.
#include "core/net/update_credentials.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(UpdateCredentials, OnlyTheDownloadServerItselfOverHttps) {
  struct Case {
    const char* url;
    const char* server;
    bool allowed;
  };
  // Credentials go only over https to the same host, compared without regard to case. An explicit
  // 443 equals no port, but any other port must match on both sides. A longer host that merely
  // begins with the server's name, a user part before '@', an empty server or text that is not a
  // URL all refuse.
  const Case cases[] = {
      {"https://lataus.example.fi/ravika/setup.bin", "lataus.example.fi", true},
      {"https://LATAUS.example.fi:443/setup.bin", "lataus.example.fi", true},
      {"https://lataus.example.fi:8443/setup.bin", "Lataus.Example.fi:8443", true},
      {"http://lataus.example.fi/setup.bin", "lataus.example.fi", false},
      {"ftp://lataus.example.fi/setup.bin", "lataus.example.fi", false},
      {"https://muu.example.fi/setup.bin", "lataus.example.fi", false},
      {"https://lataus.example.fi.muu.fi/setup.bin", "lataus.example.fi", false},
      {"https://lataus.example.fi:8443/setup.bin", "lataus.example.fi", false},
      {"https://lataus.example.fi/setup.bin", "lataus.example.fi:8443", false},
      {"https://lataus.example.fi@muu.example.fi/setup.bin", "lataus.example.fi", false},
      {"https://lataus.example.fi/setup.bin", "", false},
      {"ei osoite", "lataus.example.fi", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CredentialsAllowedFor(c.url, c.server), c.allowed) << c.url << " " << c.server;
}

}  // namespace
}  // namespace rv
