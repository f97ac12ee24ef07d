/*
 * Tests CJulkaisuLuettelo. Start collects control files (.rvf and .val in any case) from a set of
 * folders and tells an observer about each one. Step then reads one file per call into a summary,
 * grouped by upper-cased name and title, and an optional cache skips files whose size and
 * nanosecond modification time are unchanged. The calls go in order: Start, Step until it returns
 * false, then Names, EntriesOfName or Titles. The static Sort, LoadProgressText and
 * CJulkaisuLuetteloCB's LoadWithProgress, with timed reports and cancelling, are tested on their
 * own.
 */
#include "core/library/julkaisu_luettelo.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "core/library/julkaisu_luettelo_cb.h"
#include "support/publication_builder.h"

namespace rv {
namespace {

// Keeps paths in the order FileFound is called: folder by folder in the order given, each folder
// in its listing order.
struct RecordingObserver : IJulkaisuLuetteloEvent {
  std::vector<std::string> found;
  void FileFound(const std::string& path) override { found.push_back(path); }
};

// Step returns false once every found file has been tried; the call itself does the reading, so
// the loop body is empty.
void ReadAll(CJulkaisuLuettelo& list) {
  while (list.Step()) {
  }
}

std::vector<std::string> Subtitles(const SummaryList& list) {
  std::vector<std::string> out;
  for (const PublicationSummary* s : list) out.push_back(s->subtitle);
  return out;
}

// With no folders Start fails, and the list stays empty, so the very first Step already returns
// false.
TEST(CJulkaisuLuettelo, StartRefusesAnEmptyFolderSet) {
  CJulkaisuLuettelo list;
  EXPECT_FALSE(list.Start({}, nullptr));
  EXPECT_EQ(list.FileCount(), 0u);
  EXPECT_FALSE(list.Step());
}

TEST(CJulkaisuLuettelo, StartTakesControlFilesOnly) {
  test::TempFolder tmp;
  const std::string dir = tmp.Folder("lehdet");
  ASSERT_TRUE(test::PackIssue(dir + "/A.rvf", {"Uutiset", "1/2024"}));
  ASSERT_TRUE(test::PackIssue(dir + "/B.VAL", {"Uutiset", "2/2024"}));
  test::WriteText(dir + "/C.txt", "teksti");
  tmp.Folder("lehdet/D");
  tmp.Folder("lehdet/E.rvf");  // a folder with a control file's name is still a folder
  const std::string other = tmp.Folder("muut");
  ASSERT_TRUE(test::PackIssue(other + "/x.Rvf", {"Muu", "3/2024"}));

  CJulkaisuLuettelo list;
  RecordingObserver observer;
  // A missing folder adds nothing and does not fail the start.
  ASSERT_TRUE(list.Start({dir, other + "/", tmp.root() + "/ei_ole"}, &observer));
  // The second folder was given with a trailing '/', yet its path has a single separator.
  const std::vector<std::string> expected = {dir + "/A.rvf", dir + "/B.VAL", other + "/x.Rvf"};
  EXPECT_EQ(observer.found, expected);
  EXPECT_EQ(list.FileCount(), 3u);
  EXPECT_EQ(list.SummaryCount(), 0u);  // nothing is read before the first step
}

// Sets the file's modification time to `ns` nanoseconds after the epoch.
void SetModified(const std::string& path, int64_t ns) {
  // Splits the nanoseconds into whole seconds and a remainder, e.g. 1700000000123456789 gives
  // 1700000000 s and 123456789 ns. Both the access and the modification time get this value.
  const timespec times[2] = {{ns / 1000000000, ns % 1000000000}, {ns / 1000000000, ns % 1000000000}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Each call makes a new list, so only the shared cache carries over between builds. It reads every
// file, then returns the subtitles under the name "LEHTI".
std::vector<std::string> BuildSubtitles(PublicationSummaryCache& cache, const std::string& folder) {
  CJulkaisuLuettelo list;
  list.SetSummaryCache(&cache);
  list.Start({folder}, nullptr);
  ReadAll(list);
  return Subtitles(list.EntriesOfName("LEHTI"));
}

TEST(CJulkaisuLuettelo, RebuildReadsOnlyFilesWhoseSizeOrTimeChanged) {
  test::TempFolder tmp;
  const std::string a = tmp.Path("a.rvf");
  const std::string b = tmp.Path("b.rvf");
  ASSERT_TRUE(test::PackIssue(a, {"Lehti", "Numero 1"}));
  ASSERT_TRUE(test::PackIssue(b, {"Lehti", "Numero 2"}));
  test::WriteText(tmp.Path("c.rvf"), "ei julkaisu");
  // The value has a nonzero nanosecond part, so a one-nanosecond change can be told apart.
  const int64_t t = 1700000000123456789;
  // All three files get the same time, so later rewrites can restore it exactly.
  for (const std::string& p : {a, b, tmp.Path("c.rvf")}) SetModified(p, t);

  PublicationSummaryCache cache;
  EXPECT_EQ(BuildSubtitles(cache, tmp.root()), (std::vector<std::string>{"Numero 1", "Numero 2"}));
  EXPECT_EQ(cache.Size(), 3u);  // the damaged file is remembered too

  // Same size, same time to the nanosecond: the summary comes from the cache.
  ASSERT_TRUE(test::PackIssue(a, {"Lehti", "Numero 9"}));
  // Size and time now equal the cached entry, so the old "Numero 1" is expected even though the
  // content changed: the cache compares only size and time.
  SetModified(a, t);
  EXPECT_EQ(BuildSubtitles(cache, tmp.root()), (std::vector<std::string>{"Numero 1", "Numero 2"}));
  // One nanosecond later: read again.
  SetModified(a, t + 1);
  // A one-nanosecond difference is enough to read the file again and show "Numero 9".
  EXPECT_EQ(BuildSubtitles(cache, tmp.root()), (std::vector<std::string>{"Numero 9", "Numero 2"}));
  // Another size at the same time: read again; a repaired file is read as soon as it changes.
  ASSERT_TRUE(test::PackIssue(b, {"Lehti", "Numero 200"}));
  // "Numero 200" makes the file larger, so it is read again even with the old time restored.
  SetModified(b, t);
  // c.rvf keeps the time of this write rather than t, so its cached failed entry no longer matches
  // and the file is read.
  ASSERT_TRUE(test::PackIssue(tmp.Path("c.rvf"), {"Lehti", "Numero 3"}));
  EXPECT_EQ(BuildSubtitles(cache, tmp.root()),
            (std::vector<std::string>{"Numero 9", "Numero 200", "Numero 3"}));
  // A file gone is not found in the folder, and its summary is not shown.
  ASSERT_EQ(std::remove(a.c_str()), 0);
  // The removed file is not listed, so its cached summary is never looked up.
  EXPECT_EQ(BuildSubtitles(cache, tmp.root()), (std::vector<std::string>{"Numero 200", "Numero 3"}));
}

TEST(CJulkaisuLuettelo, SummaryComesFromTheControlFile) {
  test::TempFolder tmp;
  test::IssueSpec issue{"Pohjalainen äänilehti", "Numero 12", "Pääuutiset", 2, 2023, 11, 30};
  issue.header = "Unicode utf-8 urvf Windows Ravika arkisto";
  ASSERT_TRUE(test::PackIssue(tmp.Path("p.rvf"), issue));
  CJulkaisuLuettelo list;
  ASSERT_TRUE(list.Start({tmp.root()}, nullptr));
  std::string added;
  // Step returns the upper-cased name of the publication it just added through the pointer.
  ASSERT_TRUE(list.Step(&added));
  EXPECT_EQ(added, "POHJALAINEN ÄÄNILEHTI");
  EXPECT_FALSE(list.Step(&added));
  // When Step has nothing more to read, it returns false and empties the out string.
  EXPECT_EQ(added, "");

  const SummaryList entries = list.EntriesOfName("POHJALAINEN ÄÄNILEHTI");
  ASSERT_EQ(entries.size(), 1u);
  const PublicationSummary& s = *entries[0];
  EXPECT_EQ(s.path, tmp.root() + "/p.rvf");
  EXPECT_EQ(s.subtitle, "Numero 12");    // kept as it is: it is the item's text
  EXPECT_EQ(s.title, "PÄÄUUTISET");      // the main menu's title, upper-cased
  EXPECT_EQ(s.category, 2);
  // DateKey packs the date as year*10000 + month*100 + day: 2023*10000 + 11*100 + 30 = 20231130.
  EXPECT_EQ(s.DateKey(), 20231130u);
  EXPECT_EQ(s.kind, 1);
  EXPECT_EQ(s.dataFileCount, 0);
  // rfind at position 0 checks that the header begins with the given text.
  EXPECT_EQ(s.header.rfind("Unicode utf-8 urvf Windows Ravika arkisto", 0), 0u);
  EXPECT_TRUE(s.isArchived);
  EXPECT_FALSE(s.isDocument);
}

TEST(CJulkaisuLuettelo, FilesThatDoNotLoadAreSkippedSilently) {
  test::TempFolder tmp;
  ASSERT_TRUE(test::PackIssue(tmp.Path("a.rvf"), {"Lehti", "hyvä"}));
  test::WriteText(tmp.Path("b.rvf"), "ei ohjaintiedosto");
  test::WriteText(tmp.Path("c.val"), "");
  CJulkaisuLuettelo list;
  ASSERT_TRUE(list.Start({tmp.root()}, nullptr));
  std::vector<std::string> added;
  std::string name;
  while (list.Step(&name)) added.push_back(name);
  // A file that fails to load still takes one Step returning true, with an empty name. So there
  // are three steps for three files, one summary and three counted files.
  EXPECT_EQ(added, (std::vector<std::string>{"LEHTI", "", ""}));
  EXPECT_EQ(list.FileCount(), 3u);
  EXPECT_EQ(list.SummaryCount(), 1u);
}

// The three spellings of "Uutiset" merge into one upper-cased name. Within it the entries keep
// step order (ma, ti, ke), and the titles "Aamu" and "aamu" share the key AAMU.
TEST(CJulkaisuLuettelo, GroupsByUpperCasedNameAndTitle) {
  test::TempFolder tmp;
  ASSERT_TRUE(test::PackIssue(tmp.Path("1.rvf"), {"Uutiset", "ma", "Aamu"}));
  ASSERT_TRUE(test::PackIssue(tmp.Path("2.rvf"), {"UUTISET", "ti", "aamu"}));
  ASSERT_TRUE(test::PackIssue(tmp.Path("3.rvf"), {"uutiset", "ke", "Ilta"}));
  ASSERT_TRUE(test::PackIssue(tmp.Path("4.rvf"), {"Aikakauslehti", "kesä", "Kesä"}));
  CJulkaisuLuettelo list;
  ASSERT_TRUE(list.Start({tmp.root()}, nullptr));
  ReadAll(list);

  std::vector<std::string> names;
  ASSERT_TRUE(list.Names(names));
  // Names come back sorted.
  EXPECT_EQ(names, (std::vector<std::string>{"AIKAKAUSLEHTI", "UUTISET"}));
  EXPECT_EQ(Subtitles(list.EntriesOfName("UUTISET")), (std::vector<std::string>{"ma", "ti", "ke"}));
  EXPECT_TRUE(list.EntriesOfName("Uutiset").empty());  // names are matched exactly

  const TitleMap& titles = list.Titles("UUTISET");
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(Subtitles(titles.at("AAMU")), (std::vector<std::string>{"ma", "ti"}));
  EXPECT_EQ(Subtitles(titles.at("ILTA")), (std::vector<std::string>{"ke"}));
  // Upper-casing covers non-ASCII letters too: "Kesä" becomes "KESÄ".
  EXPECT_EQ(list.Titles("AIKAKAUSLEHTI").begin()->first, "KESÄ");
  // An unknown name gives an empty title map rather than failing.
  EXPECT_TRUE(list.Titles("EI OLE").empty());
}

// With no summaries Names returns false and empties the vector, so the stale "vanha" is gone.
TEST(CJulkaisuLuettelo, NamesFalseWhenNothingLoaded) {
  test::TempFolder tmp;
  CJulkaisuLuettelo list;
  ASSERT_TRUE(list.Start({tmp.root()}, nullptr));
  ReadAll(list);
  std::vector<std::string> names{"vanha"};
  EXPECT_FALSE(list.Names(names));
  EXPECT_TRUE(names.empty());
}

// A second Start drops the earlier files and summaries, so only the second folder's name and its
// single file remain.
TEST(CJulkaisuLuettelo, StartAgainForgetsTheEarlierFolder) {
  test::TempFolder tmp;
  ASSERT_TRUE(test::PackIssue(tmp.Path("a/1.rvf"), {"Eka", "1"}));
  ASSERT_TRUE(test::PackIssue(tmp.Path("b/2.rvf"), {"Toka", "2"}));
  CJulkaisuLuettelo list;
  ASSERT_TRUE(list.Start({tmp.root() + "/a"}, nullptr));
  ReadAll(list);
  ASSERT_TRUE(list.Start({tmp.root() + "/b"}, nullptr));
  ReadAll(list);
  std::vector<std::string> names;
  list.Names(names);
  EXPECT_EQ(names, (std::vector<std::string>{"TOKA"}));
  EXPECT_EQ(list.FileCount(), 1u);
}

// Sorting works on summaries alone; each case lists (subtitle, category, date) in reading order.
struct SortCase {
  const char* what;
  std::vector<PublicationSummary> input;
  bool descending;
  std::vector<std::string> expected;
};

// Fills only the fields the sort reads; every other field keeps its default.
PublicationSummary Issue(const char* subtitle, uint16_t category, uint16_t year, uint8_t month,
                         uint8_t day) {
  PublicationSummary s;
  s.subtitle = subtitle;
  s.category = category;
  s.year = year;
  s.month = month;
  s.day = day;
  return s;
}

// The category most entries share picks the keys. With category 1 the subtitle, ignoring case,
// comes first and the date breaks ties; with category 2 or a tie the date comes first. E.g.
// categories 2,2,1,2 give date order: y (Jan), then w and x on Feb 1 by subtitle, then z (Mar).
TEST(CJulkaisuLuettelo, SortOrders) {
  const std::vector<SortCase> cases = {
      {"category 1 majority: subtitles equal but for case fall back to the date",
       {Issue("Viikko 5", 1, 2024, 2, 1), Issue("viikko 5", 1, 2024, 1, 1)},
       false,
       {"viikko 5", "Viikko 5"}},
      {"category 1 majority: subtitle first",
       {Issue("b", 1, 2020, 1, 1), Issue("A", 1, 2024, 1, 1), Issue("c", 2, 2019, 1, 1)},
       false,
       {"A", "b", "c"}},
      {"category 1 majority, descending: the whole order turns",
       {Issue("b", 1, 2020, 1, 1), Issue("a", 1, 2021, 1, 1), Issue("a", 1, 2024, 1, 1)},
       true,
       {"b", "a", "a"}},
      {"category 2 majority: date first",
       {Issue("z", 2, 2024, 3, 1), Issue("y", 2, 2024, 1, 1), Issue("x", 1, 2024, 2, 1),
        Issue("w", 2, 2024, 2, 1)},
       false,
       {"y", "w", "x", "z"}},
      {"category 2 majority, descending: newest first, one date keeps subtitles ascending",
       {Issue("b", 2, 2024, 5, 1), Issue("a", 2, 2024, 5, 1), Issue("c", 2, 2024, 1, 1),
        Issue("d", 1, 2024, 9, 9)},
       true,
       {"d", "a", "b", "c"}},
      {"a tie in categories orders by date",
       {Issue("a", 1, 2024, 2, 1), Issue("b", 2, 2024, 1, 1)},
       false,
       {"b", "a"}},
      {"month outweighs day, year outweighs month",
       {Issue("a", 0, 2024, 1, 31), Issue("b", 0, 2023, 12, 31), Issue("c", 0, 2024, 2, 1)},
       false,
       {"b", "a", "c"}},
      {"equal issues keep their reading order",
       {Issue("Sama", 2, 2024, 1, 1), Issue("sama", 2, 2024, 1, 1), Issue("SAMA", 2, 2024, 1, 1)},
       true,
       {"Sama", "sama", "SAMA"}},
  };
  for (const SortCase& c : cases) {
    SummaryList list;
    // The list holds pointers into c.input, which must outlive it; Sort reorders only the
    // pointers.
    for (const PublicationSummary& s : c.input) list.push_back(&s);
    CJulkaisuLuettelo::Sort(list, c.descending);
    EXPECT_EQ(Subtitles(list), c.expected) << c.what;
  }
}

// With zero or one entry Sort has nothing to compare and leaves the list as it is.
TEST(CJulkaisuLuettelo, SortOfFewerThanTwoLeavesTheListAlone) {
  SummaryList empty;
  CJulkaisuLuettelo::Sort(empty, true);
  EXPECT_TRUE(empty.empty());
  const PublicationSummary one = Issue("yksi", 1, 2024, 1, 1);
  SummaryList single{&one};
  CJulkaisuLuettelo::Sort(single, false);
  EXPECT_EQ(single.size(), 1u);
}

// The percent is read*100/files with the remainder dropped, e.g. 2*100/3 = 66.
TEST(LoadProgressText, Percentages) {
  struct Case {
    size_t read, files;
    const char* text;
  } cases[] = {
      {0, 0, "Ladattu: 0 %"},
      {0, 7, "Ladattu: 0 %"},
      {3, 0, "Ladattu: 3 %"},  // no files to divide by: the count itself
      {1, 3, "Ladattu: 33 %"},
      {2, 3, "Ladattu: 66 %"},
      {999, 1000, "Ladattu: 99 %"},
      {5, 5, "Ladattu: 100 %"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadProgressText(c.read, c.files), c.text);
}

// A progress window with a hand-moved clock: every step of the list advances it by `stepMs`.
struct FakeProgress : ILibraryProgress {
  int64_t now = 1000;
  int64_t stepMs = 0;
  int cancelAfterReports = -1;
  std::vector<std::string> texts;
  int pumps = 0;

  void ShowText(const std::string& text) override { texts.push_back(text); }
  void ProcessMessages() override { ++pumps; }
  bool IsCancelled() override {
    return cancelAfterReports >= 0 && static_cast<int>(texts.size()) >= cancelAfterReports;
  }
  int64_t NowMs() override {
    const int64_t t = now;
    now += stepMs;
    return t;
  }
};

// Ten issues named "Lehti 0" to "Lehti 9" in the subfolder l, each with its own number as
// subtitle.
class LoadWithProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 10; ++i) {
      const std::string n = std::to_string(i);
      ASSERT_TRUE(test::PackIssue(tmp.Path("l/" + n + ".rvf"), {"Lehti " + n, n}));
    }
  }
  test::TempFolder tmp;
};

TEST_F(LoadWithProgressTest, ReportsAtMostEvery101Milliseconds) {
  // The clock is read once at the start and once after each step, 50 ms apart: a report comes
  // after every third file.
  FakeProgress progress;
  progress.stepMs = 50;
  CJulkaisuLuetteloCB list;
  ASSERT_TRUE(list.LoadWithProgress({tmp.root() + "/l"}, &progress));
  EXPECT_FALSE(list.WasCancelled());
  EXPECT_TRUE(list.IsGrouped());
  EXPECT_EQ(list.SummaryCount(), 10u);
  // The clock reads 1000 at start, then 1050, 1100 and 1150 after three files. 150 ms is past the
  // limit, so a report is made and timing restarts from 1150; the same happens after files 6 and
  // 9. The tenth file adds only 50 ms, so it gives no report.
  EXPECT_EQ(progress.texts,
            (std::vector<std::string>{"Ladattu: 30 %", "Ladattu: 60 %", "Ladattu: 90 %"}));
  // Messages are processed once per report, so the count matches the three texts.
  EXPECT_EQ(progress.pumps, 3);
}

TEST_F(LoadWithProgressTest, ExactlyAtTheLimitReportsAndBelowItDoesNot) {
  FakeProgress fast;
  fast.stepMs = 10;  // 100 ms pass over the ten files: below the limit, no report at all
  CJulkaisuLuetteloCB list;
  ASSERT_TRUE(list.LoadWithProgress({tmp.root() + "/l"}, &fast));
  EXPECT_TRUE(fast.texts.empty());

  FakeProgress limit;
  // 101 ms per file meets the limit exactly, so every file reports, the first at 1/10 = 10 %. The
  // same list object is loaded a second time.
  limit.stepMs = 101;
  ASSERT_TRUE(list.LoadWithProgress({tmp.root() + "/l"}, &limit));
  EXPECT_EQ(limit.texts.size(), 10u);
  EXPECT_EQ(limit.texts.front(), "Ladattu: 10 %");
}

TEST_F(LoadWithProgressTest, CancelStopsEarlyAndLeavesTheListUngrouped) {
  FakeProgress progress;
  progress.stepMs = 200;
  // At 200 ms per file every file reports, so the cancel comes after the third file.
  progress.cancelAfterReports = 3;
  CJulkaisuLuetteloCB list;
  ASSERT_TRUE(list.LoadWithProgress({tmp.root() + "/l"}, &progress));
  EXPECT_TRUE(list.WasCancelled());
  EXPECT_EQ(list.SummaryCount(), 3u);
  EXPECT_FALSE(list.IsGrouped());
  // A cancelled load is not grouped, so title lookups come back empty even for a name that was
  // read.
  EXPECT_TRUE(list.Titles("LEHTI 0").empty());
}

// With no folders LoadWithProgress fails and keeps this text for LastError.
TEST(CJulkaisuLuetteloCB, NoFoldersFailsWithItsText) {
  CJulkaisuLuetteloCB list;
  EXPECT_FALSE(list.LoadWithProgress({}, nullptr));
  EXPECT_EQ(list.LastError(), "Julkaisupolkujen lataus ei onnistu.");
}

TEST(CJulkaisuLuetteloCB, ClearAlsoForgetsTheFiles) {
  test::TempFolder tmp;
  ASSERT_TRUE(test::PackIssue(tmp.Path("a.rvf"), {"Lehti", "1"}));
  CJulkaisuLuetteloCB list;
  ASSERT_TRUE(list.Start({tmp.root()}, nullptr));
  list.Clear();
  EXPECT_EQ(list.FileCount(), 0u);
  EXPECT_FALSE(list.Step());

  CJulkaisuLuettelo plain;
  ASSERT_TRUE(plain.Start({tmp.root()}, nullptr));
  plain.Clear();
  // Clear on the plain list keeps the found files, while the CB variant above also forgets them.
  EXPECT_EQ(plain.FileCount(), 1u);
}

}  // namespace
}  // namespace rv
