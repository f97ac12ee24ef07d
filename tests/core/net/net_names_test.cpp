// Names from users and servers, addresses, and the error names of the transports.
#include "core/net/net_names.h"

#include <gtest/gtest.h>

#include "core/net/inet_errors.h"
#include "core/net/time_inet.h"

namespace rv {
namespace {

// The names come from a table with gaps: 12035, 12051 and 12054 lie inside its range yet get the
// same fallback text as 0.
TEST(InetErrorName, NamesFromTheFixedTable) {
  EXPECT_STREQ(InetErrorName(12029), "ERROR_INTERNET_CANNOT_CONNECT");
  EXPECT_STREQ(InetErrorName(12001), "ERROR_INTERNET_OUT_OF_HANDLES");
  EXPECT_STREQ(InetErrorName(12112), "ERROR_FTP_NO_PASSIVE_MODE");
  EXPECT_STREQ(InetErrorName(12035), "UNKNOWN ERROR");
  EXPECT_STREQ(InetErrorName(12051), "UNKNOWN ERROR");
  EXPECT_STREQ(InetErrorName(12054), "UNKNOWN ERROR");
  EXPECT_STREQ(InetErrorName(0), "UNKNOWN ERROR");
}

// Each libcurl failure maps to one number from that table, so error texts name the transport error
// the same way for both.
TEST(InetErrorName, LibcurlFailuresMapToTheNearestNumber) {
  EXPECT_EQ(InetErrorFromCurl(CURLE_COULDNT_CONNECT), 12029u);
  EXPECT_EQ(InetErrorFromCurl(CURLE_OPERATION_TIMEDOUT), 12002u);
  EXPECT_EQ(InetErrorFromCurl(CURLE_COULDNT_RESOLVE_HOST), 12007u);
  EXPECT_EQ(InetErrorFromCurl(CURLE_PEER_FAILED_VERIFICATION), 12045u);
  EXPECT_EQ(InetErrorFromCurl(CURLE_LOGIN_DENIED), 12015u);
}

TEST(DirectoryPattern, QuestionMarkIsTheOnlyWildcard) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // '?' matches exactly one character of any kind, comparison ignores case, and '*' is only a
  // literal, so "news*" does not match "news.rvf".
  for (const Case& c : {Case{"ABC", "a?c", true}, Case{"a-c", "a?c", true},
                        Case{"abcd", "a?c", false}, Case{"ab", "a?c", false},
                        Case{"news.rvf", "NEWS.RVF", true}, Case{"news.rvf", "news*", false}}) {
    EXPECT_EQ(CTimeInet::MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
  }
}

TEST(SafeFileName, NamesThatWouldLeaveTheFolderAreRefused) {
  // Refused: empty names, "." and "..", a leading dot, either slash, an absolute path and a
  // control character.
  for (const char* bad : {"", ".", "..", ".hidden.rvf", "../x.rvf", "a/b.rvf", "a\\b.rvf",
                          "/etc/passwd", "a\nb.rvf"}) {
    EXPECT_FALSE(IsSafeFileName(bad)) << bad;
  }
  // Dots inside a name, as in "x..rvf", are allowed; only a whole name of dots counts as a path
  // step.
  for (const char* good : {"a.rvf", "Hesari 12.5.rvf", "ä b.rvf", "x..rvf"}) {
    EXPECT_TRUE(IsSafeFileName(good)) << good;
  }
}

TEST(PercentEncode, EveryByteOutsideTheUnreservedSetIsEncoded) {
  // '*' passes through unchanged, along with letters, digits and "-_.~".
  EXPECT_EQ(PercentEncode("news*"), "news*");
  EXPECT_EQ(PercentEncode("A-z_0.9~"), "A-z_0.9~");
  // Multi-byte UTF-8 is encoded byte by byte in upper-case hex: "ä" becomes "%C3%A4".
  EXPECT_EQ(PercentEncode("ä b/?&=%"), "%C3%A4%20b%2F%3F%26%3D%25");
  // Decoding accepts lower-case hex and leaves a bad "%zz" and a cut-off "%4" as they are.
  EXPECT_EQ(PercentDecode("%C3%A4%20b%2f%zz%4"), "ä b/%zz%4");
}

TEST(ParseServer, HostOrHostAndPort) {
  struct Case {
    const char* server;
    bool ok;
    const char* host;
    int port;
  };
  // With no port the result is 443; a port must be 1 to 65535, and a path, a user part or an empty
  // host is refused.
  for (const Case& c : {Case{"lataus.ravika.fi", true, "lataus.ravika.fi", 443},
                        Case{"localhost:8443", true, "localhost", 8443},
                        Case{"", false, "", 0}, Case{":443", false, "", 0},
                        Case{"host:0", false, "", 0}, Case{"host:70000", false, "", 0},
                        Case{"host:x", false, "", 0}, Case{"host/path", false, "", 0},
                        Case{"user@host", false, "", 0}}) {
    std::string host;
    int port = 0;
    EXPECT_EQ(ParseServer(c.server, host, port), c.ok) << c.server;
    if (c.ok) {
      EXPECT_EQ(host, c.host);
      EXPECT_EQ(port, c.port);
    }
  }
}

TEST(ResolveLocation, OnlyTheSameServerAndASafeLastSegment) {
  struct Case {
    const char* location;
    bool ok;
    const char* path;
    const char* name;
  };
  for (const Case& c : {
           // The host compares without regard to case; the name is the decoded last segment, and
           // the query is not part of it, so "/get?id=3&n=x.rvf" gives "get".
           Case{"https://LocalHost:8443/files/a%20b.rvf", true, "/files/a%20b.rvf", "a b.rvf"},
           Case{"https://localhost:8443/get?id=3&n=x.rvf", true, "/get?id=3&n=x.rvf", "get"},
           Case{"https://localhost:8443/x.rvf", true, "/x.rvf", "x.rvf"},
           Case{"https://otherhost:8443/x.rvf", false, "", ""},
           Case{"https://localhost.evil:8443/x.rvf", false, "", ""},
           Case{"https://localhost/x.rvf", false, "", ""},
           Case{"http://localhost:8443/x.rvf", false, "", ""},
           Case{"/files/x.rvf", false, "", ""},
           Case{"https://localhost:8443/files/../x.rvf", false, "", ""},
           Case{"https://localhost:8443/files/%2e%2e/x.rvf", false, "", ""},
           Case{"https://localhost:8443/files/..%2Fx.rvf", false, "", ""},
           Case{"https://localhost:8443/files/.x.rvf", false, "", ""},
           Case{"https://localhost:8443/files/", false, "", ""},
       }) {
    std::string path;
    std::string name;
    EXPECT_EQ(ResolveLocation(c.location, "localhost", 8443, path, name), c.ok) << c.location;
    if (c.ok) {
      EXPECT_EQ(path, c.path);
      EXPECT_EQ(name, c.name);
    }
  }
}

// A port written in the URL wins; otherwise the scheme decides it: 21 for ftp and 80 for http.
TEST(SplitUrl, ThePortWrittenInTheUrlIsKept) {
  UrlParts parts;
  ASSERT_TRUE(SplitUrl("https://example.org:8443/a/b.exe?x=1", parts));
  EXPECT_EQ(parts.port, 8443);
  // The query stays part of the path.
  EXPECT_EQ(parts.path, "/a/b.exe?x=1");
  ASSERT_TRUE(SplitUrl("ftp://example.org/a", parts));
  EXPECT_EQ(parts.port, 21);
  ASSERT_TRUE(SplitUrl("http://example.org/", parts));
  EXPECT_EQ(parts.port, 80);
  EXPECT_FALSE(SplitUrl("ei osoite", parts));
}

}  // namespace
}  // namespace rv
