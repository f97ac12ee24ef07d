// The article window's logic on publications packed by our own packer: reading texts (also a
// damaged one), stepping between articles, finding in later articles, the remembered place, the
// last reading position in the trailer, and saving the text.
#include <gtest/gtest.h>

#include <fstream>

#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "support/publication_builder.h"
#include "core/pubfile/val_reader.h"
#include "core/views/article_last_position.h"
#include "core/views/article_save.h"
#include "core/views/article_walk.h"

namespace rv {
namespace {

using ph::test::Article;

// Each test packs three articles into a fresh temporary folder, loads them with one CVsaValReader,
// and then drives the article helpers against that reader. The packing order fixes what every
// article number means: article 1 holds both "Kissa" and "Koira", article 2 holds neither, and
// article 3 holds "Kissa" again. The trailer tests write to the same path the fixture's reader
// loaded. The damaged-text test cuts the packer's data file before loading a second reader.
class ArticleWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.File("lehti.rvf");
    ph::test::Pack(ph::test::FlatSource({Article("Ensimmäinen", {"Kissa istui. Koira haukkui."}),
                                         Article("Toinen", {"Sade jatkui koko päivän."}, 1),
                                         Article("Kolmas", {"Kissa palasi kotiin."}, 1)}),
                   path);
    // Every test relies on this load, so it must succeed. LastError is streamed so that a failure
    // says why.
    ASSERT_TRUE(reader.Load(path)) << reader.LastError();
  }

  ph::test::TempFolder dir;
  std::string path;
  ph::CVsaValReader reader;
};

TEST_F(ArticleWalk, LoadsTextsAndRefusesNumbersWithoutEntry) {
  std::u16string text;
  // Article numbers count from 1, so 2 is the second packed article, not an index.
  EXPECT_EQ(LoadArticleText(reader, 2, text), ArticleLoad::Loaded);
  EXPECT_EQ(text, u"Sade jatkui koko päivän.");
  // 0 and -1 lie below the first article and 4 is one past the three packed, so each gives NoEntry
  // and leaves the text empty.
  for (int n : {0, -1, 4}) {
    text.clear();
    EXPECT_EQ(LoadArticleText(reader, n, text), ArticleLoad::NoEntry) << n;
    EXPECT_TRUE(text.empty());
  }
}

TEST_F(ArticleWalk, DamagedTextShowsTheReadersErrorText) {
  // Cut the data file that holds articles 2 and 3 short.
  std::string data;
  ASSERT_TRUE(ReadWholeFile(dir.File("lehti.001"), data));
  std::ofstream(dir.File("lehti.001"), std::ios::binary | std::ios::trunc) << data.substr(0, data.size() / 3);
  ph::CVsaValReader damaged;
  // Load still succeeds after the cut, so the damage only shows when an article's text is read.
  ASSERT_TRUE(damaged.Load(path));
  std::u16string text;
  EXPECT_EQ(LoadArticleText(damaged, 3, text), ArticleLoad::ReadFailed);
  EXPECT_FALSE(text.empty());
  // A failed read does not leave the text empty: it carries the reader's own error message
  // converted to UTF-16, so it can be shown in place of the article.
  EXPECT_EQ(text, Utf8ToUtf16(damaged.LastError()));
  // Article 1 lies outside the cut file, so the same damaged reader still loads it.
  EXPECT_EQ(LoadArticleText(damaged, 1, text), ArticleLoad::Loaded);
}

TEST_F(ArticleWalk, StepsBetweenArticles) {
  struct Case {
    int current, delta;
    ArticleStep step;
    int target;
  };
  // Stepping back from 1 gives AtFirst. Stepping forward from 3 gives PastLast with target 4, one
  // past the last article, so a caller can tell the end from a move.
  for (const Case& c : {Case{1, -1, ArticleStep::AtFirst, 0}, Case{2, -1, ArticleStep::Moved, 1},
                        Case{1, 1, ArticleStep::Moved, 2}, Case{3, 1, ArticleStep::PastLast, 4}}) {
    // -7 is a value that no case expects, so a case that forgets to write target is caught. For
    // AtFirst the target is not checked at all.
    int target = -7;
    EXPECT_EQ(StepArticle(reader, c.current, c.delta, target), c.step) << c.current << " " << c.delta;
    if (c.step != ArticleStep::AtFirst) {
      EXPECT_EQ(target, c.target);
    }
  }
}

TEST_F(ArticleWalk, FindsOnlyInLaterArticles) {
  // The search starts after article 1. With case ignored, "kissa" first matches article 3, because
  // article 2 has no match. With case kept nothing matches, and 0 means not found.
  EXPECT_EQ(FindInLaterArticles(reader, 1, u"kissa", false), 3);
  EXPECT_EQ(FindInLaterArticles(reader, 1, u"kissa", true), 0);
  // Only article 1 holds "Koira": the search does not wrap round.
  EXPECT_EQ(FindInLaterArticles(reader, 2, u"Koira", true), 0);
  // Starting from 0 makes article 1 the first later article, so it is searched.
  EXPECT_EQ(FindInLaterArticles(reader, 0, u"Koira", true), 1);
  // An empty search text finds nothing rather than matching the first later article.
  EXPECT_EQ(FindInLaterArticles(reader, 1, u"", false), 0);
  std::vector<int> asked;
  // The callback is called with article 2 first. Its true answer ends the search with 0, so
  // article 3 is neither asked about nor reported.
  EXPECT_EQ(FindInLaterArticles(reader, 1, u"kissa", false, [&](int n) {
              asked.push_back(n);
              return n == 2;
            }),
            0);
  EXPECT_EQ(asked, std::vector<int>{2});
}

