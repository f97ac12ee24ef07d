// What the reader leaves out is known, so that nobody saves over it unasked; what the writer
// can give back (tables, page breaks, the code page's characters) is written again.
#include <gtest/gtest.h>

#include <string>

#include "core/rtf/rtf_test_util.h"

namespace rv::rtf {
namespace {

// One case: the RTF input, the expected mask of dropped kinds, and the expected plain text.
struct DroppedCase {
  const char* name;
  std::string rtf;
  // A bitwise OR of kDropped flags; 0 means nothing was lost.
  unsigned dropped;
  std::string text;
};

// Lets gtest print the case name in test names and failure messages instead of dumping the fields.
void PrintTo(const DroppedCase& c, std::ostream* os) { *os << c.name; }

class RtfDropped : public ::testing::TestWithParam<DroppedCase> {};

TEST_P(RtfDropped, IsNotedAndKeepsTheLiveText) {
  const ReadResult read = ParseRtf(GetParam().rtf);
  // On failure, DroppedNames shows the names of the flags actually reported.
  EXPECT_EQ(read.dropped, GetParam().dropped) << DroppedNames(read.dropped);
  EXPECT_EQ(test::Plain(read.document), GetParam().text);
}

// Footnote anchors and bodies, headers, annotations, pictures and objects vanish from the text but
// are flagged. Coloured, revised and field text is kept yet flagged. In black_text_is_no_colour,
// \cf1 is black and the red \cf2 group holds no text, so nothing is flagged. In several_kinds,
// three flags are OR'ed together. Tables, \page and \'e4 read in page 1251 as д are kept and set
// no flag. Document info, the generator, stylesheets, separators and bookmarks are no loss either.
INSTANTIATE_TEST_SUITE_P(
    Content, RtfDropped,
    ::testing::Values(
        DroppedCase{"footnote", R"({\rtf1 a{\super\chftn}{\footnote\pard{\super\chftn} alaviite}b})",
                    kDroppedFootnotes, "ab"},
        DroppedCase{"header", R"({\rtf1{\header\pard yläotsikko\par}a})", kDroppedHeadersFooters, "a"},
        DroppedCase{"footer_of_left_pages", R"({\rtf1{\footerl\pard alaotsikko\par}a})",
                    kDroppedHeadersFooters, "a"},
        DroppedCase{"annotation",
                    R"({\rtf1 a{\*\atnid LV}{\*\atnauthor Liisa}\chatn{\*\annotation\pard kommentti}b})",
                    kDroppedComments, "ab"},
        DroppedCase{"picture_of_a_word_processor",
                    R"({\rtf1 a{\*\shppict{\pict\pngblip 8950}}{\nonshppict{\pict\wmetafile8 0100}}b})",
                    kDroppedPictures, "ab"},
        DroppedCase{"old_picture", R"({\rtf1 a{\pict\wmetafile8\picw10 0100}b})", kDroppedPictures, "ab"},
        DroppedCase{"object",
                    R"({\rtf1 a{\object\objemb{\*\objclass Excel}{\*\objdata 0102}{\result taulukko}}b})",
                    kDroppedObjects, "ab"},
        DroppedCase{"hidden_text", R"({\rtf1 a{\v piilo}b})", kDroppedHiddenText, "ab"},
        DroppedCase{"coloured_text",
                    R"({\rtf1{\colortbl;\red0\green0\blue0;\red255\green0\blue0;}a{\cf2 punainen}})",
                    kDroppedColours, "apunainen"},
        DroppedCase{"highlighted_text",
                    R"({\rtf1{\colortbl;\red255\green255\blue0;}a{\highlight1 korostettu}})",
                    kDroppedColours, "akorostettu"},
        DroppedCase{"black_text_is_no_colour",
                    R"({\rtf1{\colortbl;\red0\green0\blue0;\red255\green0\blue0;}{\cf1 musta}{\cf2}\cf0 x})",
                    0u, "mustax"},
        DroppedCase{"tracked_deletion", R"({\rtf1 Hyv\'e4{\deleted  huono} kirje})",
                    kDroppedTrackedChanges, "Hyvä kirje"},
        DroppedCase{"tracked_insertion", R"({\rtf1 a{\revised  uusi}})", kDroppedTrackedChanges, "a uusi"},
        DroppedCase{"field_code", R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt linkki}}})",
                    kDroppedFields, "linkki"},
        DroppedCase{"nested_table", R"({\rtf1\pard\intbl a\nestcell b\nestcell\nestrow c\cell\row})",
                    kDroppedNestedTables, "a\tb\nc"},
        DroppedCase{"several_kinds", R"({\rtf1{\header h}a{\footnote f}{\v v}})",
                    kDroppedHeadersFooters | kDroppedFootnotes | kDroppedHiddenText, "a"},
        DroppedCase{"kept_table_page_break_and_code_page",
                    R"({\rtf1\ansi\ansicpg1251\trowd\cellx1000\pard\intbl \'e4\cell\row\pard b\page c\par})",
                    0u, "д\nb\nc"},
        DroppedCase{"document_properties_and_separators_are_no_loss",
                    R"({\rtf1{\info{\title T}{\author A}}{\*\generator G}{\stylesheet{\s1 H;}})"
                    R"({\*\ftnsep\chftnsep}{\*\bkmkstart b}a{\*\bkmkend b}})",
                    0u, "a"}));

