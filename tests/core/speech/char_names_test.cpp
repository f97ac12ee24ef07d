// The character-name file: its line format and codes, sorting and duplicates, the lookups,
// reloading when the file changes, and the names file the program ships.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/speech/char_names.h"

namespace rv {
namespace {

// Truncates earlier content, so a test that rewrites a file sees only the new text.
std::string WriteFile(const std::string& name, const std::string& content) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
  return path;
}

// Collects every message the character-name code reports, so tests can count them.
class RecordingSink : public ICharNameErrorSink {
 public:
  void ShowCharNameErrors(const std::string& message) override { messages.push_back(message); }
  std::vector<std::string> messages;
};

TEST(ParseCharNames, LineFormat) {
  struct Case {
    const char* line;
    bool valid;
    std::u16string haettava, replacement, tavaus;
  };
  // A line holds three whitespace-separated fields, haettava, replacement and tavaus; the last
  // takes the rest of the line up to a ';;' comment, without trailing blanks. Hex #x or decimal #
  // codes ending in ';' stand for characters inside a field. A '#' that starts no code stays
  // itself, codes above 0xFFFF are refused, and a line whose haettava comes out empty is bad.
  const std::vector<Case> cases = {
      {"#x20AC; euro euromerkki", true, u"€", u"euro", u"euromerkki"},
      {"#8364;\teuro\t\teuro merkki  ", true, u"€", u"euro", u"euro merkki"},
      {"  a\tb  c ;; kommentti", true, u"a", u"b", u"c"},
      {"x# #35; risuaita #", true, u"x#", u"#", u"risuaita #"},  // '#' ends a field: itself
      {"#32; #x9;#10; väli", true, u" ", u"\t\n", u"väli"},
      {"#xfeff; x y", true, u"\xFEFF", u"x", u"y"},
      {"abc", false, u"", u"", u""},               // no separator at all
      {"a b", false, u"", u"", u""},               // no separator after the replacement
      {"#xZZ; a b", false, u"", u"", u""},
      {"#12 a b", false, u"", u"", u""},            // no semicolon
      {"#; a b", false, u"", u"", u""},
      {"#70000; a b", false, u"", u"", u""},        // above 0xFFFF
      {"#x10000; a b", false, u"", u"", u""},
      {"a #y; b", false, u"", u"", u""},
      {"#0; a b", false, u"", u"", u""},            // the search string comes out empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const CharNameParseResult r = ParseCharNames(c.line);
    if (!c.valid) {
      EXPECT_TRUE(r.entries.empty());
      ASSERT_EQ(r.badLines.size(), 1u);
      // Every bad line gets the same message whatever its fault, with its line number and the line
      // itself followed by a newline.
      EXPECT_EQ(r.badLines[0], std::string("Unicode-merkistotiedostossa huono rivi 1 ohitettu (haettava tyhja): ") +
                                   c.line + "\n");
      continue;
    }
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_TRUE(r.badLines.empty());
    EXPECT_EQ(r.entries[0].haettava, c.haettava);
    EXPECT_EQ(r.entries[0].replacement, c.replacement);
    EXPECT_EQ(r.entries[0].tavaus, c.tavaus);
  }
}

TEST(ParseCharNames, LineNumbersSkipEmptyLinesAndTheByteOrderMark) {
  const CharNameParseResult r =
      ParseCharNames("\xEF\xBB\xBF" "a a aa\r\n\r\n\n\r;; kommentti\rabc\n\n  \nb b bee\ndef");
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0].haettava, u"a");
  ASSERT_EQ(r.badLines.size(), 2u);
  EXPECT_NE(r.badLines[0].find("huono rivi 3 "), std::string::npos) << r.badLines[0];
  EXPECT_NE(r.badLines[1].find("huono rivi 6 "), std::string::npos) << r.badLines[1];
}

// Substitution puts in the replacement field, CharName the tavaus field. The longest entry
// matching at a place wins: ':-)' becomes hymiö, ':-(' uses the ':-' entry and keeps '(', and '::'
// is two single matches.
TEST(CharNameTable, LongestMatchWinsInSubstitution) {
  CharNameTable table;
  table.SetEntries(ParseCharNames(": kaksoispiste kaksoispiste\n"
                                  ":-) hymiö hymiö\n"
                                  ":- X X\n"
                                  "#x20AC; euro euromerkki\n")
                       .entries,
                   nullptr);
  struct Case {
    std::u16string in, out;
  };
  for (const Case& c : std::vector<Case>{{u":-)", u"hymiö"},
                                         {u"a:-)b", u"ahymiöb"},
                                         {u":-(", u"X("},
                                         {u"::", u"kaksoispistekaksoispiste"},
                                         {u"5 €", u"5 euro"},
                                         {u"", u""},
                                         {u"ei mitään", u"ei mitään"}}) {
    std::u16string text = c.in;
    table.SubstituteNames(text);
    EXPECT_EQ(text, c.out) << Utf16ToUtf8(c.in);
  }
  // A character on its own is named by its own entry, not by a longer one that starts with it.
  EXPECT_EQ(table.CharName(u':'), u"kaksoispiste");
  EXPECT_EQ(table.CharName(u'€'), u"euromerkki");
  // A character with no entry is named by its decimal code, so 'ä' gives 228.
  EXPECT_EQ(table.CharName(u'ä'), u"Unicode merkki 228");
}

