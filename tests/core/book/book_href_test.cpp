/*
 * Checks ResolveHref, which resolves an href against the path of the document that holds it. On
 * success it yields a path inside the book and a separate fragment; anything that could point
 * elsewhere is refused. The table covers relative steps, percent-decoding, query strings, schemes,
 * absolute and protocol-relative forms, and an empty base.
 */
#include <gtest/gtest.h>

#include "core/book/book_href.h"

namespace rv {
namespace {

// Percent-encoded forms are refused just like their plain forms: %2e%2e climbs like "..", and %2F
// starts an absolute path. So decoding must come before the checks. A query such as ?x=1 is
// dropped, a leading ./ disappears, and an empty base resolves nothing, not even a bare fragment.
TEST(BookHref, ResolvesInsideTheBookAndRefusesEverythingElse) {
  struct Case {
    const char* base;
    const char* href;
    bool ok;
    const char* path;
    const char* fragment;
  } cases[] = {
      {"OEBPS/nav.xhtml", "text/a.xhtml#x", true, "OEBPS/text/a.xhtml", "x"},
      {"OEBPS/text/a.xhtml", "../img/k.png", true, "OEBPS/img/k.png", ""},
      {"OEBPS/text/a.xhtml", "#kohta", true, "OEBPS/text/a.xhtml", "kohta"},
      {"OEBPS/text/a.xhtml", "luku%202.xhtml", true, "OEBPS/text/luku 2.xhtml", ""},
      {"OEBPS/text/a.xhtml", "./b.xhtml?x=1#y", true, "OEBPS/text/b.xhtml", "y"},
      {"ncc.html", "osa.smil#p1", true, "osa.smil", "p1"},
      {"ncc.html", "../salainen.smil#p1", false, "", ""},
      {"OEBPS/a.xhtml", "../../etc/passwd", false, "", ""},
      {"OEBPS/a.xhtml", "%2e%2e/%2e%2e/etc/passwd", false, "", ""},
      {"ncc.html", "/etc/passwd", false, "", ""},
      {"ncc.html", "%2Fetc/passwd", false, "", ""},
      {"ncc.html", "http://example.com/osa.smil#p1", false, "", ""},
      {"ncc.html", "file:///etc/passwd", false, "", ""},
      {"ncc.html", "//example.com/osa.smil", false, "", ""},
      {"ncc.html", "osa%00.smil", false, "", ""},
      {"", "#x", false, "", ""},
  };
  // path and fragment are compared only on success. Their contents after a refusal are not part of
  // the contract.
  for (const Case& c : cases) {
    std::string path;
    std::string fragment;
    EXPECT_EQ(ResolveHref(c.base, c.href, path, fragment), c.ok) << c.href;
    if (c.ok) {
      EXPECT_EQ(path, c.path) << c.href;
      EXPECT_EQ(fragment, c.fragment) << c.href;
    }
  }
}

}  // namespace
}  // namespace rv
