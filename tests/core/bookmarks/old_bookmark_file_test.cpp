/*
 * Tests ConvertOldBookmarkFile, which reads a bookmark file in the earlier layout and writes one
 * in the current layout that CBookmarks can load back. The helpers build the earlier layout by
 * hand: the same RVB2 magic and count byte, then per record a type byte, a 256-byte 8-bit name and
 * a per-type block of 256-byte 8-bit texts and 32-bit integers. The cases check that the old file
 * is never changed and that no new file appears unless conversion succeeds.
 */
#include "core/bookmarks/old_bookmark_file.h"

#include <gtest/gtest.h>

#include "core/bookmarks/bookmark_test_util.h"
#include "core/bookmarks/bookmarks.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"

namespace RVBookmark {
namespace {

using rv::test::ReadBytes;
using rv::test::WriteBytes;

// Fields of the earlier layout, written by hand: 256-byte 8-bit texts and 32-bit integers.
std::string Text8(const std::string& bytes) {
  std::string field = bytes;
  // resize pads shorter texts with zeros to the 256-byte field and cuts longer ones.
  field.resize(256, '\0');
  return field;
}
std::string Int32(std::int32_t v) {
  std::string s;
  // Writes the integer in little-endian order, lowest byte first.
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i)));
  return s;
}
std::string Head(int type, const std::string& name) {
  return std::string(1, static_cast<char>(type)) + Text8(name);
}
std::string OldFile(int count, const std::string& records) {
  return std::string("RVB2") + static_cast<char>(count) + records;
}

class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pub_ = dir_ / "lehti.rvf";
    WriteBytes(pub_, "x");
  }
  rv::test::TempFolder dir_;
  std::string pub_;
  std::string old_ = dir_ / "old.dat";
  std::string new_ = dir_ / "new.dat";
};

TEST_F(ConvertTest, EveryTypeConvertsWithItsFields) {
  // "Pääuutiset" in Windows-1252, as the earlier program wrote it.
  const std::string name1252 = "P\xE4\xE4uutiset";
  std::string records;
  // Block field order follows the current layout. TocItem puts the path before the search text;
  // ArticlePosition and DocumentPosition put the search text first. DocumentPosition has no
  // article number.
  records += Head(1, name1252) + Text8(pub_) + Text8("Otsikko") + Int32(4);
  records += Head(2, "Artikkeli") + Text8("") + Text8(pub_) + Int32(5) + Int32(10) + Int32(20);
  records += Head(3, "Kirje") + Text8("") + Text8("/ei/ole/kirje.txt") + Int32(7) + Int32(9);
  records += Head(4, "Kirjasto") + Text8("Hesari") + Int32(0);
  WriteBytes(old_, OldFile(4, records));
  const std::string oldBytes = ReadBytes(old_);

  ASSERT_TRUE(ConvertOldBookmarkFile(old_, new_));
  // Conversion reads the old file without rewriting it.
  EXPECT_EQ(ReadBytes(old_), oldBytes);

  CBookmarks store;
  ASSERT_TRUE(store.Load(new_, 60));
  ASSERT_EQ(store.Count(), 4);
  const CBookmark toc = store.GetAt(0);
  EXPECT_EQ(toc.GetType(), BookmarkType::TocItem);
  // The 8-bit name comes back as UTF-16 "Pääuutiset".
  EXPECT_EQ(toc.GetName(), u"Pääuutiset");
  EXPECT_EQ(rv::Utf16ToUtf8(toc.GetFilePath()), pub_);
  EXPECT_EQ(toc.GetSearchText(), u"Otsikko");
  EXPECT_EQ(toc.GetArticleNumber(), 4);
  const CBookmark art = store.GetAt(1);
  std::int32_t start, end;
  EXPECT_EQ(art.GetArticleNumber(), 5);
  ASSERT_TRUE(art.GetSelection(start, end));
  EXPECT_EQ(start, 10);
  EXPECT_EQ(end, 20);
  const CBookmark doc = store.GetAt(2);
  EXPECT_EQ(doc.GetFilePath(), u"/ei/ole/kirje.txt");  // documents are kept even when missing
  ASSERT_TRUE(doc.GetSelection(start, end));
  EXPECT_EQ(start, 7);
  EXPECT_EQ(end, 9);
  EXPECT_EQ(store.GetAt(3).GetSearchText(), u"Hesari");
}

TEST_F(ConvertTest, MissingPublicationsAreLeftOutAndLaterNamesReplaceEarlier) {
  std::string records;
  // "sama" and "SAMA" differ only in case, so the later record replaces the earlier one with its
  // own name and search text. Both "poissa" records point at a missing publication and are left
  // out.
  records += Head(1, "sama") + Text8(pub_) + Text8("eka") + Int32(1);
  records += Head(1, "poissa") + Text8("/ei/ole.rvf") + Text8("") + Int32(1);
  records += Head(2, "poissa2") + Text8("") + Text8("/ei/ole.rvf") + Int32(1) + Int32(0) + Int32(0);
  records += Head(1, "SAMA") + Text8(pub_) + Text8("toka") + Int32(2);
  WriteBytes(old_, OldFile(4, records));
  ASSERT_TRUE(ConvertOldBookmarkFile(old_, new_));
  CBookmarks store;
  ASSERT_TRUE(store.Load(new_, 60));
  ASSERT_EQ(store.Count(), 1);
  EXPECT_EQ(store.GetAt(0).GetName(), u"SAMA");
  EXPECT_EQ(store.GetAt(0).GetSearchText(), u"toka");
}

// Nothing is written unless the whole old file is sound and holds bookmarks.
TEST_F(ConvertTest, NoNewFileFromAnUnusableOldFile) {
  const std::string good = Head(4, "a") + Text8("t") + Int32(0);
  // The cases are a zero count, a wrong magic, fewer records than the count, a block one byte
  // short, an unknown type 5, and a file too short for its header.
  const std::string cases[] = {
      OldFile(0, ""),
      std::string("RVB3\x01", 5) + good,
      OldFile(2, good),                                   // second record missing
      OldFile(1, good.substr(0, good.size() - 1)),        // block cut short
      OldFile(1, Head(5, "a") + std::string(600, '\0')),  // unknown type
      "RVB",
  };
  for (const std::string& bytes : cases) {
    WriteBytes(old_, bytes);
    EXPECT_FALSE(ConvertOldBookmarkFile(old_, new_));
    EXPECT_FALSE(rv::FileExists(new_));
  }
  // A missing old file also gives false without creating the new one.
  EXPECT_FALSE(ConvertOldBookmarkFile(dir_ / "puuttuu.dat", new_));
  EXPECT_FALSE(rv::FileExists(new_));
}

}  // namespace
}  // namespace RVBookmark
