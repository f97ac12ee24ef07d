#include "core/views/rtf_doc.h"

#include <gtest/gtest.h>

#include "core/base/text_convert.h"
#include "core/bookmarks/bookmark_test_util.h"
#include "core/rtf/rtf_reader.h"
#include "core/settings/ravika_reg.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

using test::ReadBytes;
using test::WriteBytes;

std::string Text(const CRtfDoc& doc) { return Utf16ToUtf8(rtf::PlainText(doc.Content())); }

// Opens the file the way the application's opener does: it decides whether the text is UTF-8.
bool OpenLikeTheApplication(CRtfDoc& doc, const std::string& path) {
  return doc.Load(path, IsUtf8Text(ReadBytes(path)));
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  bool utf8;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Decision : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decision, FollowsTheOpenersRule) {
  EXPECT_EQ(IsUtf8Text(GetParam().bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8Decision,
    ::testing::Values(
        Utf8Case{"empty", "", false}, Utf8Case{"ascii_only", "Hei maailma\r\n", false},
        Utf8Case{"byte_order_mark", "\xEF\xBB\xBFHei", true},
        Utf8Case{"finnish_utf8", "p\xC3\xA4iv\xC3\xA4", true},
        Utf8Case{"euro_three_bytes", "5 \xE2\x82\xAC", true},
        Utf8Case{"four_byte_sequence", "\xF0\x9F\x98\x80", true},
        Utf8Case{"windows_1252", "p\xE4iv\xE4", false},
        Utf8Case{"utf8_then_a_broken_lead", "\xC3\xA4 ja \xE4", false},
        Utf8Case{"sequence_cut_at_the_end", "\xC3\xA4\xE2\x82", false},
        Utf8Case{"only_a_stray_continuation", "\x80" "abc", false},
        Utf8Case{"scan_stops_at_zero", std::string("\xC3\xA4\0\xE4", 4), true},
        Utf8Case{"zero_before_the_sequence", std::string("ab\0\xC3\xA4", 5), false}));

TEST(RtfDocNames, RtfByNameWithoutRegardToCase) {
  EXPECT_TRUE(IsRtfName("/home/a/Kirje.RTF"));
  EXPECT_TRUE(IsRtfName("kirje.rtf"));
  EXPECT_TRUE(IsRtfName("vanha.rtf.bak"));
  EXPECT_FALSE(IsRtfName("/home/a/kirje.txt"));
  EXPECT_FALSE(IsRtfName("/home/a/kirjeet.rtf/kirje.txt"));

  EXPECT_EQ(SaveFilterForName("a.RTF", true), kSaveFilterRtf);
  EXPECT_EQ(SaveFilterForName("a.txt", false), kSaveFilterText);
  EXPECT_EQ(SaveFilterForName("a.txt", true), kSaveFilterUtf8Text);

  EXPECT_EQ(WithDefaultExtension("/a/kirje", kSaveFilterRtf), "/a/kirje.rtf");
  EXPECT_EQ(WithDefaultExtension("/a/kirje", kSaveFilterUtf8Text), "/a/kirje.txt");
  EXPECT_EQ(WithDefaultExtension("/a/kirje.doc", kSaveFilterRtf), "/a/kirje.doc");
  EXPECT_EQ(WithDefaultExtension("/a.b/kirje", kSaveFilterText), "/a.b/kirje.txt");
}

class RtfDocTest : public ::testing::Test {
 protected:
  test::TempFolder dir_;
};

TEST_F(RtfDocTest, UpperCaseRtfNameIsReadAsRtfAndTxtAsText) {
  const std::string rtf = R"({\rtf1 Hyv\'e4 {\b Matti}\par})";
  const std::string upper = dir_ / "Kirje.RTF";
  const std::string lower = dir_ / "kirje.txt";
  WriteBytes(upper, rtf);
  WriteBytes(lower, rtf);

  CRtfDoc asRtf;
  ASSERT_TRUE(OpenLikeTheApplication(asRtf, upper));
  EXPECT_TRUE(asRtf.isRtf);
  EXPECT_FALSE(asRtf.isUnicodeText);
  EXPECT_TRUE(asRtf.hasFile);
  EXPECT_EQ(Text(asRtf), "Hyvä Matti");
  EXPECT_EQ(asRtf.Title(), "Kirje.RTF");

  CRtfDoc asText;
  ASSERT_TRUE(OpenLikeTheApplication(asText, lower));
  EXPECT_FALSE(asText.isRtf);
  EXPECT_EQ(Text(asText), rtf);
}

TEST_F(RtfDocTest, ByteOrderMarkIsDroppedOnLoadAndWrittenOnceOnSave) {
  const std::string bytes = "\xEF\xBB\xBFHyv\xC3\xA4\xC3\xA4 p\xC3\xA4iv\xC3\xA4\xC3\xA4\r\n\xE2\x82\xAC\r\n";
  const std::string file = dir_ / "muistio.txt";
  WriteBytes(file, bytes);
  CRtfDoc doc;
  ASSERT_TRUE(OpenLikeTheApplication(doc, file));
  EXPECT_TRUE(doc.isUnicodeText);
  EXPECT_EQ(Text(doc), "Hyvää päivää\n€\n");

  ASSERT_TRUE(doc.Save(file, doc.Content()));
  EXPECT_EQ(ReadBytes(file), bytes);
  const std::string copy = dir_ / "kopio.txt";
  ASSERT_TRUE(doc.SaveAs(copy, doc.SaveAsFilterIndex(), doc.Content()));
  EXPECT_EQ(ReadBytes(copy), bytes);
}

TEST_F(RtfDocTest, EightBitTextIsReadAsWindows1252AndWrittenAsUtf8WithoutAMark) {
  const std::string file = dir_ / "vanha.txt";
  WriteBytes(file, "p\xE4iv\xE4 \x80\nrivi");
  CRtfDoc doc;
  ASSERT_TRUE(OpenLikeTheApplication(doc, file));
  EXPECT_FALSE(doc.isUnicodeText);
  EXPECT_EQ(Text(doc), "päivä €\nrivi");
  ASSERT_TRUE(doc.Save(file, doc.Content()));
  EXPECT_EQ(ReadBytes(file), "p\xC3\xA4iv\xC3\xA4 \xE2\x82\xAC\nrivi");
}

TEST_F(RtfDocTest, PlainUtf8WithoutAMarkIsUnicodeTextAsTheOpenerDecides) {
  const std::string file = dir_ / "utf8.txt";
  WriteBytes(file, "p\xC3\xA4iv\xC3\xA4");
  CRtfDoc doc;
  ASSERT_TRUE(OpenLikeTheApplication(doc, file));
  EXPECT_TRUE(doc.isUnicodeText);
  EXPECT_EQ(doc.SaveAsFilterIndex(), kSaveFilterUtf8Text);
  ASSERT_TRUE(doc.Save(file, doc.Content()));
  EXPECT_EQ(ReadBytes(file), "\xEF\xBB\xBFp\xC3\xA4iv\xC3\xA4");
}

TEST_F(RtfDocTest, NewDocumentAsksForANameUntilSavedAs) {
  CRtfDoc doc;
  doc.NewDocument();
  EXPECT_TRUE(doc.SaveNeedsName());
  EXPECT_FALSE(doc.hasFile);
  EXPECT_EQ(doc.SaveAsFilterIndex(), kSaveFilterRtf);
  const rtf::Document typed = rtf::FromPlainText(u"Uusi kirje\u00E4");
  const std::string file = dir_ / "uusi.rtf";
  ASSERT_TRUE(doc.SaveAs(file, kSaveFilterRtf, typed));
  EXPECT_FALSE(doc.SaveNeedsName());
  EXPECT_TRUE(doc.isRtf);
  EXPECT_EQ(doc.Path(), file);
  EXPECT_EQ(rtf::ParseRtf(ReadBytes(file)).document, typed);
}

TEST_F(RtfDocTest, SaveAsFilterDecidesTheEncodingOfText) {
  CRtfDoc doc;
  doc.NewDocument();
  const rtf::Document typed = rtf::FromPlainText(u"\u00E4");
  ASSERT_TRUE(doc.SaveAs(dir_ / "a.txt", kSaveFilterUtf8Text, typed));
  EXPECT_TRUE(doc.isUnicodeText);
  EXPECT_EQ(ReadBytes(dir_ / "a.txt"), "\xEF\xBB\xBF\xC3\xA4");
  ASSERT_TRUE(doc.SaveAs(dir_ / "b.txt", kSaveFilterText, typed));
  EXPECT_FALSE(doc.isUnicodeText);
  EXPECT_EQ(ReadBytes(dir_ / "b.txt"), "\xC3\xA4");
}

TEST_F(RtfDocTest, RtfNameWithoutRtfInsideIsReadAsText) {
  const std::string file = dir_ / "eiole.rtf";
  WriteBytes(file, "vain tekstiä");
  CRtfDoc doc;
  ASSERT_TRUE(OpenLikeTheApplication(doc, file));
  EXPECT_EQ(Text(doc), "vain tekstiä");
}

TEST_F(RtfDocTest, MissingFileFailsAndLeavesTheDocumentAlone) {
  CRtfDoc doc;
  doc.NewDocument();
  EXPECT_FALSE(doc.Load(dir_ / "puuttuu.txt", false));
  EXPECT_FALSE(doc.LastError().empty());
  EXPECT_FALSE(doc.hasFile);
  EXPECT_FALSE(doc.Save(dir_ / "ei/kansiota.txt", doc.Content()));
  EXPECT_FALSE(doc.hasFile);
}

TEST_F(RtfDocTest, WorkbookCopyTakesItsTitleFromTheSettings) {
  test::TempSettings settings;
  CRavikaReg(&settings.handler()).SetWorkbookTitle("00000003.txt", "Tehtävä 3");
  const std::string file = dir_ / "00000003.txt";
  WriteBytes(file, "vastaus");

  CRtfDoc hit;
  ASSERT_TRUE(hit.Open(file, false, kOpenWorkbookHit, &settings.handler()));
  EXPECT_TRUE(hit.isWorkbookOpen);
  EXPECT_EQ(hit.workbookTitle, "Tehtävä 3");
  EXPECT_EQ(hit.workbookPath, file);
  EXPECT_EQ(hit.Title(), "Tehtävä 3");

  CRtfDoc plain;
  ASSERT_TRUE(plain.Open(file, false, 0, &settings.handler()));
  EXPECT_FALSE(plain.isWorkbookOpen);
  EXPECT_EQ(plain.Title(), "00000003.txt");
  EXPECT_TRUE(plain.workbookTitle.empty());
}

}  // namespace
}  // namespace rv
