/*
 * Checks the texts the shell builds: recent-file and favourite menu items with their accelerators,
 * ids and limits, spoken message-box hints, about and window-count texts, and file filter strings.
 * It also covers publication file names, the clock announcer, UTF-8 detection, speech scale steps
 * and the announcement rate limit.
 */
#include "core/shell/shell_texts.h"

#include <gtest/gtest.h>

#include "core/shell/menu_texts.h"
#include "core/shell/speech_scale.h"

namespace rv {
namespace {

// Ids run on from 57616, so the eleventh is 57626. The first nine items get &1 to &9, the tenth
// &0, and later ones no accelerator; an entry with no title shows the file name from its path.
TEST(RecentMenu, ElevenEntriesWithCountTwentyCutToSixteen) {
  std::vector<RecentEntryView> entries;
  for (int i = 0; i < 11; ++i) entries.push_back({"Lehti " + std::to_string(i + 1), "/p/" + std::to_string(i + 1) + ".rvf"});
  entries[2].title.clear();
  const auto items = RecentFileMenuItems(entries, 20);
  ASSERT_EQ(items.size(), 11u);
  EXPECT_EQ(items[0].id, 57616);
  EXPECT_EQ(items[0].text, "&1. Lehti 1 (/p/1.rvf)");
  EXPECT_EQ(items[2].text, "&3. 3.rvf (/p/3.rvf)");
  EXPECT_EQ(items[9].text, "&0. Lehti 10 (/p/10.rvf)");
  EXPECT_EQ(items[10].text, "Lehti 11 (/p/11.rvf)");
  EXPECT_EQ(items[10].id, 57626);
  // Twenty entries with a count of 20 still give only 16 items, while a count of 3 gives 3.
  entries.resize(20, entries[0]);
  EXPECT_EQ(RecentFileMenuItems(entries, 20).size(), 16u);
  EXPECT_EQ(RecentFileMenuItems(entries, 3).size(), 3u);
}

// With nothing to show, whether the list is empty or the count is 0, one placeholder item takes
// the first id.
TEST(RecentMenu, PlaceholderWhenNothingShown) {
  const auto items = RecentFileMenuItems({}, 10);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].id, 57616);
  EXPECT_EQ(items[0].text, "(Viimeksi käytetyt)");
  EXPECT_EQ(RecentFileMenuItems({{"a", "/a"}}, 0)[0].text, "(Viimeksi käytetyt)");
}

// Titles are cut to 100 characters, not bytes: 99 'a' and two 'ä' make 101 characters, so one 'ä'
// is kept even though it is two bytes in UTF-8.
TEST(RecentMenu, LongTitlesAreCutByCharacters) {
  const std::string title(150, 'x');
  const std::string umlauts = std::string(99, 'a') + "ää";
  const auto items = RecentFileMenuItems({{title, "/a"}, {umlauts, "/b"}}, 10);
  EXPECT_EQ(items[0].text, "&1. " + std::string(100, 'x') + " (/a)");
  EXPECT_EQ(items[1].text, "&2. " + std::string(99, 'a') + "ä (/b)");
}

// Accelerators run &0 to &9 here, the eleventh and twelfth items have none, and 70 names give at
// most 60 items.
TEST(FavouritesMenu, TwelveBookmarks) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("k" + std::to_string(i));
  const auto items = FavouriteMenuItems(names);
  ASSERT_EQ(items.size(), 12u);
  EXPECT_EQ(items[0].text, "&0 k0");
  EXPECT_EQ(items[9].text, "&9 k9");
  EXPECT_EQ(items[10].text, "k10");
  EXPECT_EQ(items[11].id, 1136);
  EXPECT_EQ(FavouriteMenuItems(std::vector<std::string>(70, "x")).size(), 60u);
}

// Each button kind appends its own fixed spoken hint and ignores the last argument; only Ok
// appends the text it is given.
TEST(SpokenBox, HintPerButtonKind) {
  EXPECT_EQ(SpokenBoxText("Poistetaanko?", BoxButtons::YesNoCancel, "X"), "Poistetaanko? Valitse kyllä, ei tai peru.");
  EXPECT_EQ(SpokenBoxText("A", BoxButtons::YesNo, "X"), "A Valitse kyllä tai ei.");
  EXPECT_EQ(SpokenBoxText("A", BoxButtons::OkCancel, "X"), "A Enter hyväksyy, esc peruu.");
  EXPECT_EQ(SpokenBoxText("A", BoxButtons::Ok, " Paina enter."), "A Paina enter.");
}

