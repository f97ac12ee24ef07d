/*
 * Tests CSectionedBook, which cuts a book's text into sections, one per navigation entry, and
 * tests the ph::CVsaValReader that serves such a book as menus and articles. Sections follow
 * navigation order, while each section records the article (spine document) it starts in. Its text
 * runs up to the place of the next section. Page labels map to a section and a UTF-16 offset into
 * its text. The last tests go through the reader, including Tab and continuous reading with
 * StepArticle and page lookup with FindPageArticle.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book_test_support.h"
#include "core/base/text_convert.h"
#include "core/book/book_sections.h"
#include "core/pubfile/val_reader.h"
#include "core/views/article_walk.h"
#include "core/views/publication_index.h"

namespace rv {
namespace {

using test::BookTest;
using test::Epub3Files;
using test::WriteZip;

// One expected section: its title, the number of the article it lies in, whether that document is
// linear, and the start of its text.
struct SectionRow {
  std::string title;
  int article;
  bool linear;
  std::string starts;  // what the section's text begins with
};

// Holds one CSectionedBook per test. Write always writes to the same kirja.epub, so each call
// replaces the previous book.
class SectionsTest : public BookTest {
 protected:
  std::string Write(const test::BookFiles& files) {
    const std::string path = dir_.File("kirja.epub");
    WriteZip(path, files);
    return path;
  }
  // Reads section i by index. A failed read is recorded as a test failure, and whatever text was
  // produced is still returned.
  std::string Section(int i) {
    std::string text;
    EXPECT_TRUE(book_.ReadSection(i, text)) << book_.LastError();
    return text;
  }
  CSectionedBook book_;
};

TEST_F(SectionsTest, EveryNavigationEntryIsASectionCutAtTheNextOnesPlace) {
  ASSERT_TRUE(book_.Open(Write(Epub3Files()))) << book_.LastError();
  // Sections follow the navigation, but article numbers follow the spine, where the notes are the
  // second document. That gives article numbers 1, 1, 3, 2. The two first sections share document
  // 1.
  const std::vector<SectionRow> want = {
      {"Ensimmäinen luku", 1, true, "Ensimmäinen luku\n"},
      {"Alaluku", 1, true, "Alaluku\n"},
      {"Toinen luku", 3, true, "Toinen luku\n"},
      {"Viitteet", 2, false, "Viitteet\n"},
  };
  ASSERT_EQ(book_.SectionCount(), static_cast<int>(want.size()));
  for (int i = 0; i < book_.SectionCount(); ++i) {
    const BookSection* s = book_.SectionAt(i);
    EXPECT_EQ(s->title, want[i].title) << i;
    EXPECT_EQ(s->article, want[i].article) << i;
    EXPECT_EQ(s->linear, want[i].linear) << i;
    // rfind(prefix, 0) == 0 tests that the section text starts with prefix.
    EXPECT_EQ(Section(i).rfind(want[i].starts, 0), 0u) << i << ": " << Section(i);
  }
  // The chapter stops where its subchapter begins.
  EXPECT_EQ(Section(0).find("Alaluku"), std::string::npos);
  EXPECT_NE(Section(0).find("Alkuteksti on tässä."), std::string::npos);
  // The heading "Osa kaksi" leads nowhere: an item with its chapter under it, no section.
  const std::vector<BookTocItem>& toc = book_.Toc();
  ASSERT_EQ(book_.TopLevel().size(), 3u);
  const BookTocItem& part = toc[static_cast<size_t>(book_.TopLevel()[1])];
  EXPECT_EQ(part.title, "Osa kaksi");
  EXPECT_EQ(part.section, -1);
  ASSERT_EQ(part.children.size(), 1u);
  EXPECT_EQ(toc[static_cast<size_t>(part.children[0])].section, 2);
}

// Drops the navigation entry for the second part and its chapter. The spine document is still
// linear, so it must become a section of its own after the others.
TEST_F(SectionsTest, ALinearDocumentTheNavigationLeavesOutIsStillASection) {
  test::BookFiles files = Epub3Files();
  for (auto& [name, content] : files) {
    if (name != "OEBPS/nav.xhtml") continue;
    const std::string entry = "<li><span>Osa kaksi</span><ol>\n<li><a href=\"text/luku%202.xhtml\">Toinen luku</a></li></ol></li>\n";
    const size_t at = content.find(entry);
    ASSERT_NE(at, std::string::npos);
    content.erase(at, entry.size());
  }
  ASSERT_TRUE(book_.Open(Write(files))) << book_.LastError();
  ASSERT_EQ(book_.SectionCount(), 4);
  EXPECT_EQ(book_.SectionAt(3)->article, 3);
  EXPECT_EQ(book_.SectionAt(3)->title, "Osa 3");  // the title the book gives a document the navigation leaves out
  EXPECT_EQ(Section(3).rfind("Toinen luku\n", 0), 0u);
}

// A DAISY book has one section per heading, and its text is that heading's whole article. FindPage
// returns an offset counted in UTF-16 units, not UTF-8 bytes, so the text is converted to UTF-16
// before it is cut.
TEST_F(SectionsTest, ADaisyBooksHeadingsAreItsSectionsWithTheirWholeText) {
  const std::string folder = test::WriteFolder(dir_, "daisy", test::DaisyTextFiles());
  ASSERT_TRUE(book_.Open(folder)) << book_.LastError();
  ASSERT_EQ(book_.SectionCount(), book_.Book().ArticleCount());
  for (int i = 0; i < book_.SectionCount(); ++i) {
    std::string whole;
    ASSERT_TRUE(book_.Book().ReadArticle(i + 1, whole));
    EXPECT_EQ(Section(i), whole) << i;
  }
  // h1, h2 under it, h1.
  ASSERT_EQ(book_.TopLevel().size(), 2u);
  EXPECT_EQ(book_.Toc()[static_cast<size_t>(book_.TopLevel()[0])].children.size(), 1u);
  int section = -1;
  int offset = -1;
  ASSERT_TRUE(book_.FindPage("ii", section, offset));
  EXPECT_EQ(section, 1);
  // The page number itself is no part of the text: the page begins with the words after it.
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(Section(1)).substr(static_cast<size_t>(offset))).rfind("teksti.", 0), 0u);
}

// Pages 1, 2 and 3 fall in sections 0, 1 and 2. An unknown label such as "99" is reported as not
// found, and section and offset are not checked then.
TEST_F(SectionsTest, APageIsFoundInItsSectionAtItsPlace) {
  ASSERT_TRUE(book_.Open(Write(Epub3Files()))) << book_.LastError();
  struct Case {
    std::string label;
    bool found;
    int section;
    std::string at;  // the section's text from the page's place on begins with this
  };
  const std::vector<Case> cases = {
      {"1", true, 0, "Alku"}, {"2", true, 1, "kappale"}, {"3", true, 2, "Loppu."}, {"99", false, 0, ""}};
  for (const Case& c : cases) {
    int section = -1;
    int offset = -1;
    ASSERT_EQ(book_.FindPage(c.label, section, offset), c.found) << c.label;
    if (!c.found) continue;
    EXPECT_EQ(section, c.section) << c.label;
    const std::u16string text = Utf8ToUtf16(Section(section));
    // The offset may equal the text length, which means a page at the very end of the section.
    ASSERT_LE(offset, static_cast<int>(text.size()));
    EXPECT_EQ(Utf16ToUtf8(text.substr(static_cast<size_t>(offset))).rfind(c.at, 0), 0u) << c.label;
  }
}

// The reader's main menu is menu 0. A submenu is looked up by the filepos of the entry that leads
// to it. Articles are indexed from 0 in ArticleAt and map one to one to sections, while
// ArticleOfSection gives a number from 1. Here section 2 is article 3.
TEST_F(SectionsTest, ThePublicationReaderServesABookAsMenusAndArticles) {
  ph::CVsaValReader reader;
  const std::string path = Write(Epub3Files());
  ASSERT_TRUE(reader.Load(path)) << reader.LastError();
  ASSERT_NE(reader.Book(), nullptr);
  EXPECT_EQ(reader.ControlPath(), path);
  EXPECT_EQ(reader.Identity().subtitle, "Testikirja");
  const ph::Menu* main = reader.FindMenu(0);
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->entries.size(), 3u);
  // A chapter with a subchapter is a submenu whose first entry is the chapter itself.
  EXPECT_FALSE(main->entries[0].IsArticle());
  const ph::Menu* chapter = reader.FindMenu(main->entries[0].filepos);
  ASSERT_NE(chapter, nullptr);
  ASSERT_EQ(chapter->entries.size(), 2u);
  EXPECT_EQ(chapter->entries[0].title, "Ensimmäinen luku");
  EXPECT_EQ(chapter->entries[1].title, "Alaluku");
  EXPECT_TRUE(main->entries[2].IsArticle());
  EXPECT_NE(main->entries[2].flags & ph::kEntryNonLinear, 0);

  ASSERT_EQ(reader.ArticleCount(), 4);
  std::string text;
  ASSERT_TRUE(reader.ReadArticle(*reader.ArticleAt(1), text)) << reader.LastError();
  EXPECT_EQ(text.rfind("Alaluku\n", 0), 0u);
  EXPECT_EQ(reader.ArticleOfSection(2), 3);
  std::string where;
  int64_t offset = 0;
  // An article of a book is not a range of a data file, so the reader gives no path and offset for
  // it.
  EXPECT_FALSE(reader.DataFilePath(*reader.ArticleAt(0), where, offset));
}

// The information text counts sections as chapters (4) and lists the page labels (3).
TEST_F(SectionsTest, TheInformationNamesTheBookNotAPublicationDate) {
  ASSERT_TRUE(book_.Open(Write(Epub3Files()))) << book_.LastError();
  const std::string info = BookInfoText(book_);
  EXPECT_NE(info.find("Nimi: Testikirja\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Tekijä: Kirjoittaja Yksi, Kirjoittaja Kaksi\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Lukuja: 4\n"), std::string::npos) << info;
  EXPECT_NE(info.find("Sivuja: 3\n"), std::string::npos) << info;
}

// A heading with a child that also leads nowhere must add no article. The count stays at 4, and
// every article that is left reads without error.
TEST_F(SectionsTest, HeadingsThatLeadNowhereGiveTheReaderNoArticle) {
  test::BookFiles files = Epub3Files();
  for (auto& [name, content] : files) {
    if (name != "OEBPS/nav.xhtml") continue;
    const size_t at = content.find("<li><a href=\"text/viitteet.xhtml\">");
    ASSERT_NE(at, std::string::npos);
    content.insert(at, "<li><span>Tyhjä</span><ol><li><span>Tyhjempi</span></li></ol></li>\n");
  }
  ph::CVsaValReader reader;
  ASSERT_TRUE(reader.Load(Write(files))) << reader.LastError();
  ASSERT_EQ(reader.ArticleCount(), 4);
  for (int i = 0; i < reader.ArticleCount(); ++i) {
    std::string text;
    EXPECT_TRUE(reader.ReadArticle(*reader.ArticleAt(i), text)) << i << ": " << reader.LastError();
  }
}

// StepArticle and FindPageArticle count articles from 1. After the move, article 2 is Alaluku, 3
// is Viitteet and 4 is Toinen luku. Tab goes to the next article, while continuous reading (the
// last argument true) skips the non-linear notes.
TEST_F(SectionsTest, ContinuousReadingPassesOverTheNotesThatTabReaches) {
  // Sections: 1 Ensimmäinen luku, 2 Alaluku, 3 Toinen luku, 4 Viitteet (not linear). Put the
  // notes between the chapters in the tree to see them passed over.
  test::BookFiles files = Epub3Files();
  for (auto& [name, content] : files) {
    if (name != "OEBPS/nav.xhtml") continue;
    const std::string notes = "<li><a href=\"text/viitteet.xhtml\">Viitteet</a></li>\n";
    const size_t at = content.find(notes);
    ASSERT_NE(at, std::string::npos);
    content.erase(at, notes.size());
    content.insert(content.find("<li><span>Osa kaksi</span>"), notes);
  }
  ph::CVsaValReader reader;
  ASSERT_TRUE(reader.Load(Write(files))) << reader.LastError();
  ASSERT_EQ(reader.ArticleAt(2)->title, "Viitteet");
  int target = 0;
  EXPECT_EQ(StepArticle(reader, 2, 1, target), ArticleStep::Moved);
  EXPECT_EQ(target, 3);  // Tab
  EXPECT_EQ(StepArticle(reader, 2, 1, target, true), ArticleStep::Moved);
  EXPECT_EQ(target, 4);  // continuous reading
  EXPECT_EQ(StepArticle(reader, 4, 1, target, true), ArticleStep::PastLast);

  // Page 3 is in "Toinen luku", now the fourth article.
  int article = 0;
  int offset = 0;
  ASSERT_TRUE(FindPageArticle(reader, "3", article, offset));
  EXPECT_EQ(article, 4);
  ph::CVsaValReader publication;
  // A reader that has loaded nothing has no book, so no page can be found.
  EXPECT_FALSE(FindPageArticle(publication, "3", article, offset));
}

// When the book fails, the reader keeps the book's own error, holds no book and offers no
// articles.
TEST_F(SectionsTest, ABrokenBookLeavesTheReaderEmptyWithTheBooksReason) {
  test::BookFiles files = Epub3Files();
  test::RemoveFile(files, "OEBPS/content.opf");
  ph::CVsaValReader reader;
  EXPECT_FALSE(reader.Load(Write(files)));
  EXPECT_FALSE(reader.LastError().empty());
  EXPECT_EQ(reader.Book(), nullptr);
  EXPECT_EQ(reader.ArticleCount(), 0);
}

}  // namespace
}  // namespace rv
