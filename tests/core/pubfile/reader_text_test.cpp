/*
 * Tests how CVsaValReader turns packed articles back into text. Each test packs a small
 * publication into a temporary folder with the support builder, loads its control file, and reads
 * articles either whole through ReadArticle or part by part through ReadText, which follows the
 * chain when given the part read before. The failure tests damage a part in the builder or patch
 * the written bytes. They then check that the output string is left unchanged and that LastError
 * holds the expected text with the entry's file position. The last tests drive the packing table
 * directly through DecodeTable, Parse and Unpack on hand-built byte arrays.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/base/atomic_file.h"
#include "core/pubfile/val_reader.h"
#include "support/publication_builder.h"

namespace ph {
namespace {

using test::Article;
using test::FlatSource;
using test::Pack;
using test::TempFolder;

// Replaces the first `from` in a file with `to` (same length).
void Patch(const std::string& path, const std::string& from, const std::string& to) {
  std::string bytes = test::ReadAll(path);
  const size_t at = bytes.find(from);
  // An ASSERT in a void helper only returns from Patch; gtest records the failure, but the calling
  // test keeps running.
  ASSERT_NE(at, std::string::npos) << from;
  // Because `to` has the same length as `from`, every offset stored in the file keeps pointing at
  // the same bytes.
  bytes.replace(at, from.size(), to);
  ASSERT_TRUE(rv::WriteFileAtomically(path, bytes));
}

TEST(ArticleText, PartsJoinWithLineFeedsAndCarryTheirPlaces) {
  TempFolder dir;
  PackSource s = FlatSource({Article("A", {"Eka", "Toka", "Kolmas"}, 1)});
  s.articles[0].attribute = 7;
  // With compression off, the parts lie in plain form, so the byte sum checked for nextPos below
  // holds.
  s.compression = PackCompression::Never;
  Pack(s, dir.File("a.rvf"));
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("a.rvf")));
  const MenuEntry& e = *r.ArticleAt(0);
  std::string text;
  // ReadArticle puts one line feed between parts and none after the last.
  ASSERT_TRUE(r.ReadArticle(e, text)) << r.LastError();
  EXPECT_EQ(text, "Eka\nToka\nKolmas");

  TextPart first, second, third;
  // A null previous part starts the read at the entry's filepos; each later call passes the part
  // just read, and the reader continues at its nextPos.
  ASSERT_TRUE(r.ReadText(e, nullptr, first));
  EXPECT_EQ(first.text, "Eka\n");
  EXPECT_EQ(first.index, 0);
  EXPECT_EQ(first.pos, static_cast<long>(e.filepos));
  // -1 means there is no previous part, just as third.nextPos uses -1 for no next part.
  EXPECT_EQ(first.prevPos, -1);
  EXPECT_EQ(first.attribute, 7);
  EXPECT_EQ(first.partCount, 3);
  // The part header starts with the tag TEXT; DamagedFilesAroundTheText patches this tag to get
  // the bad-header error.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(first.header), 4), "TEXT");
  // Header 12 bytes, then 2 + 1 + 1 + 3 + pad + 2 for "Eka".
  EXPECT_EQ(first.nextPos, first.pos + 12 + 10);
  ASSERT_TRUE(r.ReadText(e, &first, second));
  EXPECT_EQ(second.text, "Toka\n");
  EXPECT_EQ(second.index, 1);
  EXPECT_EQ(second.prevPos, first.pos);
  EXPECT_EQ(second.pos, first.nextPos);
  ASSERT_TRUE(r.ReadText(e, &second, third));
  EXPECT_EQ(third.text, "Kolmas");
  EXPECT_EQ(third.nextPos, -1);
}

TEST(ArticleText, EveryEncodingAndPackingGivesTheSameText) {
  const std::vector<std::string> parts = {
      "Kokous pidetään 5. toukokuuta, esim. kello 17.",
      "\"Ääkköset\" ÅÄÖ åäö é € 2,5 °C",
      "",
      std::string(3000, 'a') + "ö",
  };
  // The empty third part gives two line feeds in a row. The last part is 3000 ASCII letters
  // followed by ö, so it ends in a multibyte UTF-8 character.
  const std::string expected = parts[0] + "\n" + parts[1] + "\n\n" + parts[3];
  TempFolder dir;
  int n = 0;
  for (PackEncoding enc : {PackEncoding::Utf8, PackEncoding::EightBit, PackEncoding::TwoSection}) {
    for (PackCompression comp :
         {PackCompression::Never, PackCompression::Always, PackCompression::Auto}) {
      // Article B has tx00 set and C repeats A's parts, so the same text is read from two
      // positions in one file.
      PackSource s = FlatSource({Article("A", parts, 2), Article("B", {"b"}), Article("C", parts, 1)}, enc);
      s.compression = comp;
      s.articles[1].tx00 = true;
      // Each of the nine encoding and compression pairs gets its own file, e0 to e8, and each file
      // is read with DOS mode both off and on.
      const std::string path = dir.File("e" + std::to_string(n++) + ".rvf");
      Pack(s, path);
      for (bool dos : {false, true}) {
        CVsaValReader r;
        r.SetDosMode(dos);
        ASSERT_TRUE(r.Load(path)) << r.LastError();
        // A table exists only when compression was allowed; Auto yields one for this input too.
        EXPECT_EQ(r.Table().Usable(), comp != PackCompression::Never) << n;
        std::string a, b, c;
        ASSERT_TRUE(r.ReadArticle(*r.ArticleAt(0), a)) << r.LastError();
        ASSERT_TRUE(r.ReadArticle(*r.ArticleAt(1), b)) << r.LastError();
        ASSERT_TRUE(r.ReadArticle(*r.ArticleAt(2), c)) << r.LastError();
        EXPECT_EQ(a, expected) << n << " dos " << dos;
        EXPECT_EQ(b, "b");
        EXPECT_EQ(c, expected);
      }
    }
  }
}

TEST(ArticleText, RefusalsGiveTheirTexts) {
  TempFolder dir;
  struct Case {
    const char* name;
    void (*damage)(PackArticle&);
    const char* error;  // %ld is the entry's filepos
  } cases[] = {
      {"article number differs", [](PackArticle& a) { a.chunkArticleNum = 9; },
       "ph::CVsaValReader::ReadText, huono header (pos=%ld)."},
      {"trailing length differs", [](PackArticle& a) { a.badTrailerPart = 1; },
       "ph::CVsaValReader::ReadText, huonoa dataa (textpos=%ld)."},
      {"encrypted part", [](PackArticle& a) { a.encryptedPart = 2; },
       "ph::CVsaValReader::ReadText, tiedosto on kryptattu - ei voida purkaa (pos=%ld)."},
      {"packed stream too short", [](PackArticle& a) { a.truncatedPackedPart = 0; },
       "ph::CVsaValReader::ReadText, huonoa dataa (textpos=%ld)."},
  };
  for (const Case& c : cases) {
    PackSource s = FlatSource({Article("Hyvä", {"x"}, 1),
                               Article("Viallinen", {"yksi kappale", "kaksi", "kolme"}, 1)});
    s.compression = PackCompression::Never;
    // Only the second article is damaged, so the read at the end of the loop shows that the reader
    // still works after a refusal.
    c.damage(s.articles[1]);
    Pack(s, dir.File("r.rvf"));
    CVsaValReader r;
    ASSERT_TRUE(r.Load(dir.File("r.rvf"))) << c.name;
    // This value must survive a refused read, which shows that failure never writes partial text
    // into the output.
    std::string text = "ennallaan";
    EXPECT_FALSE(r.ReadArticle(*r.ArticleAt(1), text)) << c.name;
    EXPECT_EQ(text, "ennallaan");
    char expected[160];
    // Each expected text holds %ld, filled in with the damaged entry's filepos.
    std::snprintf(expected, sizeof expected, c.error, static_cast<long>(r.ArticleAt(1)->filepos));
    EXPECT_EQ(r.LastError(), expected) << c.name;
    ASSERT_TRUE(r.ReadArticle(*r.ArticleAt(0), text)) << c.name;
    EXPECT_EQ(text, "x");
  }
}

TEST(ArticleText, DamagedFilesAroundTheText) {
  TempFolder dir;
  // Rebuilds d.rvf and its data file d.001 from scratch, so each damage starts from an intact
  // pack.
  auto fresh = [&] {
    PackSource s = FlatSource({Article("A", {"aaaa aaaa aaaa aaaa", "bbbb"}, 1)});
    s.compression = PackCompression::Always;
    Pack(s, dir.File("d.rvf"));
  };
  // Load still succeeds for every damage here, and only the article read fails; the pair gives its
  // error together with the entry's filepos.
  auto readError = [&] {
    CVsaValReader r;
    EXPECT_TRUE(r.Load(dir.File("d.rvf"))) << r.LastError();
    std::string text;
    EXPECT_FALSE(r.ReadArticle(*r.ArticleAt(0), text));
    return std::make_pair(r.LastError(), static_cast<long>(r.ArticleAt(0)->filepos));
  };

  fresh();
  Patch(dir.File("d.001"), "TEXT", "TEXX");
  auto [wrongTag, pos1] = readError();
  EXPECT_EQ(wrongTag, "ph::CVsaValReader::ReadText, huono header (pos=" + std::to_string(pos1) + ").");

  fresh();
  Patch(dir.File("d.rvf"), "PAK2", "XAK2");  // packed parts without a table
  auto [noTable, pos2] = readError();
  EXPECT_EQ(noTable, "ph::CVsaValReader::ReadText, huonoa dataa (textpos=" + std::to_string(pos2) + ").");

  fresh();
  std::string data = test::ReadAll(dir.File("d.001"));
  // Dropping the last 3 bytes of the data file makes the final part end early.
  ASSERT_TRUE(rv::WriteFileAtomically(dir.File("d.001"), data.substr(0, data.size() - 3)));
  auto [cut, pos3] = readError();
  EXPECT_EQ(cut, "ph::CVsaValReader::ReadText, tiedosto loppui kesken (pos=" + std::to_string(pos3) + ").");

  fresh();
  // Without the data file, the read fails when opening it; that message names the file rather than
  // a position, so pos4 goes unused.
  std::remove(dir.File("d.001").c_str());
  auto [missing, pos4] = readError();
  (void)pos4;
  EXPECT_EQ(missing, "Tiedoston " + dir.File("d.001") + " avaaminen epäonnistui.");
}

TEST(ArticleText, EmptyArticleReadsAsEmptyText) {
  TempFolder dir;
  Pack(FlatSource({Article("Tyhjä", {}), Article("B", {"b"})}), dir.File("a.rvf"));
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("a.rvf")));
  // Starting from "x" shows that success replaces the output with an empty string.
  std::string text = "x";
  ASSERT_TRUE(r.ReadArticle(*r.ArticleAt(0), text)) << r.LastError();
  EXPECT_EQ(text, "");
}

TEST(ArticleText, EightBitPartStopsAtByteZero) {
  TempFolder dir;
  // The length 8 keeps the two UTF-8 bytes of ö, the zero byte and "loppu" in the part.
  PackSource s = FlatSource({Article("A", {std::string("ö\0loppu", 8), "ä"})}, PackEncoding::EightBit);
  s.compression = PackCompression::Never;
  Pack(s, dir.File("a.rvf"));
  // The packed file holds the 8-bit form of ö followed by the zero and "loppu", so the zero really
  // reaches the file.
  EXPECT_NE(test::ReadAll(dir.File("a.rvf")).find(std::string("\x94\0loppu", 7)), std::string::npos);
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("a.rvf")));
  std::string text;
  ASSERT_TRUE(r.ReadArticle(*r.ArticleAt(0), text));
  // The reader ends the part at the zero byte, so "loppu" is dropped.
  EXPECT_EQ(text, "ö\nä");
}

TEST(ArticleText, ReadsOfOneDataFileShareOneOpenFile) {
  TempFolder dir;
  Pack(FlatSource({Article("A", {"a"}, 1), Article("B", {"b", "c"}, 1), Article("C", {"c"})}),
       dir.File("a.rvf"));
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("a.rvf")));
  // Load opens only the control file.
  EXPECT_EQ(r.FileOpenCount(), 1);
  std::string text;
  ASSERT_TRUE(r.ReadArticle(*r.ArticleAt(0), text));
  ASSERT_TRUE(r.ReadArticle(*r.ArticleAt(1), text));
  ASSERT_TRUE(r.ReadArticle(*r.ArticleAt(0), text));
  // The three reads open one data file once; the second read of A reuses it.
  EXPECT_EQ(r.FileOpenCount(), 2);
  ASSERT_TRUE(r.ReadArticle(*r.ArticleAt(2), text));  // back to the control file
  EXPECT_EQ(r.FileOpenCount(), 3);
  ASSERT_TRUE(r.Load(dir.File("a.rvf")));  // the control file is open: reused
  // Loading the same path again reuses the control file that is already open, so the count stays
  // at 3.
  EXPECT_EQ(r.FileOpenCount(), 3);
}

TEST(PackingTable, TwoLeavesDecodeOneBitPerByte) {
  // Version 1, T = 2, then the bits 0010 (W = 2), 10 (value 2), 11 (value 3).
  const unsigned char table[] = {1, 0, 2, 0, 0x2B};
  CVsaValReader r;
  ASSERT_TRUE(r.DecodeTable(table, sizeof table));
  // The first two bytes give the output length, low byte first.
  const unsigned char stored[] = {3, 0, 0xA0};  // bits 1, 0, 1
  std::string out;
  ASSERT_TRUE(r.Unpack(stored, sizeof stored, out));
  EXPECT_EQ(out, std::string("\x01\x00\x01", 3));
  const unsigned char tooShort[] = {9, 0, 0xFF};  // 8 bits for 9 bytes
  out = "keep";
  // Eight bits give at most eight one-bit symbols, not nine, so Unpack fails and leaves `out` as
  // it was.
  EXPECT_FALSE(r.Unpack(tooShort, sizeof tooShort, out));
  EXPECT_EQ(out, "keep");
}

TEST(PackingTable, MalformedTablesLeaveNoTable) {
  struct Case {
    const char* name;
    std::string body;
  } cases[] = {
      {"too short", std::string("\x01\x00\x02\x00", 4)},
      {"version 2", std::string("\x02\x00\x02\x00\x2B", 5)},
      {"T zero", std::string("\x01\x00\x00\x00\x2B", 5)},
      {"T negative", std::string("\x01\x00\xFF\xFF\x2B", 5)},
      {"values cut short", std::string("\x01\x00\x04\x00\xF0", 5)},
  };
  for (const Case& c : cases) {
    // Each malformed body must leave the table unusable, and Unpack on it must fail.
    HuffmanTable t;
    EXPECT_FALSE(t.Parse(reinterpret_cast<const unsigned char*>(c.body.data()), c.body.size()))
        << c.name;
    EXPECT_FALSE(t.Usable()) << c.name;
    std::string out;
    const unsigned char stored[] = {1, 0, 0};
    EXPECT_FALSE(t.Unpack(stored, 3, out)) << c.name;
  }
  // Width 0: every value is 0, a table that never reaches a leaf; decoding runs out of bits.
  HuffmanTable zero;
  const unsigned char body[] = {1, 0, 2, 0, 0x00};
  ASSERT_TRUE(zero.Parse(body, sizeof body));
  std::string out;
  const unsigned char stored[] = {1, 0, 0xFF, 0xFF};
  EXPECT_FALSE(zero.Unpack(stored, sizeof stored, out));
  // UnpackBitwise must fail on the same input as Unpack.
  EXPECT_FALSE(zero.UnpackBitwise(stored, sizeof stored, out));
}

}  // namespace
}  // namespace ph
