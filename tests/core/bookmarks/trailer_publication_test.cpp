// The last-position trailer on a real publication packed from the shipped sample sources: the
// publication reads the same with the trailer, and removing it gives back the packed bytes.
#include <gtest/gtest.h>

#include "core/base/text_convert.h"
#include "core/bookmarks/bookmark_test_util.h"
#include "core/bookmarks/rvf_bookmark.h"
#include "core/pubfile/packer.h"
#include "core/pubfile/val_reader.h"

namespace RVBookmark {
namespace {

// Every article's text, in order.
std::vector<std::string> ReadAll(const std::string& path) {
  // Uses EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a function that
  // returns a value; a failed article is still pushed as whatever text was read.
  ph::CVsaValReader reader;
  EXPECT_TRUE(reader.Load(path)) << reader.LastError();
  std::vector<std::string> texts;
  for (int i = 0; i < reader.ArticleCount(); ++i) {
    std::string text;
    EXPECT_TRUE(reader.ReadArticle(*reader.ArticleAt(i), text)) << reader.LastError();
    texts.push_back(text);
  }
  return texts;
}

TEST(TrailerOnAPublication, ReadsTheSameAndComesBackByteForByte) {
  rv::test::TempFolder dir;
  const std::string rvf = dir / "sanomat.rvf";
  ph::PackSource source;
  std::string error;
  ASSERT_TRUE(ph::LoadPackSource(std::string(RAVIKA_SAMPLES_DIR) + "/ravikan_sanomat/julkaisu.txt",
                                 source, error))
      << error;
  ASSERT_TRUE(ph::PackPublication(source, rvf, error)) << error;
  // The packed bytes before any trailer, for comparison after removal.
  const std::string packed = rv::test::ReadBytes(rvf);
  const std::vector<std::string> texts = ReadAll(rvf);
  ASSERT_FALSE(texts.empty());

  CBookmark place;
  place.SetType(BookmarkType::ArticlePosition);
  place.SetName(u"Windows Ravika article");
  place.SetFilePath(rv::Utf8ToUtf16(rvf));
  // The article count, that is the last article, is written so that it can be checked after
  // reopening.
  place.SetArticleNumber(static_cast<std::int32_t>(texts.size()));
  place.SetSelection(3, 3);
  CRvfBookmark trailer;
  ASSERT_TRUE(trailer.Open(rvf, true));
  ASSERT_TRUE(trailer.WriteTrailer(place));
  trailer.Close();
  // The appended trailer must not change the text of any article.
  EXPECT_EQ(ReadAll(rvf), texts);

  ASSERT_TRUE(trailer.Open(rvf, true));
  ASSERT_TRUE(trailer.IsValid());
  EXPECT_EQ(trailer.GetBookmark().GetArticleNumber(), static_cast<std::int32_t>(texts.size()));
  ASSERT_TRUE(trailer.RemoveTrailer());
  // Removal must cut the file back to exactly the packed bytes.
  EXPECT_EQ(rv::test::ReadBytes(rvf), packed);
}

}  // namespace
}  // namespace RVBookmark
