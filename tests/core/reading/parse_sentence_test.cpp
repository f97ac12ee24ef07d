/*
 * Checks how CParseSentenceStl finds sentence boundaries in UTF-16 text, with a Poikkeusluettelo
 * whose entries stop a full stop from ending a sentence. Each test builds a splitter over a list
 * and calls Parse. It then reads the recorded positions back through Count and Position, in the
 * order given to the constructor. Parse's return value tells whether any boundary was found.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/reading/parse_sentence_stl.h"
#include "core/reading/poikkeusluettelo.h"

namespace rv {
namespace {

// Reads back only the first Count() entries of the position table, in the splitter's own order.
std::vector<int> Boundaries(CParseSentenceStl& splitter) {
  std::vector<int> out;
  for (int i = 0; i < splitter.Count(); ++i) out.push_back(splitter.Position(i));
  return out;
}

struct SplitCase {
  const char16_t* text;
  std::vector<int> ascending;
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

// Parse must return true exactly when at least one boundary is expected. A boundary is the index
// just after the mark: "Hän tuli." is 9 characters, so its following space is at 9. A lone
// carriage return is recorded at its own index, 3 in "Eka\rToka". "5. päivä" and "esim. Omenoita"
// do not split, the first because a small letter follows and the second because "esim" is listed.
TEST_P(SplitTable, FindsExactlyTheBoundaries) {
  Poikkeusluettelo list;
  list.Add(u"esim");
  CParseSentenceStl splitter(CParseSentenceStl::kAscending, &list);
  const SplitCase& c = GetParam();
  EXPECT_EQ(splitter.Parse(c.text), !c.ascending.empty());
  EXPECT_EQ(Boundaries(splitter), c.ascending);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTable,
    ::testing::Values(
        SplitCase{u"Hän tuli. Sitten lähti", {9}},
        SplitCase{u"Hän tuli. sitten lähti", {}},
        // Only a-z count as small letters.
        SplitCase{u"Hän tuli. äiti lähti", {9}},
        SplitCase{u"Se oli 5. päivä. Kaikki", {16}},
        SplitCase{u"Ostin esim. Omenoita. Sitten", {21}},
        SplitCase{u"Loppu.", {}},
        SplitCase{u"Loppu. ", {}},
        SplitCase{u"Eka\rToka", {3}},
        // A paragraph end followed by white space and a capital is recorded twice; the
        // carriage return's own index comes first.
        SplitCase{u"Eka.\r\rToka", {4, 4, 5, 5}},
        SplitCase{u"Mitä? Ei! Niin. Joo", {5, 9, 15}},
        // After the mark must come a space, CR or LF, not a tab or another mark.
        SplitCase{u"Mitä?\tEi", {}},
        SplitCase{u"Ei!! Niin", {4}},
        SplitCase{u"Tuli.\nSitten", {5}},
        SplitCase{u"Hän tuli.  Sitten", {9}}));

// Boundaries fall at 5, 12 and the carriage return at 18, and descending order hands them back
// last first.
TEST(ParseSentence, DescendingOrderPutsTheLastBoundaryFirst) {
  Poikkeusluettelo empty;
  CParseSentenceStl splitter(CParseSentenceStl::kDescending, &empty);
  ASSERT_TRUE(splitter.Parse(u"Yksi. Kaksi. Kolme\rNeljä"));
  EXPECT_EQ(Boundaries(splitter), (std::vector<int>{18, 12, 5}));
}

// After a successful parse of "A. B. C", a parse of empty text must return false and reset the
// count and the length. It must also set every one of the kMaxPositions slots back to -1.
TEST(ParseSentence, EmptyTextClearsAnEarlierResult) {
  Poikkeusluettelo empty;
  CParseSentenceStl splitter(CParseSentenceStl::kAscending, &empty);
  ASSERT_TRUE(splitter.Parse(u"A. B. C"));
  EXPECT_FALSE(splitter.Parse(u""));
  EXPECT_EQ(splitter.Count(), 0);
  EXPECT_EQ(splitter.Length(), 0);
  for (int i = 0; i < CParseSentenceStl::kMaxPositions; ++i) EXPECT_EQ(splitter.Position(i), -1);
}

// The 300 groups of "A. " before a capital give 300 candidates, each at the space after a full
// stop (3*i+2). Only the first 256 are kept, so slot 0 holds 2 and slot 255 holds 767.
TEST(ParseSentence, TableHoldsAtMost256Positions) {
  Poikkeusluettelo empty;
  std::u16string text;
  for (int i = 0; i < 300; ++i) text += u"A. ";
  text += u"B";
  CParseSentenceStl splitter(CParseSentenceStl::kAscending, &empty);
  ASSERT_TRUE(splitter.Parse(text));
  EXPECT_EQ(splitter.Count(), 256);
  EXPECT_EQ(splitter.Position(0), 2);
  EXPECT_EQ(splitter.Position(255), 255 * 3 + 2);
}

}  // namespace
}  // namespace rv
