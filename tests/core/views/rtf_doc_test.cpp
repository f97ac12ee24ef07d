/*
 * Tests CRtfDoc, which loads a file as RTF or as text, keeps its content as an rtf::Document, and
 * writes it back with Save or SaveAs. Flags such as isRtf, isUnicodeText and hasFile record what
 * was read and decide what a later save writes. The tests open files the way the application's
 * opener does: IsUtf8Text decides first and its answer is passed to Load. They then check the
 * decoded plain text and the exact bytes a save writes. Name helpers choose the save filter and
 * default extension, and SavingLosesContent tells whether overwriting a file drops RTF that the
 * reader did not keep.
 */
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

// Flattens the content to UTF-8 so that expectations can be written as ordinary strings.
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

// Shows each case by its name in test output instead of as raw bytes.
void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8Decision : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decision, FollowsTheOpenersRule) {
  EXPECT_EQ(IsUtf8Text(GetParam().bytes), GetParam().utf8);
}

// A byte order mark means UTF-8. Otherwise at least one complete multi-byte sequence is needed,
// and any broken lead, cut sequence or stray continuation byte rules UTF-8 out. Empty and pure
// ASCII text are not UTF-8. The scan ends at the first zero byte, so anything after it is never
// looked at.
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
  // Only the file name counts, not its folders, and ".rtf" followed by another extension still
  // makes it RTF.
  EXPECT_TRUE(IsRtfName("/home/a/Kirje.RTF"));
  EXPECT_TRUE(IsRtfName("kirje.rtf"));
  EXPECT_TRUE(IsRtfName("vanha.rtf.bak"));
  EXPECT_FALSE(IsRtfName("/home/a/kirje.txt"));
  EXPECT_FALSE(IsRtfName("/home/a/kirjeet.rtf/kirje.txt"));

  // An RTF name gives the RTF filter whatever the second argument says. For other names, that
  // argument chooses UTF-8 text over plain text.
  EXPECT_EQ(SaveFilterForName("a.RTF", true), kSaveFilterRtf);
  EXPECT_EQ(SaveFilterForName("a.txt", false), kSaveFilterText);
  EXPECT_EQ(SaveFilterForName("a.txt", true), kSaveFilterUtf8Text);

  // An extension is added only when the file name has none. The dot in "/a.b" belongs to a folder,
  // so it does not count.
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
  // The upper-case .RTF name is parsed as RTF, while the same bytes under .txt are shown
  // literally.
  EXPECT_TRUE(asRtf.isRtf);
  EXPECT_FALSE(asRtf.isUnicodeText);
  EXPECT_TRUE(asRtf.hasFile);
  // The hex escape is decoded and the bold group's text joins the line. Title is the file name
  // without its folder.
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
  // The mark is not part of the text, and each CRLF becomes a single newline.
  EXPECT_EQ(Text(doc), "Hyvää päivää\n€\n");

  ASSERT_TRUE(doc.Save(file, doc.Content()));
  // Saving writes the mark and the CRLFs back byte for byte. SaveAs with the document's own filter
  // does the same under a new name.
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
  // With no UTF-8 sequence, the bytes are read as Windows-1252.
  EXPECT_EQ(Text(doc), "päivä €\nrivi");
  ASSERT_TRUE(doc.Save(file, doc.Content()));
  // The save writes UTF-8 without a mark, and a lone LF stays LF rather than becoming CRLF.
  EXPECT_EQ(ReadBytes(file), "p\xC3\xA4iv\xC3\xA4 \xE2\x82\xAC\nrivi");
}

TEST_F(RtfDocTest, PlainUtf8WithoutAMarkIsUnicodeTextAsTheOpenerDecidesAndGetsNoMark) {
  const std::string file = dir_ / "utf8.txt";
  WriteBytes(file, "p\xC3\xA4iv\xC3\xA4");
  CRtfDoc doc;
  ASSERT_TRUE(OpenLikeTheApplication(doc, file));
  EXPECT_TRUE(doc.isUnicodeText);
  // The opener's decision alone makes this Unicode text, and its save filter is UTF-8 text.
  EXPECT_EQ(doc.SaveAsFilterIndex(), kSaveFilterUtf8Text);
  // Linux tools trip on a mark the file did not have.
  ASSERT_TRUE(doc.Save(file, doc.Content()));
  EXPECT_EQ(ReadBytes(file), "p\xC3\xA4iv\xC3\xA4");
}