TEST_F(ArticleWalk, RemembersAndRestoresThePlaceOfTheSameArticleOnly) {
  std::int32_t item = 0;
  std::int32_t position = 0;
  // The place is stored as the article's entry position plus 1 and the offset plus 1. For article
  // 2 (index 1) at offset 10 this gives entryPos+1 and 11.
  ASSERT_TRUE(ArticlePlace(reader, 2, 10, item, position));
  EXPECT_EQ(item, static_cast<std::int32_t>(reader.ArticleAt(1)->entryPos) + 1);
  EXPECT_EQ(position, 11);
  EXPECT_FALSE(ArticlePlace(reader, 4, 10, item, position));

  RecentFileEntry entry;
  entry.placeItem = item;
  entry.placePosition = position;
  // Restoring undoes the +1, but only when the stored item is article 2's entry. Another article
  // or no entry at all gives -1.
  EXPECT_EQ(RestoredPosition(entry, reader, 2), 10);
  EXPECT_EQ(RestoredPosition(entry, reader, 3), -1);
  EXPECT_EQ(RestoredPosition(std::nullopt, reader, 2), -1);
  // A stored position of 0 reads as no place, not as offset -1.
  entry.placePosition = 0;
  EXPECT_EQ(RestoredPosition(entry, reader, 2), -1);
}

TEST_F(ArticleWalk, LastPositionIsSavedReadAndRemovedOnce) {
  RVBookmark::CBookmark record;
  // A freshly packed publication carries no trailer.
  EXPECT_EQ(ReadLastPosition(path, record), LastPositionStatus::NoTrailer);
  // The arguments are the article number and the selection's start and end. Only the second save's
  // numbers, 2, 4 and 9, must read back.
  ASSERT_EQ(SaveLastPosition(path, ArticleLastPositionRecord(path, 3, 5, 12)), LastPositionStatus::Ok);
  // Replacing keeps one trailer.
  ASSERT_EQ(SaveLastPosition(path, ArticleLastPositionRecord(path, 2, 4, 9)), LastPositionStatus::Ok);
  ASSERT_EQ(ReadLastPosition(path, record), LastPositionStatus::Ok);
  EXPECT_EQ(record.GetType(), RVBookmark::BookmarkType::ArticlePosition);
  EXPECT_EQ(record.GetName(), u"Windows Ravika article");
  EXPECT_EQ(record.GetArticleNumber(), 2);
  std::int32_t s = 0;
  std::int32_t e = 0;
  ASSERT_TRUE(record.GetSelection(s, e));
  EXPECT_EQ(s, 4);
  EXPECT_EQ(e, 9);
  // The publication still reads with the trailer on it.
  ph::CVsaValReader again;
  ASSERT_TRUE(again.Load(path));
  std::u16string text;
  EXPECT_EQ(LoadArticleText(again, 3, text), ArticleLoad::Loaded);
  EXPECT_EQ(text, u"Kissa palasi kotiin.");

  // The first remove strips the trailer. The second finds none and says so instead of succeeding
  // again.
  EXPECT_EQ(RemoveLastPosition(path), LastPositionStatus::Ok);
  EXPECT_EQ(RemoveLastPosition(path), LastPositionStatus::NoTrailer);
  // A missing publication gives OpenFailed for both reading and saving, not NoTrailer.
  EXPECT_EQ(ReadLastPosition(dir.File("puuttuu.rvf"), record), LastPositionStatus::OpenFailed);
  EXPECT_EQ(SaveLastPosition(dir.File("puuttuu.rvf"), record), LastPositionStatus::OpenFailed);
}

// A name with ".rtf" in it, in any case, saves as RTF even when ".txt" follows. A bare "rtf" with
// no dot before it does not.
TEST(ArticleSave, ChoosesRtfByTheName) {
  struct Case {
    const char* name;
    bool rtf;
  } cases[] = {{"juttu.rtf", true}, {"JUTTU.RTF", true}, {"juttu.rtf.txt", true}, {"juttu.txt", false}, {"rtf", false}};
  for (const Case& c : cases) EXPECT_EQ(SavesAsRtf(c.name), c.rtf) << c.name;
}

TEST(ArticleSave, RtfEscapesControlWordsAndNonAscii) {
  EXPECT_EQ(PlainTextToRtf(u"a{b}\\c\r\nä\tŠ\u2029"),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\uc1\\f0 "
            "a\\{b\\}\\\\c\\par\n\\u228?\\tab \\u352?\\par\n}");
}

TEST(ArticleSave, WritesPlainTextAsUtf8AndRtfByName) {
  ph::test::TempFolder dir;
  // Plain text is written as UTF-8 without a mark, and a lone CR is kept as it is.
  ASSERT_TRUE(SaveArticleText(dir.File("a.txt"), u"Hyvää päivää.\r"));
  EXPECT_EQ(ph::test::ReadAll(dir.File("a.txt")), "Hyvää päivää.\r");
  ASSERT_TRUE(SaveArticleText(dir.File("a.RTF"), u"x"));
  // Upper-case .RTF still gives RTF; only the start of the file is checked.
  EXPECT_EQ(ph::test::ReadAll(dir.File("a.RTF")).rfind("{\\rtf1", 0), 0u);
  // A folder that does not exist makes the save fail; it is not created.
  EXPECT_FALSE(SaveArticleText(dir.File("ei/ole/kansiota.txt"), u"x"));
}

}  // namespace
}  // namespace rv
