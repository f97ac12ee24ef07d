// Documents in the styles of three writers: a minimal editor, a full word processor with
// styles, fields, lists, footnotes, pictures and tables, and \u-heavy Finnish text.
#include <gtest/gtest.h>

#include <string>

#include "core/base/paths.h"
#include "core/rtf/rtf_test_util.h"

namespace rv::rtf {
namespace {

// Reads a fixture from the RTF_FIXTURES folder. A failed read is recorded as a test failure, and
// whatever ReadWholeFile left in bytes is returned.
std::string Fixture(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(std::string(RTF_FIXTURES) + name, bytes)) << name;
  return bytes;
}

// Returns the first run, scanning paragraphs in order, whose text contains the given piece, or
// nullptr if none does.
const Run* FindRun(const Document& doc, std::u16string_view text) {
  for (const Paragraph& para : doc.paragraphs)
    for (const Run& run : para.runs)
      if (run.text.find(text) != std::u16string::npos) return &run;
  return nullptr;
}

class RtfFixture : public ::testing::TestWithParam<const char*> {};

// Each name stands for a pair of files: name.rtf as input and name.txt with the expected plain
// text.
TEST_P(RtfFixture, GivesItsExpectedTextWithoutWarningsAndSurvivesARoundTrip) {
  const std::string name = GetParam();
  const ReadResult read = ParseRtf(Fixture(name + ".rtf"));
  EXPECT_TRUE(read.isRtf);
  EXPECT_TRUE(read.warnings.empty()) << read.warnings.front();
  EXPECT_EQ(test::Plain(read.document), Fixture(name + ".txt"));

  // Writing the document and reading it again must give no warnings and an equal document.
  const std::string written = WriteRtf(read.document);
  const ReadResult again = ParseRtf(written);
  EXPECT_TRUE(again.warnings.empty());
  EXPECT_EQ(again.document, read.document) << written;
}

INSTANTIATE_TEST_SUITE_P(Writers, RtfFixture,
                         ::testing::Values("minimal_editor", "word_processor", "unicode_finnish"));

// \fs counts half points, so 22 is 11 pt. Indents are in twips, so 720 is half an inch.
TEST(RtfFixtureFormats, MinimalEditorKeepsFontSizeBoldItalicAndIndent) {
  const Document doc = ParseRtf(Fixture("minimal_editor.rtf")).document;
  ASSERT_EQ(doc.paragraphs.size(), 4u);
  const rtf::Run* bold = FindRun(doc, u"lihavoitua");
  ASSERT_NE(bold, nullptr);
  EXPECT_TRUE(bold->format.bold);
  EXPECT_FALSE(bold->format.italic);
  EXPECT_EQ(bold->format.font, "Calibri");
  EXPECT_EQ(bold->format.halfPoints, 22);
  EXPECT_TRUE(FindRun(doc, u"kursiivia")->format.italic);
  // Only the third paragraph is indented; the fourth returns to 0.
  EXPECT_EQ(doc.paragraphs[2].format.leftIndent, 720);
  EXPECT_EQ(doc.paragraphs[3].format.leftIndent, 0);
}

// 567 twips is one centimetre on both sides; the first line hangs by 283 twips.
TEST(RtfFixtureFormats, WordProcessorKeepsHeadingIndentsAndFonts) {
  const Document doc = ParseRtf(Fixture("word_processor.rtf")).document;
  ASSERT_GE(doc.paragraphs.size(), 3u);
  const Paragraph& heading = doc.paragraphs[0];
  EXPECT_EQ(heading.format.alignment, Alignment::Center);
  ASSERT_EQ(heading.runs.size(), 1u);
  EXPECT_TRUE(heading.runs[0].format.bold);
  EXPECT_EQ(heading.runs[0].format.halfPoints, 32);
  EXPECT_EQ(heading.runs[0].format.font, "Arial");

  const Paragraph& quoted = doc.paragraphs[2];
  EXPECT_EQ(quoted.format.alignment, Alignment::Justify);
  EXPECT_EQ(quoted.format.leftIndent, 567);
  EXPECT_EQ(quoted.format.rightIndent, 567);
  EXPECT_EQ(quoted.format.firstIndent, -283);
  // The name is matched with its no-break space between the two words.
  const rtf::Run* italic = FindRun(doc, u"Matti\u00A0Meik\u00E4l\u00E4inen");
  ASSERT_NE(italic, nullptr);
  EXPECT_TRUE(italic->format.italic);
  EXPECT_EQ(italic->format.font, "Times New Roman");
  EXPECT_TRUE(FindRun(doc, u"example.org")->format.underline);
  // The Cyrillic run keeps its own font.
  EXPECT_EQ(FindRun(doc, u"\u0414\u0430")->format.font, "Courier New Cyr");
}

TEST(RtfFixtureFormats, UnicodeTextTakesTheDefaultFontAndItsParagraphFormats) {
  const Document doc = ParseRtf(Fixture("unicode_finnish.rtf")).document;
  ASSERT_EQ(doc.paragraphs.size(), 5u);
  EXPECT_TRUE(doc.paragraphs[0].runs[0].format.bold);
  EXPECT_EQ(doc.paragraphs[0].runs[0].format.halfPoints, 36);
  EXPECT_EQ(doc.paragraphs[1].format.alignment, Alignment::Justify);
  EXPECT_EQ(doc.paragraphs[1].format.leftIndent, 1134);
  EXPECT_EQ(doc.paragraphs[1].runs[0].format.font, "Liberation Sans");
  // The third paragraph has the default format, so the second's justification and indent do not
  // carry over.
  EXPECT_EQ(doc.paragraphs[2].format, ParaFormat());
}

}  // namespace
}  // namespace rv::rtf