TEST_F(RtfDocTest, NewDocumentAsksForANameUntilSavedAs) {
  CRtfDoc doc;
  doc.NewDocument();
  EXPECT_TRUE(doc.SaveNeedsName());
  EXPECT_FALSE(doc.hasFile);
  EXPECT_EQ(doc.SaveAsFilterIndex(), kSaveFilterRtf);
  const rtf::Document typed = rtf::FromPlainText(u"Uusi kirje\u00E4");
  const std::string file = dir_ / "uusi.rtf";
  // SaveAs both writes the typed document and binds the document to the new path, so later saves
  // need no name.
  ASSERT_TRUE(doc.SaveAs(file, kSaveFilterRtf, typed));
  EXPECT_FALSE(doc.SaveNeedsName());
  EXPECT_TRUE(doc.isRtf);
  EXPECT_EQ(doc.Path(), file);
  // Parsing the written file gives back the same document, so the typed text survives the RTF
  // round trip.
  EXPECT_EQ(rtf::ParseRtf(ReadBytes(file)).document, typed);
}

TEST_F(RtfDocTest, SaveAsFilterDecidesTheEncodingOfText) {
  CRtfDoc doc;
  doc.NewDocument();
  const rtf::Document typed = rtf::FromPlainText(u"\u00E4");
  ASSERT_TRUE(doc.SaveAs(dir_ / "a.txt", kSaveFilterUtf8Text, typed));
  // The chosen filter, not the name, sets isUnicodeText. For a new document, both text filters
  // write UTF-8 without a mark.
  EXPECT_TRUE(doc.isUnicodeText);
  EXPECT_EQ(ReadBytes(dir_ / "a.txt"), "\xC3\xA4");
  ASSERT_TRUE(doc.SaveAs(dir_ / "b.txt", kSaveFilterText, typed));
  EXPECT_FALSE(doc.isUnicodeText);
  EXPECT_EQ(ReadBytes(dir_ / "b.txt"), "\xC3\xA4");
}

TEST_F(RtfDocTest, RtfNameWithoutRtfInsideIsReadAsText) {
  const std::string file = dir_ / "eiole.rtf";
  WriteBytes(file, "vain tekstiä");
  CRtfDoc doc;
  ASSERT_TRUE(OpenLikeTheApplication(doc, file));
  // With no RTF inside, a .rtf name falls back to being read as text.
  EXPECT_EQ(Text(doc), "vain tekstiä");
}

TEST_F(RtfDocTest, MissingFileFailsAndLeavesTheDocumentAlone) {
  CRtfDoc doc;
  doc.NewDocument();
  // A failed load sets LastError and does not give the document a file. A save into a missing
  // folder fails the same way.
  EXPECT_FALSE(doc.Load(dir_ / "puuttuu.txt", false));
  EXPECT_FALSE(doc.LastError().empty());
  EXPECT_FALSE(doc.hasFile);
  EXPECT_FALSE(doc.Save(dir_ / "ei/kansiota.txt", doc.Content()));
  EXPECT_FALSE(doc.hasFile);
}

struct SaveOverCase {
  const char* name;
  std::string rtf;
  bool asks;         // saving over the file loses content the reader left out
  std::string text;  // the live text
};

void PrintTo(const SaveOverCase& c, std::ostream* os) { *os << c.name; }

class RtfSaveOver : public ::testing::TestWithParam<SaveOverCase> {
 protected:
  test::TempFolder dir_;
};

