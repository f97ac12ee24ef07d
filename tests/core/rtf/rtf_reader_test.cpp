#include <gtest/gtest.h>

#include <string>

#include "core/base/paths.h"
#include "core/log/log.h"
#include "core/rtf/rtf_test_util.h"
#include "support/temp_folder.h"

namespace rv::rtf {
namespace {

using test::PlainOf;

// One case: the RTF input and the plain text expected from it.
struct TextCase {
  const char* name;
  std::string rtf;
  std::string text;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class RtfText : public ::testing::TestWithParam<TextCase> {};

// A case passes only if it reads with no warnings as well as the right text.
TEST_P(RtfText, ReadsAsExpectedWithoutWarnings) {
  const ReadResult read = ParseRtf(GetParam().rtf);
  EXPECT_TRUE(read.warnings.empty()) << read.warnings.front();
  EXPECT_EQ(test::Plain(read.document), GetParam().text);
}

// Without \ansicpg the page is 1252, where \'80 is €. A font's \fcharset or \cpg overrides the
// document page only inside its group. An undefined byte such as \'81 becomes U+FFFD. Raw bytes
// above 127 are read in the page too. Font names in \fonttbl never reach the text.
INSTANTIATE_TEST_SUITE_P(
    CodePages, RtfText,
    ::testing::Values(
        TextCase{"default_1252", R"({\rtf1 \'e4\'80\'96})", "ä€–"},
        TextCase{"ansicpg1251", R"({\rtf1\ansi\ansicpg1251 \'c4\'e0})", "Да"},
        TextCase{"ansicpg1253", R"({\rtf1\ansi\ansicpg1253 \'e1\'e2})", "αβ"},
        TextCase{"pc_437", R"({\rtf1\pc \'84\'94\'8e})", "äöÄ"},
        TextCase{"pca_850", R"({\rtf1\pca \'84\'e5})", "äÕ"},
        TextCase{"mac_roman", R"({\rtf1\mac \'8a\'9a})", "äö"},
        TextCase{"raw_8bit_bytes", "{\\rtf1 p\xe4iv\xe4}", "päivä"},
        TextCase{"fcharset_wins_over_document_page",
                 R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}{\f1\fcharset204 Arial Cyr;}})"
                 R"(\f0 \'e4{\f1 \'e4}\'e4})",
                 "äдä"},
        TextCase{"cpg_of_a_font", R"({\rtf1{\fonttbl{\f1\cpg1253 Greek;}}\f1 \'e1})", "α"},
        TextCase{"double_byte_shift_jis",
                 R"({\rtf1{\fonttbl{\f1\fcharset128 MS Mincho;}}\f1 \'82\'a0\'82\'a2 ok})",
                 "あい ok"},
        TextCase{"double_byte_gbk", R"({\rtf1\ansi\ansicpg936 \'d6\'d0\'ce\'c4})", "中文"},
        TextCase{"undefined_byte_is_replacement", R"({\rtf1 a\'81b})", "a\uFFFDb"},
        TextCase{"font_name_in_its_charset",
                 R"({\rtf1{\fonttbl{\f1\fcharset204 \'cc\'ee\'e9;}}\f1 x})", "x"}));

INSTANTIATE_TEST_SUITE_P(
    Unicode, RtfText,
    ::testing::Values(
        TextCase{"uc1_skips_one_fallback", R"({\rtf1 \u228?\u246\'f6!})", "äö!"},
        TextCase{"uc0_skips_nothing", R"({\rtf1\uc0 \u8364 x})", "€x"},
        TextCase{"uc2_skips_two_escapes", R"({\rtf1\uc2 \u8364\'3f\'3fx})", "€x"},
        TextCase{"uc_is_scoped_by_group", R"({\rtf1{\uc3 \u228 abc}\u246?d})", "äöd"},
        TextCase{"fallback_ends_at_a_group", R"({\rtf1\uc3 {\u228}bc})", "äbc"},
        TextCase{"control_word_counts_as_one", R"({\rtf1 \u8212\endash x})", "—x"},
        TextCase{"negative_for_high_code_points", R"({\rtf1 \u-1?})", "\uFFFF"},
        TextCase{"surrogate_pair", R"({\rtf1 \u-10179?\u-8704?})", "😀"},
        TextCase{"lone_surrogate_is_replacement", R"({\rtf1 \u-10179?x})", "\uFFFDx"},
        TextCase{"unicode_in_font_name",
                 R"({\rtf1{\fonttbl{\f0 P\u228?iv\u228?;}}\f0 x})", "x"}));

