// An EPUB 3 with media overlays: each spine document narrated by a SMIL of the manifest gets the
// clips of the pars that show its text (EPUB's clipBegin/clipEnd, paths from the SMIL's folder);
// a document without an overlay has none, and an overlay that cannot be read leaves only the
// text, with a line in the log.
#include <string>

#include <gtest/gtest.h>

#include "book_test_support.h"
#include "core/book/book.h"

namespace rv {
namespace {

std::string Overlay() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<smil xmlns=\"http://www.w3.org/ns/SMIL\" xmlns:epub=\"http://www.idpf.org/2007/ops\" version=\"3.0\">\n"
         "<body><seq epub:textref=\"../text/luku1.xhtml\">\n"
         "<par id=\"a\"><text src=\"../text/luku1.xhtml#alaluku\"/>"
         "<audio src=\"../audio/luku1.mp3\" clipBegin=\"0:00:01.500\" clipEnd=\"0:00:03.000\"/></par>\n"
         "<par id=\"b\"><text src=\"../text/luku1.xhtml#s2\"/>"
         "<audio src=\"../audio/luku1.mp3\" clipBegin=\"3s\" clipEnd=\"4.25s\"/></par>\n"
         "<par id=\"c\"><text src=\"../text/viitteet.xhtml#x\"/>"
         "<audio src=\"../audio/muu.mp3\" clipBegin=\"0s\" clipEnd=\"1s\"/></par>\n"
         "</seq></body></smil>\n";
}

test::BookFiles OverlaidEpub(const std::string& overlayItem) {
  test::BookFiles files = test::Epub3Files();
  for (auto& [name, content] : files) {
    if (name != "OEBPS/content.opf") continue;
    const std::string chapter = "<item id=\"c1\" href=\"text/luku1.xhtml\" media-type=\"application/xhtml+xml\"/>";
    content.replace(content.find(chapter), chapter.size(),
                    "<item id=\"c1\" href=\"text/luku1.xhtml\" media-type=\"application/xhtml+xml\" "
                    "media-overlay=\"mo1\"/>\n" + overlayItem);
  }
  test::SetFile(files, "OEBPS/smil/luku1.smil", Overlay());
  test::SetFile(files, "OEBPS/audio/luku1.mp3", std::string(16, '\xff'));
  return files;
}

using MediaOverlayTest = test::BookTest;

TEST_F(MediaOverlayTest, ASpineDocumentGetsTheClipsOfItsOverlay) {
  test::WriteZip(dir_.File("kirja.epub"),
                 OverlaidEpub("<item id=\"mo1\" href=\"smil/luku1.smil\" media-type=\"application/smil+xml\"/>"));
  CBook book;
  ASSERT_TRUE(book.Open(dir_.File("kirja.epub"))) << book.LastError();
  const std::vector<AudioClip>& clips = book.ArticleAt(0)->clips;
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].src, "OEBPS/audio/luku1.mp3");
  EXPECT_DOUBLE_EQ(clips[0].clipBegin, 1.5);
  EXPECT_DOUBLE_EQ(clips[0].clipEnd, 3.0);
  EXPECT_EQ(clips[0].textId, "alaluku");
  EXPECT_DOUBLE_EQ(clips[1].clipBegin, 3.0);
  EXPECT_DOUBLE_EQ(clips[1].clipEnd, 4.25);
  EXPECT_EQ(clips[1].textId, "s2");
  EXPECT_TRUE(book.ArticleAt(1)->clips.empty()) << "a par of another document went to the notes";
  EXPECT_TRUE(book.ArticleAt(2)->clips.empty());
}

TEST_F(MediaOverlayTest, AnOverlayThatCannotBeReadLeavesTheText) {
  for (const std::string& item : {std::string(),  // not in the manifest
                                  std::string("<item id=\"mo1\" href=\"smil/puuttuu.smil\" "
                                              "media-type=\"application/smil+xml\"/>")}) {
    test::WriteZip(dir_.File("kirja.epub"), OverlaidEpub(item));
    CBook book;
    ASSERT_TRUE(book.Open(dir_.File("kirja.epub"))) << book.LastError();
    EXPECT_TRUE(book.ArticleAt(0)->clips.empty());
    std::string text;
    EXPECT_TRUE(book.ReadArticle(1, text));
    EXPECT_NE(Log().find("media overlay mo1 of OEBPS/text/luku1.xhtml cannot be read"), std::string::npos) << Log();
  }
}

TEST_F(MediaOverlayTest, AnOverlayIsReadWhenItsArticleIsFirstNeeded) {
  test::WriteZip(dir_.File("kirja.epub"),
                 OverlaidEpub("<item id=\"mo1\" href=\"smil/puuttuu.smil\" media-type=\"application/smil+xml\"/>"));
  CBook book;
  ASSERT_TRUE(book.Open(dir_.File("kirja.epub"))) << book.LastError();
  EXPECT_EQ(Log().find("media overlay"), std::string::npos) << "opening reads no overlay";
  EXPECT_TRUE(book.ArticleAt(0)->clips.empty());
  EXPECT_TRUE(book.ArticleAt(0)->clips.empty());
  const std::string log = Log();
  const size_t first = log.find("media overlay mo1 of OEBPS/text/luku1.xhtml cannot be read");
  ASSERT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("media overlay", first + 1), std::string::npos) << "logged once";
}

}  // namespace
}  // namespace rv