TEST_P(RtfSaveOver, KnowsWhetherTheFileHoldsWhatASaveWouldLose) {
  const SaveOverCase& c = GetParam();
  const std::string file = dir_ / "kirje.rtf";
  WriteBytes(file, c.rtf);
  CRtfDoc doc;
  ASSERT_TRUE(OpenLikeTheApplication(doc, file));
  EXPECT_EQ(Text(doc), c.text);
  // Another spelling of the same path gives the same answer as the plain path.
  EXPECT_EQ(doc.SavingLosesContent(file), c.asks);
  EXPECT_EQ(doc.SavingLosesContent(dir_.Path() + "./kirje.rtf"), c.asks);
  // Another file loses nothing: it never held the content.
  EXPECT_FALSE(doc.SavingLosesContent(dir_ / "kopio.rtf"));

  ASSERT_TRUE(doc.Save(file, doc.Content()));
  // Once saved, the file holds only what the document holds, so saving over it again loses
  // nothing.
  EXPECT_FALSE(doc.SavingLosesContent(file));
  // What the document holds comes back whole from the file it wrote.
  CRtfDoc again;
  ASSERT_TRUE(OpenLikeTheApplication(again, file));
  EXPECT_EQ(again.Content(), doc.Content());
  EXPECT_FALSE(again.SavingLosesContent(file));
}

// Footnotes, headers, annotations, pictures, objects, hidden text, colours and tracked deletions
// are left out by the reader, so saving over their file loses content. Tables, page breaks and
// code-page characters are kept; each table cell and the page break end a line in the plain text.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RtfSaveOver,
    ::testing::Values(
        SaveOverCase{"footnote", R"({\rtf1 Kirje{\footnote\pard Alaviite.}\par})", true, "Kirje"},
        SaveOverCase{"header", R"({\rtf1{\header\pard Yhdistys\par}Kirje\par})", true, "Kirje"},
        SaveOverCase{"annotation", R"({\rtf1 Kirje{\*\atnid L}\chatn{\*\annotation\pard Huom}\par})", true, "Kirje"},
        SaveOverCase{"picture", R"({\rtf1 Kirje{\*\shppict{\pict\pngblip 8950}}\par})", true, "Kirje"},
        SaveOverCase{"object", R"({\rtf1 Kirje{\object{\*\objdata 01}}\par})", true, "Kirje"},
        SaveOverCase{"hidden_text", R"({\rtf1 Kirje{\v  salainen}\par})", true, "Kirje"},
        SaveOverCase{"colour", R"({\rtf1{\colortbl;\red0\green0\blue255;}{\cf1 Kirje}\par})", true, "Kirje"},
        SaveOverCase{"tracked_deletion", R"({\rtf1 Kirje{\deleted  pois}\par})", true, "Kirje"},
        SaveOverCase{"table", R"({\rtf1\trowd\cellx3000\cellx6000\pard\intbl a\cell b\cell\row\pard Kirje\par})",
                     false, "a\nb\nKirje"},
        SaveOverCase{"page_break", R"({\rtf1 Sivu yksi\page Sivu kaksi\par})", false, "Sivu yksi\nSivu kaksi"},
        SaveOverCase{"code_page_characters", R"({\rtf1\ansi\ansicpg1251 \'c4\'e0 \'ed\'e5\'f2\par})", false,
                     "Да нет"}));

TEST_F(RtfDocTest, RtfIsWrittenInTheCodePageItWasReadIn) {
  const std::string file = dir_ / "venaja.rtf";
  WriteBytes(file, R"({\rtf1\ansi\ansicpg1251 \'c4\'e0 p\u228?\par})");
  CRtfDoc doc;
  ASSERT_TRUE(OpenLikeTheApplication(doc, file));
  ASSERT_TRUE(doc.Save(file, doc.Content()));
  const std::string written = ReadBytes(file);
  EXPECT_NE(written.find("\\ansicpg1251"), std::string::npos) << written;
  EXPECT_NE(written.find("\\'c4\\'e0 p\\u228?"), std::string::npos) << written;
}

struct TextBytesCase {
  const char* name;
  std::string bytes;
  std::string text;  // as UTF-8
  bool unicode;
};