// \par, \line, \page and \sect each give a newline and \tab a tab. Raw line ends in the source are
// ignored, but backslash-newline is \par. In " \b  two" only the first space ends the control
// word; the second is text.
INSTANTIATE_TEST_SUITE_P(
    Structure, RtfText,
    ::testing::Values(
        TextCase{"par_line_tab_page", R"({\rtf1 a\par b\line c\tab d\page e\sect f})",
                 "a\nb\nc\td\ne\nf"},
        TextCase{"backslash_newline_is_par", "{\\rtf1 a\\\nb}", "a\nb"},
        TextCase{"line_ends_in_source_are_ignored", "{\\rtf1 a\r\nb\nc}", "abc"},
        TextCase{"escaped_symbols", R"({\rtf1 \\ \{ \} a\~b c\-d e\_f})",
                 "\\ { } a\u00A0b c\u00ADd e\u2011f"},
        TextCase{"special_characters",
                 R"({\rtf1 \emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet})",
                 "—–‘’“”•"},
        TextCase{"space_after_control_word_is_its_end", R"({\rtf1 \b  two\b0 x})", " twox"},
        TextCase{"skipped_destinations",
                 R"({\rtf1{\fonttbl{\f0 A;}}{\colortbl;\red1;}{\stylesheet{\s1 H;}}{\info{\title T}})"
                 R"({\pict 0102}{\object{\objdata 00}{\result R}}{\header H}{\footerl F})"
                 R"({\*\unknown U}{\*\bkmkstart b}x{\footnote\chftn N}\chftn y})",
                 "xy"},
        TextCase{"field_result_kept_instruction_dropped",
                 R"({\rtf1 {\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", "link"},
        TextCase{"hidden_text_dropped", R"({\rtf1 a{\v hidden}b})", "ab"},
        TextCase{"binary_data_skipped", "{\\rtf1 {\\pict\\bin4 }}{x}a}", "a"},
        TextCase{"table_cells_and_their_paragraphs_are_paragraphs",
                 R"({\rtf1\trowd\cellx100\cellx200\pard\intbl a\cell b\cell\row)"
                 R"(\trowd\pard\intbl \cell c\par d\cell\row\pard after\par})",
                 "a\nb\n\nc\nd\nafter"},
        TextCase{"nested_table_cells_by_tabs_inside_the_outer_cell",
                 R"({\rtf1\pard\intbl a\nestcell b\nestcell\nestrow c\cell\row})", "a\tb\nc"},
        TextCase{"tracked_deletion_is_not_text",
                 R"({\rtf1 Hyv\'e4{\deleted  huono} kirje{\revised  uusi}\par})", "Hyvä kirje uusi"},
        TextCase{"text_after_the_last_par_is_a_paragraph", R"({\rtf1 a\par b})", "a\nb"},
        TextCase{"empty_paragraphs_kept", R"({\rtf1 a\par\par b\par})", "a\n\nb"},
        TextCase{"leading_blanks_before_header", " \r\n{\\rtf1 x}", "x"},
        TextCase{"trailing_nuls_after_the_end", std::string("{\\rtf1 x}\0\0", 11), "x"}));

// Without \fs a run has 24 half points. \deff0 gives unfonted runs the font Arial. After \plain,
// "e" has the same format as "d", so the two merge into the run "de".
TEST(RtfReader, CharacterAndParagraphFormats) {
  const Document doc = ParseRtf(
      R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Times;}}\deff0 )"
      R"(\li720\ri360\fi-240\qr a{\b\i\ul\fs40\f1 b}\b0 c\ulnone\par)"
      R"(\pard\qc d\plain e\b f\b0\ul g\ul0 h\par})").document;
  ASSERT_EQ(doc.paragraphs.size(), 2u);
  const Paragraph& first = doc.paragraphs[0];
  // The fields are, in order, left indent, right indent, first-line indent and alignment. \pard in
  // the second paragraph resets them to 0.
  EXPECT_EQ(first.format, (ParaFormat{720, 360, -240, Alignment::Right}));
  ASSERT_EQ(first.runs.size(), 3u);
  EXPECT_EQ(first.runs[0].text, u"a");
  // The fields are, in order, bold, italic, underline, half points and font name.
  EXPECT_EQ(first.runs[0].format, (CharFormat{false, false, false, 24, "Arial"}));
  EXPECT_EQ(first.runs[1].text, u"b");
  EXPECT_EQ(first.runs[1].format, (CharFormat{true, true, true, 40, "Times"}));
  EXPECT_EQ(first.runs[2].text, u"c");
  EXPECT_EQ(first.runs[2].format, first.runs[0].format);

  const Paragraph& second = doc.paragraphs[1];
  EXPECT_EQ(second.format, (ParaFormat{0, 0, 0, Alignment::Center}));
  ASSERT_EQ(second.runs.size(), 4u);
  EXPECT_EQ(second.runs[0].text, u"de");
  EXPECT_EQ(second.runs[1].text, u"f");
  EXPECT_TRUE(second.runs[1].format.bold);
  EXPECT_EQ(second.runs[2].text, u"g");
  EXPECT_TRUE(second.runs[2].format.underline);
  EXPECT_EQ(second.runs[3].format, second.runs[0].format);
}

