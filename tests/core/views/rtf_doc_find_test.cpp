// The search of the document window's find-and-replace dialog and its shared texts.
#include <gtest/gtest.h>

#include "core/views/rtf_doc_find.h"

#include <vector>

#include "core/rtf/rtf_document.h"

namespace rv {
namespace {

// The expected result when FindInDocument finds no match.
constexpr std::size_t npos = std::u16string_view::npos;

struct FindCase {
  const char* name;
  std::u16string_view text;
  std::u16string_view what;
  // Braced options are read in the order case-sensitive, whole word, search down. {} gives the
  // defaults: case ignored, no whole-word rule, searching down.
  DocumentFindOptions options;
  // A down search begins at selEnd, so a selected match is skipped. An up search takes the last
  // match that ends at or before selStart.
  std::size_t selStart, selEnd;
  std::size_t expected;
};

class DocumentFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(DocumentFind, FindsFromTheSelection) {
  const FindCase& c = GetParam();
  EXPECT_EQ(FindInDocument(c.text, c.what, c.options, c.selStart, c.selEnd), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentFind,
    ::testing::Values(
        FindCase{"down from the caret", u"kissa ja kissa", u"kissa", {}, 0, 0, 0},
        FindCase{"down skips the selected match", u"kissa ja kissa", u"kissa", {}, 0, 5, 9},
        FindCase{"no case: capital found", u"Kissa", u"kISSA", {}, 0, 0, 0},
        FindCase{"case: capital not found", u"Kissa", u"kissa", {true, false, true}, 0, 0, npos},
        FindCase{"no case folds \u00e4", u"P\u00c4IV\u00c4", u"p\u00e4iv\u00e4", {}, 0, 0, 0},
        FindCase{"whole word skips a longer word", u"kissat kissa", u"kissa", {false, true, true}, 0, 0, 7},
        FindCase{"whole word: \u00e4 is a letter", u"kiss\u00e4 kiss", u"kiss", {false, true, true}, 0, 0, 6},
        FindCase{"whole word at the end", u"a kissa", u"kissa", {false, true, true}, 0, 0, 2},
        FindCase{"up: the last match before the selection", u"kissa kissa kissa", u"kissa", {false, false, false}, 12, 17, 6},
        FindCase{"up: nothing before", u"kissa", u"kissa", {false, false, false}, 0, 5, npos},
        FindCase{"past the end", u"kissa", u"kissa", {}, 9, 9, npos},
        FindCase{"empty text searched for", u"kissa", u"", {}, 0, 0, npos}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::to_string(info.index); });

struct FindAllCase {
  const char* name;
  std::u16string_view text;
  std::u16string_view what;
  DocumentFindOptions options;
  // A down search collects the matches that start at or after from. An up search collects those
  // that end at or before it.
  std::size_t from;
  std::vector<std::size_t> expected;
};

class DocumentFindAll : public ::testing::TestWithParam<FindAllCase> {};

TEST_P(DocumentFindAll, FindsEveryMatchInOnePass) {
  const FindAllCase& c = GetParam();
  EXPECT_EQ(FindAllInDocument(c.text, c.what, c.options, c.from), c.expected) << c.name;
}

// After a match the scan resumes at its end, so "aa" in "aaaaa" gives 0 and 2 only. An underscore
// counts as part of a word, so "kissa_" is no whole-word match.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentFindAll,
    ::testing::Values(
        FindAllCase{"down from the start", u"Kissa ja kissa, KISSA", u"kissa", {}, 0, {0, 9, 16}},
        FindAllCase{"down from the caret", u"kissa ja kissa", u"kissa", {}, 1, {9}},
        FindAllCase{"case", u"Kissa kissa", u"kissa", {true, false, true}, 0, {6}},
        FindAllCase{"never overlapping", u"aaaaa", u"aa", {}, 0, {0, 2}},
        FindAllCase{"whole words only", u"kissat kissa kissa_ kissa", u"kissa", {false, true, true}, 0, {7, 20}},
        FindAllCase{"up: those ending before the caret", u"kissa kissa kissa", u"kissa", {false, false, false}, 11,
                    {0, 6}},
        FindAllCase{"up: one cut by the caret is left", u"kissa kissa", u"kissa", {false, false, false}, 8, {0}},
        FindAllCase{"nothing", u"koira", u"kissa", {}, 0, {}},
        FindAllCase{"empty text searched for", u"kissa", u"", {}, 0, {}},
        FindAllCase{"caret past the end", u"kissa", u"kissa", {}, 99, {}}),
    [](const ::testing::TestParamInfo<FindAllCase>& info) { return std::to_string(info.index); });

// Each "kissa " is six units long, so hit i must sit at i*6. A pass that rescanned or re-reported
// matches would break either the count or the order.
TEST(DocumentFindAll, TwoHundredThousandMatchesEachFoundOnce) {
  std::u16string text;
  for (int i = 0; i < 200000; ++i) text += u"kissa ";
  const std::vector<std::size_t> hits = FindAllInDocument(text, u"KISSA", {false, true, true}, 0);
  ASSERT_EQ(hits.size(), 200000u);
  for (std::size_t i = 0; i < hits.size(); ++i) ASSERT_EQ(hits[i], i * 6);
}

// Builds a run with only bold and italic set; the other fields keep CharFormat's defaults.
rtf::Run R(std::u16string text, bool bold = false, bool italic = false) {
  rtf::CharFormat format;
  format.bold = bold;
  format.italic = italic;
  return rtf::Run{std::move(text), format};
}

TEST(ReplaceAllInDocument, KeepsTheFormatOfWhatEachMatchReplacesAndTheParagraphs) {
  rtf::Document doc;
  // The last match in this paragraph spans the runs " ja ki" and "ssa", so the replacement has to
  // pick one run's format.
  doc.paragraphs.push_back(rtf::Paragraph{{}, {R(u"a "), R(u"kissa", true), R(u" ja ki"), R(u"ssa", false, true)}, rtf::TablePart::None, {}});
  rtf::Paragraph second{{567, 0, 0, rtf::Alignment::Left}, {R(u"kissa\u2028kissa", false, true)}, rtf::TablePart::None, {}};
  doc.paragraphs.push_back(second);
  // PlainText joins paragraphs with a newline and also shows U+2028 as a newline, each one unit
  // long. So the hits at 17 and 23 fall in the second paragraph.
  const std::u16string plain = rtf::PlainText(doc);
  const std::vector<std::size_t> hits = FindAllInDocument(plain, u"kissa", {}, 0);
  ASSERT_EQ(hits, (std::vector<std::size_t>{2, 11, 17, 23}));

  // 5 is the matched length in the plain text. Each match becomes "koira" in the format of the run
  // where it begins. The italic run is emptied by the match that starts before it, so it is
  // dropped.
  const rtf::Document replaced = ReplaceAllInDocument(doc, hits, 5, u"koira");
  EXPECT_EQ(rtf::PlainText(replaced), u"a koira ja koira\nkoira\nkoira");
  ASSERT_EQ(replaced.paragraphs.size(), 2u);
  EXPECT_EQ(replaced.paragraphs[0].runs,
            (std::vector<rtf::Run>{R(u"a "), R(u"koira", true), R(u" ja koira")}));
  EXPECT_EQ(replaced.paragraphs[1].format.leftIndent, 567);
  EXPECT_EQ(replaced.paragraphs[1].runs, (std::vector<rtf::Run>{R(u"koira\u2028koira", false, true)}));

  // Replaced by nothing, and no hits at all.
  EXPECT_EQ(rtf::PlainText(ReplaceAllInDocument(doc, hits, 5, u"")), u"a  ja \n\n");
  EXPECT_EQ(ReplaceAllInDocument(doc, {}, 5, u"x"), doc);
}

// Each text is cut to at most 127 UTF-16 units. 126 'a' plus a surrogate pair needs 128, and a cut
// at 127 would split the pair, so the whole pair goes and 126 units remain.
TEST(SharedReplaceTexts, CutsAt127WithoutSplittingAPair) {
  SharedReplaceTexts texts;
  std::u16string longText(126, u'a');
  longText += u"\U0001F600";  // a pair across the limit
  texts.Set(longText, std::u16string(200, u'b'));
  EXPECT_EQ(texts.Find(), std::u16string(126, u'a'));
  EXPECT_EQ(texts.Replace().size(), 127u);
  texts.Set(u"kissa", u"koira");
  EXPECT_EQ(texts.Find(), u"kissa");
  EXPECT_EQ(texts.Replace(), u"koira");
}

}  // namespace
}  // namespace rv