TEST(CharNameTable, DuplicatesAreKeptAndReportedOnce) {
  CharNameTable table;
  std::vector<std::string> duplicates;
  // The same haettava twice: both entries stay, and one message gives both tavaus values and the
  // decimal codes 97 98 of 'a' and 'b'.
  table.SetEntries(ParseCharNames("ab x eka\nb b bee\nab y toka\na a aa\n").entries, &duplicates);
  ASSERT_EQ(duplicates.size(), 1u);
  EXPECT_EQ(duplicates[0], "Haettava ab esiintyy tuplana (tavaus1=eka, tavaus2=toka), merkkeinä 97 98");
  EXPECT_EQ(table.Entries().size(), 4u);
  // Sorted by first character, the longer first; the first of the duplicates is used.
  std::vector<std::u16string> order;
  for (const CharNameEntry& e : table.Entries()) order.push_back(e.haettava);
  EXPECT_EQ(order, (std::vector<std::u16string>{u"ab", u"ab", u"a", u"b"}));
  std::u16string text = u"abab";
  table.SubstituteNames(text);
  // The first of the two ab entries wins, so each ab becomes x.
  EXPECT_EQ(text, u"xx");
}

TEST(CharNames, SpellWordAppendsNamesAndLineFeeds) {
  SetNameTableFile(WriteFile("spell_names.txt", "a a aa\nb b bee\n"));
  std::u16string spelled = u"alku\n";
  // SpellWord appends one name and a line feed per character to the text already there and returns
  // the new total length; '!' has no entry and gets the code fallback 33.
  const std::size_t length = SpellWord(spelled, u"ab!");
  EXPECT_EQ(length, spelled.size());
  EXPECT_EQ(spelled, u"alku\naa\nbee\nUnicode merkki 33\n");
  // Clearing the file name keeps this table away from later tests, which share the same lookup
  // functions.
  SetNameTableFile("");
}

// One load reports all its problems in a single message to the sink, bad lines first and then
// duplicates; a second lookup on the same load shows nothing more.
TEST(CharNames, ErrorsAreShownOncePerLoad) {
  RecordingSink sink;
  SetCharNameErrorSink(&sink);
  const std::string path = WriteFile("bad_names.txt", "a a aa\nabc\na b toinen\n");
  SetNameTableFile(path);
  EXPECT_EQ(CharName(u'a'), u"aa");
  EXPECT_EQ(CharName(u'a'), u"aa");
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0], "Merkistötiedostossa " + path +
                                  " on virheitä:\n\n"
                                  "Unicode-merkistotiedostossa huono rivi 2 ohitettu (haettava tyhja): abc\n"
                                  "Haettava a esiintyy tuplana (tavaus1=aa, tavaus2=toinen), merkkeinä 97");
  SetCharNameErrorSink(nullptr);
  SetNameTableFile("");
}

// A missing file leaves text unchanged and gives the code fallback, and it is not remembered as
// missing: once the file exists, the next lookup loads it.
TEST(CharNames, MissingFileFallsBackAndIsTriedAgain) {
  const std::string path = ::testing::TempDir() + "no_such_names.txt";
  std::remove(path.c_str());
  SetNameTableFile(path);
  std::u16string text = u"5 €";
  SubstituteNames(text);
  EXPECT_EQ(text, u"5 €");
  EXPECT_EQ(CharName(u'€'), u"Unicode merkki 8364");
  WriteFile("no_such_names.txt", "#x20AC; euro euromerkki\n");
  EXPECT_EQ(CharName(u'€'), u"euromerkki");
  std::remove(path.c_str());
  SetNameTableFile("");
}

TEST(CharNames, ChangedFileIsReadAgainAfterASecond) {
  const std::string path = WriteFile("changing_names.txt", "a a vanha\n");
  SetNameTableFile(path);
  EXPECT_EQ(CharName(u'a'), u"vanha");
  WriteFile("changing_names.txt", "a a uusi\n");
  // Make the change visible even on a file system with coarse times.
  struct timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) + 5, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_EQ(CharName(u'a'), u"vanha") << "the file is looked at no more than once a second";
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(CharName(u'a'), u"uusi");
  SetNameTableFile("");
}

// Loads the NamesUtf8.txt the program ships, with the error sink attached, so any bad or duplicate
// line fails the test.
TEST(ShippedNamesFile, LoadsCleanlyAndNamesWhatNewspapersPrint) {
  RecordingSink sink;
  SetCharNameErrorSink(&sink);
  CharNameTable table;
  ASSERT_TRUE(table.Load(ProgramFolder() + "NamesUtf8.txt"));
  SetCharNameErrorSink(nullptr);
  EXPECT_TRUE(sink.messages.empty()) << sink.messages[0];
  std::u16string all;
  for (char16_t c = 0x21; c < 0x7F; ++c) all += c;
  all += u"åäöÅÄÖéüß€£§©°±×½²–—…“”«»αβπΩ≤≥";
  // Each printable ASCII character from 0x21 to 0x7E, and each listed character, must have a name
  // of its own instead of the Unicode merkki fallback.
  for (char16_t c : all) {
    EXPECT_NE(table.CharName(c).rfind(u"Unicode merkki", 0), 0u) << "no name for U+" << std::hex << int(c);
  }
  struct Case {
    std::u16string in, out;
  };
  // The shipped replacements have spaces around them, which doubles the space next to a
  // substituted sign; a colon inside a time is not replaced.
  for (const Case& c : std::vector<Case>{{u"Hinta 5 €.", u"Hinta 5  euroa ."},
                                         {u"Hei :-)", u"Hei  hymiö "},
                                         {u"Kello on 12:30.", u"Kello on 12:30."},
                                         {u"a & b", u"a  ja  b"}}) {
    std::u16string text = c.in;
    table.SubstituteNames(text);
    EXPECT_EQ(text, c.out) << Utf16ToUtf8(c.in);
  }
  EXPECT_EQ(table.CharName(u'a'), u"aa");
  EXPECT_EQ(table.CharName(u'Ä'), u"iso ää");
  EXPECT_EQ(table.CharName(u'€'), u"euromerkki");
}

}  // namespace
}  // namespace rv