TEST(RtfReader, FormatsInsideAGroupEndWithIt) {
  const Document doc =
      ParseRtf(R"({\rtf1{\fonttbl{\f0 A;}{\f1 B;}}a{\b\fs30\f1 b}c})").document;
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  const auto& runs = doc.paragraphs[0].runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].format, (CharFormat{true, false, false, 30, "B"}));
  EXPECT_EQ(runs[2].format, runs[0].format);
  // With no \deff and no \f, the font name stays empty even though the table defines f0.
  EXPECT_EQ(runs[0].format.font, "");
}

// Text before {\rtf makes the whole input non-RTF, while leading blanks are accepted as shown
// above.
TEST(RtfReader, NotRtfGivesNothingAndSaysSo) {
  const ReadResult read = ParseRtf("Hello {\\rtf1 x}");
  EXPECT_FALSE(read.isRtf);
  EXPECT_TRUE(read.document.paragraphs.empty());
  EXPECT_FALSE(read.warnings.empty());
}

// One case: damaged RTF input and the text still expected from it.
struct DamagedCase {
  const char* name;
  std::string rtf;
  std::string text;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class RtfDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(RtfDamaged, GivesWhatCouldBeReadAndAWarning) {
  const ReadResult read = ParseRtf(GetParam().rtf);
  EXPECT_TRUE(read.isRtf);
  EXPECT_FALSE(read.warnings.empty());
  EXPECT_EQ(test::Plain(read.document), GetParam().text);
}

// Wraps "\b x" in depth pairs of braces: Nested(2) gives "{\rtf1 a{{\b x}}y}".
std::string Nested(int depth) {
  return "{\\rtf1 a" + std::string(depth, '{') + "\\b x" + std::string(depth, '}') + "y}";
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RtfDamaged,
    ::testing::Values(
        DamagedCase{"unclosed_groups", R"({\rtf1 a\par {\b b)", "a\nb"},
        DamagedCase{"stray_closing_brace", R"({\rtf1 a}} b})", "a\n b"},
        DamagedCase{"truncated_hex_escape", R"({\rtf1 ab\'4)", "ab"},
        DamagedCase{"hex_escape_with_bad_digits", R"({\rtf1 a\'zzb})", "azzb"},
        DamagedCase{"backslash_at_the_end", "{\\rtf1 ab\\", "ab"},
        DamagedCase{"huge_numbers",
                    R"({\rtf1 \fs99999999999999999999 a\li-99999999999 b\u99999999999 c})",
                    "ab\uFFFD"},
        DamagedCase{"unicode_out_of_range", R"({\rtf1 \u70000?x})", "\uFFFDx"},
        DamagedCase{"bin_past_the_end", R"({\rtf1 a\bin999999 xyz})", "a"},
        DamagedCase{"unknown_code_page_read_as_1252", R"({\rtf1\ansicpg99999 \'e4})", "ä"},
        DamagedCase{"overlong_control_word",
                    "{\\rtf1 a\\" + std::string(100, 'x') + " b}", "ab"},
        DamagedCase{"deep_nesting", Nested(100000), "axy"}));

// The oversized \fs leaves the default 24. The indents are clamped to −31680 and 31680.
TEST(RtfReader, HugeNumbersAreClampedToSaneFormats) {
  const Document doc =
      ParseRtf(R"({\rtf1 \fs99999999999999999999\li-99999999999\ri99999 a})").document;
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  EXPECT_EQ(doc.paragraphs[0].runs[0].format.halfPoints, 24);
  EXPECT_EQ(doc.paragraphs[0].format.leftIndent, -31680);
  EXPECT_EQ(doc.paragraphs[0].format.rightIndent, 31680);
}

TEST(RtfReader, ReadRtfWritesItsWarningsIntoTheLog) {
  rv::test::TempFolder scratch;
  const std::string log = scratch.File("ravika.log");
  // Sends the log to the scratch file during this one call.
  SetLogFilePath(log);
  const ReadResult read = ReadRtf(R"({\rtf1 a\'4)", "kirje.rtf");
  // Reset before any assertion can return early, so later tests do not log into the removed
  // scratch folder.
  SetLogFilePath(std::string());
  std::string text;
  ASSERT_TRUE(ReadWholeFile(log, text));
  EXPECT_EQ(test::Plain(read.document), "a");
  EXPECT_NE(text.find("RTF: kirje.rtf: truncated \\' escape"), std::string::npos) << text;
}

}  // namespace
}  // namespace rv::rtf
