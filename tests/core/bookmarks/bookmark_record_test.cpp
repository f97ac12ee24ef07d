/*
 * Checks the bookmark record's byte layout and which fields each type accepts. A saved store is
 * compared byte for byte with records that RawRecord builds from fixed offsets, without using the
 * record class. Single CBookmark objects are then probed for which setters take effect, how long
 * texts are cut, and how ReadFrom and WriteTo refuse bad input. The file traced here is a
 * five-byte header, then for each record its 514-byte head followed only by the block of that
 * record's type.
 */
#include "core/bookmarks/bookmark.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/bookmarks/bookmark_test_util.h"
#include "core/bookmarks/bookmarks.h"

namespace RVBookmark {
namespace {

using rv::test::RawRecord;

// The bookmark file written by the store, compared with one laid out by hand from the offsets:
// one record of every type, with every field of its block filled.
TEST(BookmarkFileLayout, StoreWritesTheExactBytes) {
  rv::test::TempFolder dir;
  CBookmarks store;
  store.SetFilePath(dir / "bookmarks.dat");

  CBookmark toc;
  toc.SetType(BookmarkType::TocItem);
  toc.SetName(u"Pääkirjoitus");
  toc.SetFilePath(u"/lehdet/hs.rvf");
  toc.SetSearchText(u"Pääkirjoitus 1");
  toc.SetArticleNumber(7);
  CBookmark art;
  art.SetType(BookmarkType::ArticlePosition);
  art.SetName(u"Urheilu");
  art.SetSearchText(u"s");
  art.SetFilePath(u"/lehdet/hs.rvf");
  art.SetArticleNumber(12);
  art.SetSelection(100, -2);
  CBookmark doc;
  doc.SetType(BookmarkType::DocumentPosition);
  doc.SetName(u"Kirje");
  doc.SetSearchText(u"d");
  doc.SetFilePath(u"/home/k/kirje.txt");
  doc.SetSelection(0x01020304, 5);
  CBookmark lib;
  lib.SetType(BookmarkType::LibraryItem);
  lib.SetName(u"Kirjasto");
  lib.SetSearchText(u"Helsingin Sanomat");
  lib.SetArticleNumber(-1);
  // The expected bytes below list the records in the order they are added here, so the test also
  // fixes that saving keeps insertion order.
  for (const CBookmark* b : {&toc, &art, &doc, &lib}) ASSERT_TRUE(store.Add(*b));
  ASSERT_TRUE(store.Save());

  // The five-byte header is the magic text followed by a single count byte, 4 here.
  std::string expected = std::string("RVB2") + '\x04';
  // The TocItem block starts at 3100 and is 1028 bytes long: path at 3100, search text at 3612
  // (3100 + 512), article number at 4124 (3612 + 512), so 512 + 512 + 4 = 1028.
  expected += RawRecord()
                  .Byte(0, 1)
                  .Text(2, u"Pääkirjoitus")
                  .Text(3100, u"/lehdet/hs.rvf")
                  .Text(3612, u"Pääkirjoitus 1")
                  .Int(4124, 7)
                  .FileRecord(3100, 1028);
  // The ArticlePosition block puts the search text before the path, unlike TocItem: 2064 and 2576,
  // then three ints at 3088, 3092 and 3096, so 512 + 512 + 12 = 1036.
  expected += RawRecord()
                  .Byte(0, 2)
                  .Text(2, u"Urheilu")
                  .Text(2064, u"s")
                  .Text(2576, u"/lehdet/hs.rvf")
                  .Int(3088, 12)
                  .Int(3092, 100)
                  .Int(3096, -2)
                  .FileRecord(2064, 1036);
  // The DocumentPosition block at 516 holds search text, path and two ints at 1540 and 1544, so
  // 512 + 512 + 8 = 1032; the start value is a multi-byte one to show little-endian order.
  expected += RawRecord()
                  .Byte(0, 3)
                  .Text(2, u"Kirje")
                  .Text(516, u"d")
                  .Text(1028, u"/home/k/kirje.txt")
                  .Int(1540, 0x01020304)
                  .Int(1544, 5)
                  .FileRecord(516, 1032);
  // The LibraryItem block at 1548 holds only search text and an int at 2060, so 512 + 4 = 516. The
  // blocks follow each other without overlap: 516, 1548, 2064, 3100, ending at 4128.
  expected += RawRecord()
                  .Byte(0, 4)
                  .Text(2, u"Kirjasto")
                  .Text(1548, u"Helsingin Sanomat")
                  .Int(2060, -1)
                  .FileRecord(1548, 516);
  const std::string written = rv::test::ReadBytes(dir / "bookmarks.dat");
  // The header takes 5 bytes and the four heads take 4 × 514 = 2056. The blocks add 1028 + 1036 +
  // 1032 + 516 = 3612, for 5673 bytes in all.
  ASSERT_EQ(written.size(), 5u + 4 * 514 + 1028 + 1036 + 1032 + 516);
  EXPECT_EQ(written, expected);
}

// Which fields each type carries: a setter on a field the type does not have stores nothing
// and its getter gives the empty value.
TEST(CBookmark, FieldsFollowTheType) {
  // Each flag says whether that setter is accepted for the type, and so whether its getter returns
  // the stored value.
  struct Case {
    BookmarkType type;
    bool search, path, number, selection;
  };
  // The value 5 lies outside the known types and behaves like Empty, accepting nothing.
  const Case cases[] = {
      {BookmarkType::Empty, false, false, false, false},
      {BookmarkType::TocItem, true, true, true, false},
      {BookmarkType::ArticlePosition, true, true, true, true},
      {BookmarkType::DocumentPosition, true, true, false, true},
      {BookmarkType::LibraryItem, true, false, true, false},
      {static_cast<BookmarkType>(5), false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    CBookmark b;
    b.SetType(c.type);
    EXPECT_EQ(b.SetSearchText(u"haku"), c.search);
    EXPECT_EQ(b.SetFilePath(u"/a.rvf"), c.path);
    EXPECT_EQ(b.SetArticleNumber(9), c.number);
    EXPECT_EQ(b.SetSelection(3, 4), c.selection);
    EXPECT_EQ(b.GetSearchText(), c.search ? u"haku" : u"");
    EXPECT_EQ(b.GetFilePath(), c.path ? u"/a.rvf" : u"");
    EXPECT_EQ(b.GetArticleNumber(), c.number ? 9 : 0);
    // Both values start at -1 to show that GetSelection writes zeros even when it returns false.
    std::int32_t start = -1, end = -1;
    EXPECT_EQ(b.GetSelection(start, end), c.selection);
    EXPECT_EQ(start, c.selection ? 3 : 0);
    EXPECT_EQ(end, c.selection ? 4 : 0);
  }
}

// Each type's fields live in a block of their own, so a record changed to another type keeps
// the first type's fields untouched underneath.
TEST(CBookmark, BlocksDoNotOverlap) {
  CBookmark b;
  b.SetType(BookmarkType::TocItem);
  b.SetFilePath(u"/toc.rvf");
  b.SetArticleNumber(3);
  b.SetType(BookmarkType::ArticlePosition);
  b.SetFilePath(u"/art.rvf");
  b.SetArticleNumber(8);
  // After switching back, the TocItem block at 3100 still holds its own values, because the
  // ArticlePosition setters wrote into 2064..3099.
  b.SetType(BookmarkType::TocItem);
  EXPECT_EQ(b.GetFilePath(), u"/toc.rvf");
  EXPECT_EQ(b.GetArticleNumber(), 3);
}

// Name and search text each keep at most 255 UTF-16 units. For the name at offset 2 these fill
// bytes 2..511, and the terminator unit sits at bytes 512 and 513.
TEST(CBookmark, LongTextsAreCutAtACharacterBoundary) {
  const std::u16string a300(300, u'a');
  const std::u16string a254(254, u'a');
  const std::u16string pair = u"\U0001F4D6";  // two UTF-16 units
  struct Case {
    std::u16string in, out;
  };
  // The cases are: exactly 255 units is kept, and 300 is cut to 255. With 254 + pair (256 units),
  // cutting at 255 would split the pair, so both of its units go. With 253 + pair (255 units)
  // everything fits. An embedded zero ends the text at "ennen".
  const Case cases[] = {
      {std::u16string(255, u'x'), std::u16string(255, u'x')},
      {a300, std::u16string(255, u'a')},
      {a254 + pair, a254},                      // the pair would straddle the last unit
      {std::u16string(253, u'a') + pair, std::u16string(253, u'a') + pair},
      {std::u16string(u"ennen\0jälkeen", 13), u"ennen"},
  };
  for (const Case& c : cases) {
    CBookmark b;
    b.SetType(BookmarkType::TocItem);
    b.SetName(c.in);
    b.SetSearchText(c.in);
    EXPECT_EQ(b.GetName(), c.out);
    EXPECT_EQ(b.GetSearchText(), c.out);
    // The terminator and the next field stay intact.
    EXPECT_EQ(b.RawBytes()[2 + 510], 0);
    EXPECT_EQ(b.RawBytes()[2 + 511], 0);
  }
}

TEST(CBookmark, ReadFromRefusesAnInvalidTypeWithoutReadingItsBlock) {
  rv::test::TempFolder dir;
  // The record has an invalid type 9 and is followed by filler. ReadFrom must stop after the
  // 514-byte head, so the file position stays at 514 and the filler is never read.
  std::string bytes = RawRecord().Byte(0, 9).Text(2, u"outo").bytes().substr(0, 514);
  bytes += std::string(2000, 'z');
  rv::test::WriteBytes(dir / "r", bytes);
  std::FILE* f = std::fopen((dir / "r").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  CBookmark b;
  EXPECT_FALSE(b.ReadFrom(f));
  EXPECT_EQ(std::ftell(f), 514);
  std::fclose(f);
}

// A default-constructed CBookmark is invalid. The output starts as "x" to show that a refused
// write neither appends to it nor clears it.
TEST(CBookmark, WriteToRefusesAnInvalidRecord) {
  CBookmark b;
  std::string out = "x";
  EXPECT_FALSE(b.WriteTo(out));
  EXPECT_EQ(out, "x");
}

}  // namespace
}  // namespace RVBookmark
