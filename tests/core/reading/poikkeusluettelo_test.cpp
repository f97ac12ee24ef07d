/*
 * Tests how a Poikkeusluettelo is loaded from a file, how IsException matches its entries, and how
 * the list changes sentence splitting. The ListFiles fixture sends the log into its temporary
 * folder for each test, so a failed load can be found in the log text. ExceptionTable calls
 * IsException directly on the end of a text. The last test loads the list file found in the
 * program folder and runs whole sentences through a splitter.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/log/log.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/reading/parse_sentence_stl.h"
#include "core/reading/poikkeusluettelo.h"
#include "support/temp_folder.h"

namespace rv {
namespace {

class ListFiles : public ::testing::Test {
 protected:
  // SetUp sends logging into this fixture's folder, and TearDown sets an empty path so later tests
  // stop writing there.
  void SetUp() override { SetLogFilePath(folder_.File("ravika.log")); }
  void TearDown() override { SetLogFilePath(std::string()); }
  std::string Write(const std::string& name, const std::string& bytes) { return folder_.Write(name, bytes); }
  // Reads the whole log back so a test can search it for a substring.
  std::string Log() {
    std::string text;
    ReadWholeFile(folder_.File("ravika.log"), text);
    return text;
  }
  test::TempFolder folder_;
};

TEST_F(ListFiles, ReadsLinesInOrderDroppingCarriageReturnsAndEmptyLines) {
  Poikkeusluettelo list;
  // "kesäk" in Windows-1252, then UTF-8 "heinäk"; the empty lines would otherwise silence
  // every full stop.
  ASSERT_TRUE(list.LoadList(Write("l.cfg", "esim\r\n\r\nkes\xE4k\n\nhein\xC3\xA4k\nklo")));
  // The CR of the CRLF line is dropped, both encodings come out as the same letters, and the
  // entries keep their order in the file.
  EXPECT_EQ(list.Entries(), (std::vector<std::u16string>{u"esim", u"kesäk", u"heinäk", u"klo"}));
}

TEST_F(ListFiles, MissingFileIsLoggedAndLeavesTheListEmpty) {
  Poikkeusluettelo list;
  const std::string path = folder_.File("puuttuu.cfg");
  // A missing file makes LoadList return false, leaves the list empty and logs a line ending in
  // the path. With no exceptions, "esim." followed by a capital does end a sentence.
  EXPECT_FALSE(list.LoadList(path));
  EXPECT_TRUE(list.Entries().empty());
  EXPECT_NE(Log().find("Poikkeusluettelo ei löydy:" + path), std::string::npos);
  CParseSentenceStl splitter(CParseSentenceStl::kAscending, &list);
  EXPECT_TRUE(splitter.Parse(u"Ostin esim. Omenoita"));
}

struct ExceptionCase {
  const char16_t* text;
  bool exception;
};

class ExceptionTable : public ::testing::TestWithParam<ExceptionCase> {};

TEST_P(ExceptionTable, MatchesWholeWordsAtTheEnd) {
  Poikkeusluettelo list;
  for (const char16_t* e : {u"esim", u"n", u"klo", u"Prof"}) list.Add(e);
  // An entry matches only as a whole word at the very end, and the case must match. Trailing
  // spaces and tabs are passed over, and "(" before the word still counts as a word break. "Aalo"
  // does not match "klo", "Esim" does not match "esim", and empty text never matches.
  EXPECT_EQ(list.IsException(GetParam().text), GetParam().exception) << "case";
}

INSTANTIATE_TEST_SUITE_P(Cases, ExceptionTable,
                         ::testing::Values(ExceptionCase{u"Ostin esim", true},
                                           ExceptionCase{u"esim", true},
                                           ExceptionCase{u"Ostin (esim  \t", true},
                                           ExceptionCase{u"Ostin Esim", false},
                                           ExceptionCase{u"Hän meni kotiin", false},
                                           ExceptionCase{u"Sivu 5 n", true},
                                           ExceptionCase{u"Kello oli klo", true},
                                           ExceptionCase{u"Aalo", false},
                                           ExceptionCase{u"Prof", true},
                                           ExceptionCase{u"", false}));

// The shipped list keeps the abbreviations a newspaper prints from ending sentences, and
// ordinary words ending in those letters still do.
TEST(ShippedList, AbbreviationsDoNotEndSentences) {
  Poikkeusluettelo list;
  // The list file must sit in the program folder of the test run, or the ASSERT ends the test
  // here.
  ASSERT_TRUE(list.LoadList(ProgramFolder() + kExceptionListFileName));
  CParseSentenceStl splitter(CParseSentenceStl::kAscending, &list);
  for (const char16_t* text :
       {u"Tule esim. Maanantaina", u"Ks. Sivu 4", u"Kokous alkaa klo. 18 tänään",
        u"Presidentti Urho K. Kekkonen puhui", u"Haastattelussa prof. Virtanen kertoi",
        u"Mukana mm. Helsinki", u"Asiasta kertoo toim. Laine"}) {
    // The test expects every full stop in these texts to be covered by the shipped list, so Parse
    // must find no boundary and return false.
    EXPECT_FALSE(splitter.Parse(text)) << Utf16ToUtf8(text);
  }
  // Ordinary sentences must still split, so the list must not catch ordinary words.
  EXPECT_TRUE(splitter.Parse(u"Hän meni kotiin. Sitten söi"));
  EXPECT_TRUE(splitter.Parse(u"Hinta nousi. Se oli kallis"));
}

}  // namespace
}  // namespace rv