TEST(ShellTexts, AboutCountsAndFilters) {
  // Day and month come unpadded, and each count line ends with CRLF.
  EXPECT_EQ(AboutVersionText(5, 3, 2026), "2.00, käännetty 5.3.2026");
  EXPECT_EQ(OpenWindowCountsText(1, 2, 0),
            "Avoimia julkaisuja: 1\r\nAvoimia artikkeleja: 2\r\nAvoimia asiakirjoja: 0\r\n");
  // Filters are joined with '|' and the list ends in '||'; parsing splits it back into description
  // and pattern pairs.
  const std::string joined = JoinFilterStrings({"Julkaisut|*.rvf;*.val", "Tekstit|*.txt"});
  EXPECT_EQ(joined, "Julkaisut|*.rvf;*.val|Tekstit|*.txt||");
  const auto filters = ParseFilterList(joined);
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[1].description, "Tekstit");
  EXPECT_EQ(filters[1].patterns, "*.txt");
}

TEST(ShellTexts, PublicationExtensions) {
  // The extension is compared without regard to case and must end the file name, not a folder
  // name; rvfold counts as well.
  for (const char* yes : {"/a/b.rvf", "/a/B.RVF", "x.VAL", "x.rvfold"}) EXPECT_TRUE(IsPublicationFileName(yes)) << yes;
  for (const char* no : {"/a/b.txt", "/a.rvf/b", "rvf", "/a/b.rtf"}) EXPECT_FALSE(IsPublicationFileName(no)) << no;
}

// tm_year 126 and tm_mon 1 make February 2026. A second call 999 ms after the first speaks the
// date, with the month padded to two digits and the day not; after 1001 ms, and then exactly 1000
// ms, the time is spoken again.
TEST(ShellTexts, ClockSecondPressSpeaksDate) {
  std::tm tm{};
  tm.tm_hour = 9;
  tm.tm_min = 5;
  tm.tm_mday = 3;
  tm.tm_mon = 1;
  tm.tm_year = 126;
  ClockAnnouncer clock;
  EXPECT_EQ(clock.Next(tm, 10000), "09:05");
  EXPECT_EQ(clock.Next(tm, 10999), "3.02.2026");
  EXPECT_EQ(clock.Next(tm, 12000), "09:05");
  EXPECT_EQ(clock.Next(tm, 13000), "09:05");
}

TEST(ShellTexts, Utf8Detection) {
  // Valid multibyte sequences or a leading byte order mark mean UTF-8. Plain ASCII does not, and
  // one broken or cut sequence before a zero byte rejects the whole text.
  struct {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"plain ascii", false},
      {"\xEF\xBB\xBFplain", true},
      {"s\xC3\xA4\xC3\xA4", true},
      {"s\xE4\xE4", false},                 // Windows-1252 umlauts
      {"ok \xC3\xA4 then \xC3", false},     // lead byte cut at the end
      {std::string("a\0\xE4", 3), false},   // scanning stops at the zero byte
      {std::string("\xC3\xA4\0\xE4", 4), true},
      {"\xE2\x82\xAC euro", true},
      {"\xE2\x82 cut", false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(SpeechScale, StepsStayInRange) {
  // A line moves by 1 and a page by a tenth of the range: (30 - 10) / 10 = 2 and (300 - 100) / 10
  // = 20. Results are clamped to the maximum, and Top goes to the minimum.
  EXPECT_EQ(ScrollValue(20, 10, 30, ScrollAction::LineDown), 21);
  EXPECT_EQ(ScrollValue(20, 10, 30, ScrollAction::PageDown), 22);
  EXPECT_EQ(ScrollValue(29, 10, 30, ScrollAction::PageDown), 30);
  EXPECT_EQ(ScrollValue(10, 10, 30, ScrollAction::Top), 10);
  EXPECT_EQ(ScrollValue(220, 100, 300, ScrollAction::PageUp), 200);
  EXPECT_EQ(ScrollValue(5, 1, 5, ScrollAction::PageUp), 4);  // a tenth of 4 is below 1
}

// A call is allowed only more than 100 ms after the last allowed one: 1100 is refused and 1101,
// measured from 1000, passes, so refused calls do not move the reference time.
TEST(SpeechScale, AnnouncementsAtMostEveryHundredMs) {
  AnnounceLimiter limit;
  EXPECT_TRUE(limit.ShouldAnnounce(1000));
  EXPECT_FALSE(limit.ShouldAnnounce(1050));
  EXPECT_FALSE(limit.ShouldAnnounce(1100));
  EXPECT_TRUE(limit.ShouldAnnounce(1101));
}

}  // namespace
}  // namespace rv