// Zero gives an empty string. Names are joined by ", ", here footnotes before colours.
TEST(RtfDroppedNames, NameEachKindForTheLog) {
  EXPECT_EQ(DroppedNames(0), "");
  EXPECT_EQ(DroppedNames(kDroppedFootnotes | kDroppedColours), "footnotes, colours");
}

// Two rows of two cells. The first row's second cell holds two paragraphs split by \par, and the
// second row's second cell is empty.
TEST(RtfTables, AreReadAsCellsAndRowsAndWrittenAsATableAgain) {
  const std::string source =
      R"({\rtf1\trowd\cellx2000\cellx4000\pard\intbl {\b Nimi}\cell Teht\'e4v\'e4\par ja toinen\cell\row)"
      R"(\trowd\cellx2000\cellx4000\pard\intbl Liisa\cell\cell\row\pard Loppu\par})";
  const Document doc = ParseRtf(source).document;
  // The six paragraphs are Nimi, Tehtävä, ja toinen, Liisa, the empty cell, and Loppu. Text inside
  // a cell before \par is InCell, and a row's last cell is RowEnd rather than CellEnd.
  ASSERT_EQ(doc.paragraphs.size(), 6u);
  const TablePart expected[] = {TablePart::CellEnd, TablePart::InCell, TablePart::RowEnd,
                                TablePart::CellEnd, TablePart::RowEnd, TablePart::None};
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i) EXPECT_EQ(doc.paragraphs[i].table, expected[i]) << i;
  // The \cellx edges are stored on the paragraph that ends the row.
  EXPECT_EQ(doc.paragraphs[2].cellEdges, (std::vector<int>{2000, 4000}));

  const std::string written = WriteRtf(doc);
  EXPECT_NE(written.find("\\trowd\\cellx2000\\cellx4000"), std::string::npos) << written;
  EXPECT_NE(written.find("\\pard\\intbl"), std::string::npos);
  EXPECT_NE(written.find("\\cell\\row"), std::string::npos);
  // Reading the written RTF must give back an equal document.
  EXPECT_EQ(ParseRtf(written).document, doc) << written;
}

// A table with no cell edges and no RowEnd paragraph.
TEST(RtfTables, ARowWithoutEdgesOrItsEndIsStillWrittenAsARow) {
  Document doc;
  doc.paragraphs.push_back(Paragraph{{}, {rtf::Run{u"a", {}}}, TablePart::CellEnd, {}});
  doc.paragraphs.push_back(Paragraph{{}, {rtf::Run{u"b", {}}}, TablePart::InCell, {}});
  doc.paragraphs.push_back(Paragraph{{}, {rtf::Run{u"c", {}}}, TablePart::None, {}});
  const std::string written = WriteRtf(doc);
  // When no edges are given, the writer supplies the two edges shown.
  EXPECT_NE(written.find("\\trowd\\cellx4677\\cellx9355"), std::string::npos) << written;
  const Document read = ParseRtf(written).document;
  ASSERT_EQ(read.paragraphs.size(), 3u);
  // The writer closed the row at the last in-table paragraph, so "b" reads back as RowEnd.
  EXPECT_EQ(read.paragraphs[1].table, TablePart::RowEnd);
  EXPECT_EQ(test::Plain(read), "a\nb\nc");
}

