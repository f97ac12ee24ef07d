/*
 * Tests for ExtractDocumentText, which turns an XHTML document into the plain text a listener
 * should hear. Most tests go through Extract, which wraps a body in a full document titled
 * "Otsikko" and expects a clean parse. Others pass whole documents to check page-break marks at
 * UTF-16 offsets, named entities of DTD-based documents, recovery from broken markup, external
 * entities, and very deep nesting.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/text_convert.h"
#include "core/book/xhtml_text.h"
#include "support/book_builder.h"

namespace rv {
namespace {

using test::Xhtml;

// Each case must parse without falling back to recovery. The EXPECTs only record a failure, so the
// text is still returned and compared.
ExtractedText Extract(const std::string& body) {
  ExtractedText out;
  bool recovered = false;
  EXPECT_TRUE(ExtractDocumentText(Xhtml("Otsikko", body), out, recovered)) << body;
  EXPECT_FALSE(recovered) << body;
  return out;
}

TEST(XhtmlText, GivesWhatAListenerShouldHear) {
  struct Case {
    const char* what;
    const char* body;
    const char* text;
  } cases[] = {
      {"headings and paragraphs are lines", "<h1>Luku</h1><p>Yksi  kaksi\n kolme.</p><p>Neljä.</p>",
       "Luku\nYksi kaksi kolme.\nNeljä."},
      {"inline elements stay in their line", "<p>Hyvin <em>tärkeä</em> <b>asia</b>.</p>", "Hyvin tärkeä asia."},
      {"list items are lines, ordered ones numbered",
       "<ul><li>Omena</li><li>Päärynä</li></ul><ol start=\"3\"><li>Kolmas</li><li>Neljäs</li></ol>",
       "Omena\nPäärynä\n3. Kolmas\n4. Neljäs"},
      {"a start number out of range is held in range", "<ol start=\"99999999999999999999\"><li>A</li></ol>",
       "1000000. A"},
      {"a table row is a line, its cells apart by a tab",
       "<table><tr><th>Nimi</th><th>Ikä</th></tr><tr><td>Aino</td><td>7</td></tr></table>",
       "Nimi\tIkä\nAino\t7"},
      {"an image is said by its alt text", "<p>Ennen</p><img src=\"k.png\" alt=\"Koira  juoksee\"/><p>Jälkeen</p>",
       "Ennen\nKuva: Koira juoksee\nJälkeen"},
      {"an image without alt text is silent", "<p>A<img src=\"k.png\" alt=\"\"/>B</p>", "AB"},
      {"aria-hidden, hidden and display:none are left out",
       "<p>Näkyy.</p><p aria-hidden=\"true\">Piilo 1</p><div hidden=\"\">Piilo 2</div>"
       "<p style=\"color: red; display : none\">Piilo 3</p><p style=\"display:block\">Myös näkyy.</p>",
       "Näkyy.\nMyös näkyy."},
      {"scripts and styles are left out", "<p>Teksti</p><script>alert(1)</script><style>p{}</style>", "Teksti"},
      {"soft hyphens are removed", "<p>Kirjasto\xC2\xAD"
                                   "auto</p>",
       "Kirjastoauto"},
      {"ruby keeps its base text", "<p><ruby>漢<rp>(</rp><rt>kan</rt><rp>)</rp>字<rt>ji</rt></ruby>です</p>",
       "漢字です"},
      {"a line break starts a line", "<p>Rivi yksi<br/>rivi kaksi</p>", "Rivi yksi\nrivi kaksi"},
      {"preformatted text keeps its lines", "<pre>a  b\nc</pre>", "a  b\nc"},
  };
  // Only the extracted text is compared here; page marks and anchors are checked in the next test.
  for (const Case& c : cases) {
    EXPECT_EQ(Extract(c.body).text, c.text) << c.what;
  }
}

TEST(XhtmlText, PageBreaksAreMarksNotTextAtUtf16Offsets) {
  // "Ää 😀 " is 6 UTF-16 code units (the emoji takes two).
  const ExtractedText t = Extract(
      "<p>Ää 😀 <span epub:type=\"pagebreak\" id=\"s5\" title=\"5\">5</span>loppu</p>"
      "<div role=\"doc-pagebreak\" aria-label=\"vi\"/><p>Uusi</p>"
      "<span class=\"page-normal\" id=\"p7\">7</span><p>Viimeinen</p>");
  // The page-break spans and divs add no text of their own. Their "5" and "7" do not appear, but
  // "loppu" still follows the first mark on the same line.
  EXPECT_EQ(t.text, "Ää 😀 loppu\nUusi\nViimeinen");
  ASSERT_EQ(t.pages.size(), 3u);
  EXPECT_EQ(t.pages[0].name, "5");
  EXPECT_EQ(t.pages[0].offset, 6);
  EXPECT_EQ(t.pages[1].name, "vi");
  EXPECT_EQ(t.pages[1].offset, 12);  // at "Uusi", after the line break
  // The offset is 12 + 4 for "Uusi" + 1 for the line break = 17, which is where "Viimeinen"
  // begins.
  EXPECT_EQ(t.pages[2].name, "7");
  EXPECT_EQ(t.pages[2].offset, 17);
  // The span's id becomes an anchor at the same offset as its page mark, so both can be looked up.
  ASSERT_NE(t.Anchor("s5"), nullptr);
  EXPECT_EQ(t.Anchor("s5")->offset, 6);
}

TEST(XhtmlText, NamedEntitiesOfOldDocumentsAreRead) {
  const std::string doc =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
      "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>A&nbsp;B &auml;&amp;</p></body></html>";
  // recovered starts out true so that the EXPECT_FALSE below proves the call cleared it.
  ExtractedText t;
  bool recovered = true;
  ASSERT_TRUE(ExtractDocumentText(doc, t, recovered));
  EXPECT_FALSE(recovered);
  // &nbsp; becomes U+00A0 (bytes C2 A0), not a plain space. The literal is split so that the
  // escape \xA0 does not swallow the B that follows as another hex digit.
  EXPECT_EQ(t.text, "A\xC2\xA0" "B ä&");
}

TEST(XhtmlText, ANotWellFormedDocumentGivesItsReadableRest) {
  ExtractedText t;
  bool recovered = false;
  ASSERT_TRUE(ExtractDocumentText("<html><body><p>Ensimmäinen<p>Toinen &nbsp <b>kesken", t, recovered));
  EXPECT_TRUE(recovered);
  // rfind with position 0 checks that the text starts with both paragraphs, split by a line break
  // even though the first <p> was never closed.
  EXPECT_EQ(t.text.rfind("Ensimmäinen\nToinen", 0), 0u) << t.text;
  EXPECT_NE(t.text.find("kesken"), std::string::npos) << t.text;
  // The lenient parser can let a broken byte through after a lone "&": the text stays UTF-8.
  ASSERT_TRUE(ExtractDocumentText(std::string("<html><body><p>Silti &\xFF\xF8 teksti", 20), t, recovered));
  EXPECT_TRUE(IsValidUtf8(t.text)) << t.text;
  // An empty document yields false rather than empty text.
  EXPECT_FALSE(ExtractDocumentText("", t, recovered));
}

TEST(XhtmlText, ExternalEntitiesAreNeverRead) {
  test::TempFolder dir;
  const std::string secret = dir.Write("salainen.txt", "SALAISUUS");
  // One entity names the file just written and the other an HTTP address on loopback. The test
  // only checks that the file's content never reaches the text.
  const std::string doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE html [<!ENTITY s SYSTEM \"file://" + secret +
                          "\"><!ENTITY n SYSTEM \"http://127.0.0.1:9/x\">]>\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>A &s; &n; B</p></body></html>";
  ExtractedText t;
  bool recovered = false;
  ASSERT_TRUE(ExtractDocumentText(doc, t, recovered));
  EXPECT_EQ(t.text.find("SALAISUUS"), std::string::npos) << t.text;
}

TEST(XhtmlText, DeepNestingIsReadWithoutExhaustingTheStack) {
  std::string body;
  for (int i = 0; i < 100000; ++i) body += "<div>";
  ExtractedText t;
  bool recovered = false;
  // A hundred thousand unclosed divs. The result is ignored; the test passes as long as the call
  // returns.
  ExtractDocumentText("<html><body>" + body + "x", t, recovered);  // may or may not parse; must not crash
  SUCCEED();
}

}  // namespace
}  // namespace rv