void PrintTo(const TextBytesCase& c, std::ostream* os) { *os << c.name; }

class TextFileBytes : public ::testing::TestWithParam<TextBytesCase> {
 protected:
  test::TempFolder dir_;
};

TEST_P(TextFileBytes, AreReadAsTheirEncodingAndWrittenBackUnchanged) {
  const TextBytesCase& c = GetParam();
  const std::string file = dir_ / "teksti.txt";
  WriteBytes(file, c.bytes);
  CRtfDoc doc;
  ASSERT_TRUE(OpenLikeTheApplication(doc, file));
  EXPECT_EQ(Text(doc), c.text);
  EXPECT_EQ(doc.isUnicodeText, c.unicode);
  ASSERT_TRUE(doc.Save(file, doc.Content()));
  // Whatever encoding was read, a plain save writes the original bytes back. UTF-16 keeps its byte
  // order and mark, CRLF stays CRLF, and control characters such as form feed pass through.
  EXPECT_EQ(ReadBytes(file), c.bytes);
}

// The ASCII-only UTF-16 case shows that the mark alone decides UTF-16 and Unicode text.
INSTANTIATE_TEST_SUITE_P(
    Encodings, TextFileBytes,
    ::testing::Values(
        TextBytesCase{"utf16_little_endian", std::string("\xFF\xFEp\0\xE4\0\r\0\n\0\xAC\x20", 12),
                      "p\xC3\xA4\n\xE2\x82\xAC", true},
        TextBytesCase{"utf16_big_endian", std::string("\xFE\xFF\0p\0\xE4\0\n\x20\xAC", 10),
                      "p\xC3\xA4\n\xE2\x82\xAC", true},
        TextBytesCase{"utf16_ascii_only", std::string("\xFF\xFE" "a\0b\0", 6), "ab", true},
        TextBytesCase{"utf8_with_a_mark", "\xEF\xBB\xBF\xC3\xA4\r\n", "\xC3\xA4\n", true},
        TextBytesCase{"utf8_without_a_mark", "\xC3\xA4\n", "\xC3\xA4\n", true},
        TextBytesCase{"form_feed_and_controls_in_utf8", "sivu 1 \xC3\xA4\f\nsivu 2\x01\x1B\x7F\n",
                      "sivu 1 \xC3\xA4\f\nsivu 2\x01\x1B\x7F\n", true},
        TextBytesCase{"form_feed_in_ascii", "sivu 1\r\n\fsivu 2\r\n", "sivu 1\n\fsivu 2\n", false}));

TEST_F(RtfDocTest, Utf16SavedAsUtf8TextIsUtf8WithItsMark) {
  const std::string file = dir_ / "leveä.txt";
  WriteBytes(file, std::string("\xFF\xFE\xE4\0", 4));
  CRtfDoc doc;
  ASSERT_TRUE(OpenLikeTheApplication(doc, file));
  // A UTF-16 file offers the UTF-8 text filter. Saving through it writes UTF-8 with a mark, unlike
  // an unmarked or new document.
  EXPECT_EQ(doc.SaveAsFilterIndex(), kSaveFilterUtf8Text);
  ASSERT_TRUE(doc.SaveAs(dir_ / "kapea.txt", kSaveFilterUtf8Text, doc.Content()));
  EXPECT_EQ(ReadBytes(dir_ / "kapea.txt"), "\xEF\xBB\xBF\xC3\xA4");
}

TEST_F(RtfDocTest, WorkbookCopyTakesItsTitleFromTheSettings) {
  test::TempSettings settings;
  // The workbook title is stored under the file's bare name in the temporary settings.
  CRavikaReg(&settings.handler()).SetWorkbookTitle("00000003.txt", "Tehtävä 3");
  const std::string file = dir_ / "00000003.txt";
  WriteBytes(file, "vastaus");

  CRtfDoc hit;
  // With kOpenWorkbookHit, Open looks up that title and uses it as the document's title. With 0,
  // the same file opens as a plain document titled by its file name.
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
