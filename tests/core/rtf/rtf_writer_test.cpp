/*
 * Builds one document that uses every formatting and character feature of the RTF model, writes it
 * with WriteRtf and reads it back with ParseRtf, then checks both the round trip and the text of
 * the written RTF. The helpers in rtf_test_util.h carry the empty and plain-text documents through
 * the same write-then-read path.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/rtf/rtf_test_util.h"

namespace rv::rtf {
namespace {

Run MakeRun(std::u16string text, CharFormat format = {}) { return Run{std::move(text), format}; }

// Every feature the model has, in one document.
Document EveryFeature() {
  Document doc;
  Paragraph heading;
  heading.format.alignment = Alignment::Center;
  heading.runs.push_back(MakeRun(u"P\u00E4\u00E4otsikko", {true, false, false, 36, "Liberation Sans"}));
  doc.paragraphs.push_back(heading);

  Paragraph body;
  // The fields are, in order, left indent, right indent, first-line indent and alignment, as the
  // "\pard\li1134\ri567\fi-283\qj" check on the written text expects; the negative first-line
  // indent has to keep its sign.
  body.format = {1134, 567, -283, Alignment::Justify};
  // Backslash and braces are RTF control characters and must be escaped. The no-break space and
  // the euro sign must survive too; the euro is expected as the code-page byte \'80.
  body.runs.push_back(MakeRun(u"Hinta 5\u00A0\u20AC \\ {x} ", {false, false, false, 24, "Times"}));
  body.runs.push_back(MakeRun(u"kursiivi", {false, true, false, 24, "Times"}));
  body.runs.push_back(MakeRun(u" alle\u00ADviivattu", {false, false, true, 20, ""}));
  body.runs.push_back(MakeRun(u"\t\u2011\u2028\u201Clainaus\u201D \U0001F600 \uFFFF",
                              {true, true, true, 1, "\u00C4\u00E4ni Sans"}));
  doc.paragraphs.push_back(body);
  // A paragraph with no runs and a negative left indent must still be written and read back as a
  // paragraph.
  doc.paragraphs.push_back(Paragraph{{-720, 0, 0, Alignment::Right}, {}, TablePart::None, {}});
  // Leading and trailing spaces must not be trimmed by either side.
  doc.paragraphs.push_back(Paragraph{{0, 0, 720, Alignment::Left}, {MakeRun(u"  alku ja loppu  ")}, TablePart::None, {}});
  return doc;
}

TEST(RtfWriter, ReadingTheWrittenDocumentGivesItBack) {
  const Document doc = EveryFeature();
  const std::string written = WriteRtf(doc);
  const ReadResult read = ParseRtf(written);
  // A clean round trip must also come without any parser warnings.
  EXPECT_TRUE(read.warnings.empty());
  EXPECT_EQ(read.document, doc) << written;
}

TEST(RtfWriter, WritesTheCodePagesCharactersAsBytesAndOnlyTheRestAsUnicodeEscapes) {
  const std::string written = WriteRtf(EveryFeature());
  // rfind with start 0 can only match at position 0, so this checks that the output begins with
  // the header.
  EXPECT_EQ(written.rfind("{\\rtf1\\ansi\\ansicpg1252\\uc1", 0), 0u);
  for (unsigned char c : written) EXPECT_LT(c, 0x80);
  EXPECT_NE(written.find("P\\'e4\\'e4otsikko"), std::string::npos);
  EXPECT_NE(written.find("\\'80"), std::string::npos);
  // ä (228) is in the code page, so it must be written as the byte \'e4 and never also as a
  // Unicode escape.
  EXPECT_EQ(written.find("\\u228?"), std::string::npos);
  EXPECT_NE(written.find("\\u-10179?\\u-8704?"), std::string::npos);
  // The font name follows the same rule as body text: its code-page characters go out as hex
  // bytes.
  EXPECT_NE(written.find("{\\f2\\fnil \\'c4\\'e4ni Sans;}"), std::string::npos) << written;
  EXPECT_NE(written.find("\\pard\\li1134\\ri567\\fi-283\\qj"), std::string::npos);
}

TEST(RtfWriter, EmptyDocumentStaysEmpty) {
  // A document with no paragraphs and one with a single empty paragraph are different, and each
  // must come back unchanged.
  EXPECT_EQ(test::RoundTrip(Document()), Document());
  Document one;
  one.paragraphs.emplace_back();
  EXPECT_EQ(test::RoundTrip(one), one);
}

TEST(RtfWriter, PlainTextDocumentKeepsItsLines) {
  // CRLF, LF and lone CR each end a line, and the trailing newline keeps an empty last line.
  const Document doc = FromPlainText(u"eka\r\ntoka\n\nkolmas\rnelj\u00E4s\n");
  EXPECT_EQ(test::Plain(doc), "eka\ntoka\n\nkolmas\nneljäs\n");
  EXPECT_EQ(test::RoundTrip(doc), doc);
}

}  // namespace
}  // namespace rv::rtf
