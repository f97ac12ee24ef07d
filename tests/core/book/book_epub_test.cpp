/*
 * These tests cover how CBook opens an EPUB written as a zip. They check metadata, spine articles
 * with their linear flags, navigation rows from a nav document or an EPUB 2 NCX, article texts
 * with fragment offsets, and pages from a page list or from page-break markers alone. Two
 * fallbacks are tested: an unreadable nav document falls back to the NCX, and a book with no
 * navigation uses its spine as the table of contents. The last test checks IsBookPath, which tells
 * book paths from others by their form.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book_test_support.h"
#include "core/book/book.h"

namespace rv {
namespace {

using test::BookTest;
using test::Epub2Files;
using test::Epub3Files;
using test::WriteZip;

// A navigation node flattened for comparison. parent is the index of the parent row, or -1 at top
// level, and article 0 means the row points to no spine document.
struct NavRow {
  std::string title;
  int level;
  int article;
  std::string fragment;
  int parent;
};

std::vector<NavRow> Rows(const CBook& book) {
  std::vector<NavRow> rows;
  for (const BookNavNode& n : book.Navigation()) rows.push_back({n.title, n.level, n.article, n.fragment, n.parent});
  return rows;
}

void ExpectRows(const std::vector<NavRow>& got, const std::vector<NavRow>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].title, want[i].title) << i;
    EXPECT_EQ(got[i].level, want[i].level) << i;
    EXPECT_EQ(got[i].article, want[i].article) << i;
    EXPECT_EQ(got[i].fragment, want[i].fragment) << i;
    EXPECT_EQ(got[i].parent, want[i].parent) << i;
  }
}

class EpubTest : public BookTest {
 protected:
  // A failed ASSERT returns from this helper only, so the calling test carries on even after a
  // failed open.
  void Open(const test::BookFiles& files) {
    path_ = dir_.File("kirja.epub");
    WriteZip(path_, files);
    ASSERT_TRUE(book_.Open(path_)) << book_.LastError();
  }
  // EXPECT lets the test continue; a failed read returns an empty string.
  std::string Text(int n) {
    std::string text;
    EXPECT_TRUE(book_.ReadArticle(n, text)) << book_.LastError();
    return text;
  }

  std::string path_;
  CBook book_;
};

TEST_F(EpubTest, ReadsMetadataSpineAndNavigation) {
  Open(Epub3Files());
  EXPECT_EQ(book_.Kind(), BookKind::Epub);
  EXPECT_EQ(book_.Metadata().title, "Testikirja");
  EXPECT_EQ(book_.Metadata().creator, "Kirjoittaja Yksi, Kirjoittaja Kaksi");
  EXPECT_EQ(book_.Metadata().language, "fi");
  EXPECT_EQ(book_.SourcePath(), path_);

  ASSERT_EQ(book_.ArticleCount(), 3);
  // Hrefs are paths from the zip root with the OEBPS/ folder included, and the space in "luku
  // 2.xhtml" is kept as it is.
  EXPECT_EQ(book_.ArticleAt(0)->href, "OEBPS/text/luku1.xhtml");
  EXPECT_EQ(book_.ArticleAt(0)->title, "Ensimmäinen luku");
  EXPECT_EQ(book_.ArticleAt(1)->title, "Viitteet");
  EXPECT_FALSE(book_.ArticleAt(1)->linear);
  EXPECT_EQ(book_.ArticleAt(2)->href, "OEBPS/text/luku 2.xhtml");
  EXPECT_TRUE(book_.ArticleAt(2)->linear);

  ExpectRows(Rows(book_), {{"Ensimmäinen luku", 1, 1, "", -1},
                           {"Alaluku", 2, 1, "alaluku", 0},
                           {"Osa kaksi", 1, 0, "", -1},
                           {"Toinen luku", 2, 3, "", 2},
                           {"Viitteet", 1, 2, "", -1}});
  EXPECT_EQ(book_.Navigation()[0].children, std::vector<int>{1});
}

TEST_F(EpubTest, ArticleTextsAndFragmentOffsets) {
  Open(Epub3Files());
  EXPECT_EQ(Text(1), "Ensimmäinen luku\nAlkuteksti on tässä.\nAlaluku\nToinen kappale.");
  // Each block is on its own line, and the cells of a table row are joined by a tab.
  EXPECT_EQ(Text(3), "Toinen luku\nLoppu.\n漢字\nKuva: Kartta\nNimi\tArvo");
  int offset = -1;
  ASSERT_TRUE(book_.FragmentOffset(1, "alaluku", offset));
  // 38 characters: "Ensimmäinen luku\n" is 17 and "Alkuteksti on tässä.\n" is 21.
  EXPECT_EQ(offset, 38);  // "Ensimmäinen luku\nAlkuteksti on tässä.\n"
  ASSERT_TRUE(book_.FragmentOffset(1, "", offset));
  EXPECT_EQ(offset, 0);
  std::string text;
  EXPECT_FALSE(book_.ReadArticle(4, text));
  EXPECT_EQ(book_.LastError(), "Kirjassa ei ole osaa numero 4.");
}

TEST_F(EpubTest, ContinuousReadingSkipsNonLinearItems) {
  Open(Epub3Files());
  // NextLinearArticle gives the next linear article after the one given, starting from 0. It
  // returns 0 when there is no further one.
  EXPECT_EQ(book_.NextLinearArticle(0), 1);
  EXPECT_EQ(book_.NextLinearArticle(1), 3);  // the notes (2) are skipped
  EXPECT_EQ(book_.NextLinearArticle(3), 0);
  EXPECT_EQ(Text(2), "Viitteet\nViite yksi.");  // yet reachable from the navigation
}

TEST_F(EpubTest, PagesFromThePageListAndFromPageBreaks) {
  struct Case {
    const char* what;
    bool withPageList;
    const char* label;
    int article;
    int offset;
  } cases[] = {
      {"page list, first chapter", true, "1", 1, 17},
      {"page list, inside a paragraph", true, "2", 1, 53},
      {"page list, another chapter", true, "3", 3, 12},
      {"page breaks only", false, "1", 1, 17},
      {"page breaks only, aria-label", false, "2", 1, 53},
  };
  for (const Case& c : cases) {
    test::BookFiles files = Epub3Files();
    if (!c.withPageList) {
      // The fourth fixture file is the nav document. Everything from the page-list nav onward is
      // cut, and the body and html are closed again.
      std::string& nav = files[3].second;
      nav.erase(nav.find("<nav epub:type=\"page-list\""));
      nav += "</body></html>";
    }
    CBook book;
    // Each case gets its own file name, so every open reads a zip written for that case.
    const std::string path = dir_.File(std::string(c.withPageList ? "a" : "b") + c.label + ".epub");
    WriteZip(path, files);
    ASSERT_TRUE(book.Open(path)) << book.LastError();
    EXPECT_EQ(book.Pages().size(), c.withPageList ? 3u : 0u) << c.what;
    int article = 0;
    int offset = -1;
    ASSERT_TRUE(book.FindPage(c.label, article, offset)) << c.what;
    EXPECT_EQ(article, c.article) << c.what;
    EXPECT_EQ(offset, c.offset) << c.what;
    EXPECT_FALSE(book.FindPage("99", article, offset)) << c.what;
  }
}

TEST_F(EpubTest, AnEpub2IsReadFromItsNcx) {
  Open(Epub2Files());
  EXPECT_EQ(book_.Metadata().title, "Vanha kirja");
  EXPECT_EQ(book_.Metadata().creator, "Tekijä");
  ExpectRows(Rows(book_), {{"Alku", 1, 1, "", -1}, {"Sisempi", 2, 1, "x", 0}, {"Loppu", 1, 2, "", -1}});
  ASSERT_EQ(book_.Pages().size(), 1u);
  int article = 0;
  int offset = -1;
  ASSERT_TRUE(book_.FindPage("7", article, offset));
  EXPECT_EQ(article, 2);
  // 14 is "Loppu\n" (6 characters) plus "Lopuksi " (8).
  EXPECT_EQ(offset, 14);  // "Loppu\nLopuksi "
}

TEST_F(EpubTest, ANavigationDocumentThatCannotBeReadFallsBackToTheNcx) {
  test::BookFiles files = Epub2Files();
  // A nav item pointing to a file that does not exist is inserted into content.opf before item
  // "a".
  test::SetFile(files, "content.opf",
                std::string(files[2].second)
                    .replace(files[2].second.find("<item id=\"a\""), 0,
                             "<item id=\"nav\" href=\"puuttuu.xhtml\" media-type=\"application/xhtml+xml\" "
                             "properties=\"nav\"/>"));
  Open(files);
  EXPECT_EQ(book_.Navigation().size(), 3u);
  EXPECT_NE(Log().find("puuttuu.xhtml"), std::string::npos);
}

TEST_F(EpubTest, WithoutAnyNavigationTheSpineIsTheTableOfContents) {
  test::BookFiles files = Epub2Files();
  test::RemoveFile(files, "toc.ncx");
  Open(files);
  // With neither nav document nor NCX, each spine item becomes a top-level row titled "Osa" and
  // its number.
  ExpectRows(Rows(book_), {{"Osa 1", 1, 1, "", -1}, {"Osa 2", 1, 2, "", -1}});
}

TEST_F(EpubTest, BooksAreKnownByTheirForm) {
  const std::string folder = test::WriteFolder(dir_, "daisy", test::DaisyTextFiles());
  struct Case {
    std::string path;
    bool book;
  } cases[] = {{dir_.File("a.epub"), true},          {dir_.File("A.EPUB"), true},
               {folder, true},                       {folder + "/ncc.html", true},
               {dir_.File("lehti.rvf"), false},      {dir_.Folder("tyhja"), false},
               {dir_.File("epub"), false}};
  // A ".epub" suffix in any case, a DAISY folder or its ncc.html count as books. A .rvf file, an
  // empty folder and a file named just "epub" do not.
  for (const Case& c : cases) EXPECT_EQ(IsBookPath(c.path), c.book) << c.path;
}

}  // namespace
}  // namespace rv
