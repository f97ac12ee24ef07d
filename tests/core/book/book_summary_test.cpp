/*
 * Tests ReadBookSummary, which gives the library a book's title and creator, or the reason it
 * cannot be opened, without reading the content documents. The cases cover EPUB 3, EPUB 2, a DAISY
 * folder, DAISY zipped under a subfolder, a DAISY folder whose SMIL files are missing, a book with
 * DRM rights, and a file that is no book.
 */
#include <string>

#include <gtest/gtest.h>

#include "book_test_support.h"
#include "core/book/book_summary.h"

namespace rv {
namespace {

using test::BookTest;

TEST_F(BookTest, TheLibraryGetsTitleAndAuthorWithoutTheTexts) {
  test::BookFiles drm = test::Epub3Files();
  test::SetFile(drm, "META-INF/rights.xml", "<rights/>");
  test::BookFiles zippedDaisy;
  // Puts every DAISY file under "kirja/", so the summary must find the NCC inside a subfolder of
  // the zip.
  for (const auto& f : test::DaisyTextFiles()) zippedDaisy.emplace_back("kirja/" + f.first, f.second);
  // A DAISY book whose SMIL files are all missing still lists: the summary reads the NCC only.
  test::BookFiles nccOnly = test::DaisyTextFiles();
  test::RemoveFile(nccOnly, "osa1.smil");
  test::RemoveFile(nccOnly, "osa2.smil");
  test::WriteZip(dir_.File("uusi.epub"), test::Epub3Files());
  test::WriteZip(dir_.File("vanha.epub"), test::Epub2Files());
  test::WriteZip(dir_.File("drm.epub"), drm);
  test::WriteZip(dir_.File("daisy.zip"), zippedDaisy);
  struct Case {
    std::string path;
    bool ok;
    std::string title;
    std::string creator;
    std::string error;
  } cases[] = {
      {dir_.File("uusi.epub"), true, "Testikirja", "Kirjoittaja Yksi, Kirjoittaja Kaksi", ""},
      {dir_.File("vanha.epub"), true, "Vanha kirja", "Tekijä", ""},
      {test::WriteFolder(dir_, "daisy", test::DaisyTextFiles()), true, "Äänikirja", "Lukija Luettava", ""},
      {dir_.File("daisy.zip"), true, "Äänikirja", "Lukija Luettava", ""},
      {test::WriteFolder(dir_, "vain_ncc", nccOnly), true, "Äänikirja", "Lukija Luettava", ""},
      {dir_.File("drm.epub"), false, "", "", "Kirja Testikirja on salattu (DRM), eikä Ravika voi lukea sitä."},
      {dir_.Write("lehti.txt", "x"), false, "", "", "lehti.txt ei ole EPUB- eikä DAISY-kirja."},
  };
  // title and creator are checked only on success, and the error only on failure. The DRM message
  // shows that the title is read before the book is refused.
  for (const Case& c : cases) {
    BookMetadata m;
    std::string error;
    EXPECT_EQ(ReadBookSummary(c.path, m, error), c.ok) << c.path << ": " << error;
    if (c.ok) {
      EXPECT_EQ(m.title, c.title) << c.path;
      EXPECT_EQ(m.creator, c.creator) << c.path;
    } else {
      EXPECT_EQ(error, c.error) << c.path;
    }
  }
}

}  // namespace
}  // namespace rv
