/*
 * These tests cover how CBook opens a DAISY book. The same book can be given as a folder, a folder
 * with a trailing slash, its ncc.html, or a zip holding it in a subfolder, and each form must
 * yield the same metadata, navigation, article texts, audio clips and pages. Headings become
 * articles; their text and clips come from SMIL and text files that are read only when the article
 * is first needed. A missing SMIL leaves just the heading and is logged once. Also tested are the
 * canonical source path of a folder book, an audio-only book, and the SMIL clock-value parser.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "book_test_support.h"
#include "core/book/book.h"
#include "core/book/daisy_smil.h"

namespace rv {
namespace {

using test::BookTest;
using test::DaisyAudioFiles;
using test::DaisyTextFiles;

// One expected clip: its audio file, begin and end in seconds, and the id of the text it goes
// with.
struct Clip {
  std::string src;
  double begin;
  double end;
  std::string textId;
};

// An ASSERT failing here returns from this helper only; the calling test goes on with its other
// checks.
void ExpectClips(const BookArticle& a, const std::vector<Clip>& want) {
  ASSERT_EQ(a.clips.size(), want.size()) << a.title;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(a.clips[i].src, want[i].src) << a.title << i;
    EXPECT_DOUBLE_EQ(a.clips[i].clipBegin, want[i].begin) << a.title << i;
    EXPECT_DOUBLE_EQ(a.clips[i].clipEnd, want[i].end) << a.title << i;
    EXPECT_EQ(a.clips[i].textId, want[i].textId) << a.title << i;
  }
}

class DaisyTest : public BookTest {
 protected:
  // The same book as a folder, as its ncc.html, and zipped (in a subfolder of the zip).
  std::vector<std::string> Forms(const test::BookFiles& files) {
    const std::string folder = test::WriteFolder(dir_, "kirja", files);
    test::BookFiles zipped;
    for (const auto& f : files) zipped.emplace_back("kirja/" + f.first, f.second);
    test::WriteZip(dir_.File("kirja.zip"), zipped);
    // The zip keeps the files under "kirja/", so opening it must find the ncc.html inside a
    // subfolder.
    return {folder, folder + "/", folder + "/ncc.html", dir_.File("kirja.zip")};
  }
};

TEST_F(DaisyTest, HeadingsAreArticlesWithTheTextBetweenThemAndTheirClips) {
  for (const std::string& path : Forms(DaisyTextFiles())) {
    CBook book;
    ASSERT_TRUE(book.Open(path)) << path << ": " << book.LastError();
    EXPECT_EQ(book.Kind(), BookKind::Daisy);
    EXPECT_EQ(book.Metadata().title, "Äänikirja");
    EXPECT_EQ(book.Metadata().creator, "Lukija Luettava");
    EXPECT_EQ(book.Metadata().language, "fi");

    const std::vector<BookNavNode>& nav = book.Navigation();
    ASSERT_EQ(nav.size(), 3u) << path;
    EXPECT_EQ(nav[0].title, "Ensimmäinen");
    // Navigation rows and ReadArticle count articles from 1, while ArticleAt takes a 0-based
    // index. So nav[1]'s article 2 is ArticleAt(1).
    EXPECT_EQ(nav[1].level, 2);
    EXPECT_EQ(nav[1].parent, 0);
    EXPECT_EQ(nav[1].article, 2);
    EXPECT_EQ(nav[2].level, 1);
    EXPECT_EQ(nav[2].article, 3);

    ASSERT_EQ(book.ArticleCount(), 3);
    const std::vector<std::string> texts = {"Ensimmäinen\nEnsimmäisen osan teksti.", "Toinen\nToisen osan teksti.",
                                            "Kolmas\nKolmannen osan teksti."};
    for (int n = 1; n <= 3; ++n) {
      std::string text;
      ASSERT_TRUE(book.ReadArticle(n, text)) << book.LastError();
      EXPECT_EQ(text, texts[static_cast<size_t>(n - 1)]) << path << " " << n;
    }
    // From a zip, clip sources keep the subfolder prefix "kirja/"; in the folder forms they are
    // plain file names.
    const std::string audio = path.find(".zip") != std::string::npos ? "kirja/" : "";
    ExpectClips(*book.ArticleAt(0), {{audio + "aani1.mp3", 0, 1.5, "c1"}, {audio + "aani1.mp3", 1.5, 4.25, "c2"}});
    ExpectClips(*book.ArticleAt(1), {{audio + "aani2.mp3", 0, 2, "c3"}, {audio + "aani2.mp3", 2, 3.5, "c4"}});
    ExpectClips(*book.ArticleAt(2), {{audio + "aani2.mp3", 3.5, 5, "c5"}});

    ASSERT_EQ(book.Pages().size(), 2u);
    int article = 0;
    int offset = -1;
    ASSERT_TRUE(book.FindPage("1", article, offset));
    EXPECT_EQ(article, 1);
    // Offsets count characters, not UTF-8 bytes: "Ensimmäinen\n" is 12 characters but 13 bytes.
    EXPECT_EQ(offset, 12);  // "Ensimmäinen\n"
    ASSERT_TRUE(book.FindPage("II", article, offset));  // labels without regard to case
    EXPECT_EQ(article, 2);
    EXPECT_EQ(offset, 19);  // "Toinen\nToisen osan "
  }
}

TEST_F(DaisyTest, ASmilIsReadWhenItsArticleIsFirstNeededAndAMissingOneLeavesTheHeading) {
  test::BookFiles files = DaisyTextFiles();
  test::RemoveFile(files, "osa2.smil");
  const std::string folder = test::WriteFolder(dir_, "kirja", files);
  CBook book;
  ASSERT_TRUE(book.Open(folder)) << book.LastError();
  ASSERT_EQ(book.ArticleCount(), 3);
  EXPECT_EQ(book.Navigation()[2].article, 3);
  // Opening reads only the ncc.html, so nothing about the absent osa2.smil is logged until article
  // 2 is read.
  EXPECT_EQ(Log().find("osa2.smil"), std::string::npos);  // a long book opens without its SMIL files

  std::string text;
  ASSERT_TRUE(book.ReadArticle(2, text)) << book.LastError();
  // Without its SMIL, article 2 is only its heading and has no clips, so page "ii" falls at offset
  // 0 of that heading.
  EXPECT_EQ(text, "Toinen");
  EXPECT_TRUE(book.ArticleAt(2)->clips.empty());
  int article = 0;
  int offset = -1;
  ASSERT_TRUE(book.FindPage("ii", article, offset));
  EXPECT_EQ(article, 2);
  EXPECT_EQ(offset, 0);
  ASSERT_TRUE(book.ReadArticle(1, text)) << book.LastError();
  // Article 1 normally ends where article 2 begins. With that place unknown, it runs to the end of
  // its text file, so only the start is compared.
  const std::string start = "Ensimmäinen\nEnsimmäisen osan teksti.";  // to the end: no next place is known
  EXPECT_EQ(text.substr(0, start.size()), start);
  ExpectClips(*book.ArticleAt(0), {{"aani1.mp3", 0, 1.5, "c1"}, {"aani1.mp3", 1.5, 4.25, "c2"}});
  // The missing SMIL is logged once, when it is first met.
  const std::string log = Log();
  const size_t first = log.find("SMIL osa2.smil cannot be read");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(log.find("SMIL osa2.smil cannot be read", first + 1), std::string::npos);
}

TEST_F(DaisyTest, TheKeyOfAFolderBookIsItsCanonicalNcc) {
  const std::string folder = test::WriteFolder(dir_, "kirja", DaisyTextFiles());
  CBook book;
  ASSERT_TRUE(book.Open(folder + "/./"));
  // "/./" and the trailing slash are resolved away, and the book is known by the canonical path of
  // its ncc.html. Differently written paths to one folder therefore give the same key.
  EXPECT_EQ(book.SourcePath(), std::filesystem::canonical(folder + "/ncc.html").string());
}

TEST_F(DaisyTest, AnAudioOnlyBookOpensWithItsHeadingsAndClips) {
  const std::string folder = test::WriteFolder(dir_, "kuunneltava", DaisyAudioFiles());
  CBook book;
  ASSERT_TRUE(book.Open(folder)) << book.LastError();
  EXPECT_EQ(book.Metadata().title, "Kuunneltava");
  ASSERT_EQ(book.ArticleCount(), 2);
  // Without text files, an article has an empty href and its clips have empty text ids.
  EXPECT_EQ(book.ArticleAt(0)->href, "");
  ExpectClips(*book.ArticleAt(0), {{"a.mp3", 0, 2.5, ""}, {"a.mp3", 2.5, 6, ""}});
  ExpectClips(*book.ArticleAt(1), {{"b.wav", 0, 1, ""}});
  std::string text;
  ASSERT_TRUE(book.ReadArticle(2, text));
  EXPECT_EQ(text, "Jatko");  // the heading is what there is to show
  EXPECT_EQ(book.Navigation()[1].parent, 0);
}

TEST(DaisyClock, ReadsTheClockValuesOfSmil) {
  struct Case {
    const char* text;
    bool ok;
    double seconds;
  } cases[] = {{"npt=12.5s", true, 12.5}, {"12.5s", true, 12.5}, {"0:00:03.5", true, 3.5}, {"01:02", true, 62},
               {"1:00:00", true, 3600}, {"250ms", true, 0.25}, {"7", true, 7},   {"npt=-1s", false, 0},
               {"abc", false, 0},       {"", false, 0},       {"1:2:3:4", false, 0}, {"1e400", false, 0}};
  for (const Case& c : cases) {
    // s starts at -1 and is checked only for cases that parse.
    double s = -1;
    // Accepted forms are "npt=", "s" and "ms" suffixes, bare seconds, and clock forms: "01:02" is
    // 62 s and "1:00:00" is 3600 s. Rejected are a negative value, text, the empty string, four
    // fields, and "1e400", which is out of range for a double.
    EXPECT_EQ(book::ParseClockValue(c.text, s), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(s, c.seconds) << c.text;
    }
  }
}

}  // namespace
}  // namespace rv