TEST(RtfPageBreaks, AreWrittenAsPageAndReadBack) {
  const Document doc = ParseRtf(R"({\rtf1 eka\page toka\par\page kolmas\par})").document;
  // Four paragraphs: the \page after \par leaves one paragraph at index 2 before "kolmas". Each
  // break is stored as pageBreakBefore on the paragraph that follows it.
  ASSERT_EQ(doc.paragraphs.size(), 4u);
  EXPECT_FALSE(doc.paragraphs[0].format.pageBreakBefore);
  EXPECT_TRUE(doc.paragraphs[1].format.pageBreakBefore);
  EXPECT_TRUE(doc.paragraphs[3].format.pageBreakBefore);
  const std::string written = WriteRtf(doc);
  // A break is written as \page right after the previous paragraph's text.
  EXPECT_NE(written.find("eka}\\page"), std::string::npos) << written;
  EXPECT_EQ(ParseRtf(written).document, doc) << written;

  // A break that no paragraph before can carry: the first one, and one after a table.
  const Document first = ParseRtf(R"({\rtf1\pard\pagebb a\par\trowd\cellx500\pard\intbl b\cell\row\pard\pagebb c\par})").document;
  // Both the first paragraph and the one after the table keep their \pagebb breaks as
  // pageBreakBefore.
  EXPECT_TRUE(first.paragraphs[0].format.pageBreakBefore);
  EXPECT_TRUE(first.paragraphs[2].format.pageBreakBefore);
  EXPECT_EQ(test::RoundTrip(first), first);
}

// One case: the code page asked for, the text, its expected encoding in the file, and the page the
// header must declare.
struct CodePageCase {
  const char* name;
  int codePage;
  std::u16string text;
  std::string written;  // how the text appears in the file
  // The page the header declares and the reader reports, which may differ from codePage.
  int writtenPage;
};

void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.name; }

class RtfCodePageWriting : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(RtfCodePageWriting, UsesHexBytesInsideThePageAndUnicodeOnlyBeyondIt) {
  const CodePageCase& c = GetParam();
  const Document doc = FromPlainText(c.text);
  const std::string written = WriteRtf(doc, c.codePage);
  // rfind at position 0 is a prefix test: the output must begin with this header.
  EXPECT_EQ(written.rfind("{\\rtf1\\ansi\\ansicpg" + std::to_string(c.writtenPage) + "\\uc1", 0), 0u) << written;
  EXPECT_NE(written.find(c.written), std::string::npos) << written;
  const ReadResult read = ParseRtf(written);
  EXPECT_EQ(read.document, doc);
  EXPECT_EQ(read.codePage, c.writtenPage);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RtfCodePageWriting,
    ::testing::Values(
        CodePageCase{"finnish_in_1252", 1252, u"p\u00E4iv\u00E4 \u20AC", "p\\'e4iv\\'e4 \\'80", 1252},
        CodePageCase{"beyond_1252", 1252, u"\u2713 \u0434", "\\u10003? \\u1076?", 1252},
        CodePageCase{"cyrillic_in_1251", 1251, u"\u0434\u0430", "\\'e4\\'e0", 1251},
        CodePageCase{"finnish_beyond_1251", 1251, u"\u00E4", "\\u228?", 1251},
        CodePageCase{"double_byte_page", 932, u"\u3042", "\\'82\\'a0", 932},
        CodePageCase{"surrogate_pair_is_always_unicode", 1252, u"\U0001F600", "\\u-10179?\\u-8704?", 1252},
        CodePageCase{"form_feed_survives", 1252, u"sivu\fseuraava", "sivu\\'0cseuraava", 1252},
        CodePageCase{"unknown_page_is_written_as_1252", 99999, u"\u00E4", "\\'e4", 1252}));

}  // namespace
}  // namespace rv::rtf
