/*
 * Tests CRecentFileList, the list of recently opened publications and its file. The cases cover
 * the byte layout, 8-bit texts from earlier files, damaged files, the 100-entry limit, and
 * restoring the reading place of a publication reopened unchanged. The helpers lay the file out by
 * hand: a URMR magic, a flags word and a count, then per entry eight little-endian 32-bit words
 * and two texts, each preceded by a 16-bit length. RecentTest gives publications a fixed
 * modification time so that size and time comparisons are repeatable.
 */
#include "core/bookmarks/recent_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include "core/bookmarks/bookmark_test_util.h"

namespace rv {
namespace {

using test::ReadBytes;
using test::WriteBytes;

std::string Le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}
std::string Text16(const std::string& bytes) {
  // The 16-bit length is the byte count, low byte first.
  return std::string(1, static_cast<char>(bytes.size() & 0xFF)) +
         static_cast<char>(bytes.size() >> 8) + bytes;
}
// One entry laid out by hand: eight 32-bit words, then path and title with 16-bit counts.
std::string Entry(std::uint64_t time, std::uint32_t size, std::int32_t item, std::int32_t pos,
                  const std::string& path, const std::string& title) {
  // The time is split into low and high halves at the third and fourth words. Size, item and
  // position follow, and the first, second and last words are zero.
  return Le32(0) + Le32(0) + Le32(static_cast<std::uint32_t>(time)) +
         Le32(static_cast<std::uint32_t>(time >> 32)) + Le32(size) +
         Le32(static_cast<std::uint32_t>(item)) + Le32(static_cast<std::uint32_t>(pos)) + Le32(0) +
         Text16(path) + Text16(title);
}
std::string Header(std::uint32_t count, std::uint32_t flags = 0) {
  return std::string("URMR") + Le32(flags) + Le32(count);
}

class RecentTest : public ::testing::Test {
 protected:
  // A control file with a fixed modification time.
  std::string Publication(const std::string& name, const std::string& bytes = "lehti") {
    const std::string path = dir_ / name;
    WriteBytes(path, bytes);
    SetTime(path, 1700000000);
    return path;
  }
  static void SetTime(const std::string& path, time_t seconds) {
    // The first entry sets the access time and the second the modification time, which is given an
    // extra 500 ns.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 500}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
  test::TempFolder dir_;
  std::string file_ = dir_ / "RavikaMRU.dat";
};

TEST_F(RecentTest, FileLayoutRoundTrips) {
  const std::uint64_t time = 0x01D9A1B2C3D4E5F6ULL;
  const std::string bytes = Header(2) + Entry(time, 1234, 5, 0, "/lehdet/hs.rvf", "Helsingin Sanomat") +
                            Entry(0, 0, 0, 77, "/lehdet/ä.rvf", "");
  WriteBytes(file_, bytes);
  CRecentFileList list;
  ASSERT_TRUE(list.Load(file_));
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0).lastWriteTime, time);
  EXPECT_EQ(list.At(0).size, 1234u);
  EXPECT_EQ(list.At(0).placeItem, 5);
  EXPECT_EQ(list.At(0).title, "Helsingin Sanomat");
  EXPECT_EQ(list.At(1).path, "/lehdet/ä.rvf");
  EXPECT_EQ(list.At(1).placePosition, 77);
  ASSERT_TRUE(list.Save());
  // Save reproduces the loaded bytes exactly, including the zero words and the empty title.
  EXPECT_EQ(ReadBytes(file_), bytes);
}

TEST_F(RecentTest, EightBitTextsOfEarlierFilesAreRead) {
  // The path and title bytes are not valid UTF-8 and are read back as UTF-8 text, so "\xE4"
  // becomes "ä".
  WriteBytes(file_, Header(1) + Entry(0, 0, 0, 0, "/lehdet/p\xE4iv\xE4.rvf", "P\xE4iv\xE4"));
  CRecentFileList list;
  ASSERT_TRUE(list.Load(file_));
  EXPECT_EQ(list.At(0).path, "/lehdet/päivä.rvf");
  EXPECT_EQ(list.At(0).title, "Päivä");
}

TEST_F(RecentTest, DamagedFiles) {
  const std::string a = Entry(1, 1, 1, 1, "/a.rvf", "A");
  const std::string b = Entry(2, 2, 2, 2, "/b.rvf", "B");
  struct Case {
    std::string bytes;
    bool accepted;
    std::size_t entries;
  };
  // A wrong magic or non-zero flags reject the file with no entries. A count larger than the
  // entries present, including 0xFFFFFFFF, keeps every whole entry read. An entry cut short is
  // dropped. IsLoaded turns true even for rejected files.
  const Case cases[] = {
      {Header(2) + a + b, true, 2},
      {Header(2, 1) + a + b, false, 0},                // non-zero flags
      {std::string("URMX") + Le32(0) + Le32(2) + a + b, false, 0},
      {Header(3) + a + b, true, 2},                    // count larger than the entries
      {Header(2) + a + b.substr(0, b.size() - 1), true, 1},  // title cut short
      {Header(2) + a + b.substr(0, 20), true, 1},
      {Header(0xFFFFFFFF) + a, true, 1},
      {"URMR", false, 0},
  };
  for (const Case& c : cases) {
    WriteBytes(file_, c.bytes);
    CRecentFileList list;
    EXPECT_EQ(list.Load(file_), c.accepted);
    EXPECT_EQ(list.Count(), c.entries);
    EXPECT_TRUE(list.IsLoaded());
  }
}

TEST_F(RecentTest, SaveOnlyAfterLoading) {
  CRecentFileList list;
  list.FindOrInsert("/a.rvf");
  EXPECT_FALSE(list.Save());
  // A missing file makes Load return false but marks the list loaded. The list is still empty,
  // since the entry added before Load does not survive it.
  EXPECT_FALSE(list.Load(file_));  // missing file: an empty list, but saving may now go ahead
  list.FindOrInsert("/a.rvf");
  ASSERT_TRUE(list.Save());
  // A fresh entry saves with all eight words zero and an empty title.
  EXPECT_EQ(ReadBytes(file_), Header(1) + Entry(0, 0, 0, 0, "/a.rvf", ""));
}

TEST_F(RecentTest, PathsCompareExactlyAndTheOldestDropsOff) {
  CRecentFileList list;
  bool isNew = false;
  list.FindOrInsert("/lehdet/HS.rvf", &isNew);
  EXPECT_TRUE(isNew);
  list.FindOrInsert("/lehdet/hs.rvf", &isNew);
  EXPECT_TRUE(isNew);
  // New entries go to the front, so "/lehdet/HS.rvf" is at index 1 once "/lehdet/hs.rvf" is
  // inserted after it. The exact comparison keeps the two separate.
  EXPECT_EQ(list.FindOrInsert("/lehdet/HS.rvf", &isNew), 1u);
  EXPECT_FALSE(isNew);
  EXPECT_TRUE(list.Contains("/lehdet/HS.rvf"));
  EXPECT_FALSE(list.Contains("/LEHDET/hs.rvf"));

  // With 99 more paths, 101 have been inserted. The list keeps 100, drops the oldest, and has the
  // newest at index 0.
  for (int i = 0; i < 99; ++i) list.FindOrInsert("/p" + std::to_string(i) + ".rvf");
  EXPECT_EQ(list.Count(), 100u);
  EXPECT_FALSE(list.Contains("/lehdet/HS.rvf"));  // the 101st pushed the oldest out
  EXPECT_EQ(list.At(0).path, "/p98.rvf");
}

TEST_F(RecentTest, AnUnchangedPublicationIsRestored) {
  const std::string pub = Publication("hs.rvf");
  CRecentFileList list;
  list.PublicationOpened(pub, "HS");
  EXPECT_FALSE(list.IsRestorePending());  // first opening: nothing to restore
  EXPECT_FALSE(list.RestoreQuery(pub));
  // Each update overwrites the stored place, so the later (6, 120) is what a reopen restores.
  list.UpdatePlace(pub, 4, 0);
  list.UpdatePlace(pub, 6, 120);

  // The size and modification time are unchanged since the first opening, so a restore becomes
  // pending.
  list.PublicationOpened(pub, "HS");
  ASSERT_TRUE(list.IsRestorePending());
  const auto entry = list.RestoreQuery(pub);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->placeItem, 6);
  EXPECT_EQ(entry->placePosition, 120);
  // The first update after opening is the restore itself and stores nothing.
  list.UpdatePlace(pub, 1, 0);
  EXPECT_FALSE(list.IsRestorePending());
  EXPECT_EQ(list.At(0).placeItem, 6);
  // A zero item keeps the item; the position is taken as given.
  list.UpdatePlace(pub, 0, 0);
  EXPECT_EQ(list.At(0).placeItem, 6);
  EXPECT_EQ(list.At(0).placePosition, 0);
}

TEST_F(RecentTest, AChangedOrDisabledPublicationIsNotRestored) {
  struct Case {
    const char* what;
    bool changeSize, changeTime, disable;
  };
  const Case cases[] = {
      {"size", true, false, false},
      {"time", false, true, false},
      {"disabled", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pub = Publication("lehti.rvf");
    CRecentFileList list;
    list.PublicationOpened(pub, "");
    list.UpdatePlace(pub, 3, 9);
    // The content changes but the time is reset, so only the size differs. In the time case only
    // the modification time moves, by 100 seconds.
    if (c.changeSize) {
      WriteBytes(pub, "toinen numero");
      SetTime(pub, 1700000000);
    }
    if (c.changeTime) SetTime(pub, 1700000100);
    list.SetRestoreDisabled(c.disable);
    list.PublicationOpened(pub, "");
    EXPECT_FALSE(list.IsRestorePending());
    EXPECT_FALSE(list.RestoreQuery(pub));
  }
}

TEST_F(RecentTest, OpeningMovesTheEntryToTheFront) {
  const std::string a = Publication("a.rvf");
  const std::string b = Publication("b.rvf");
  CRecentFileList list;
  list.PublicationOpened(a, "A");
  list.PublicationOpened(b, "B");
  list.PublicationOpened(a, "A2");
  ASSERT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.At(0).path, a);
  EXPECT_EQ(list.At(0).title, "A2");
  // The size 5 is the length of the default content "lehti", taken when the publication is
  // reopened.
  EXPECT_EQ(list.At(0).size, 5u);
}

TEST_F(RecentTest, SuspendedUpdatesAreIgnored) {
  CRecentFileList list;
  list.SetUpdatesSuspended(true);
  list.UpdatePlace("/a.rvf", 2, 2);
  // While updates are suspended, UpdatePlace does not even add an entry for the path.
  EXPECT_EQ(list.Count(), 0u);
}

TEST_F(RecentTest, AnEntryThatFailsToOpenLeavesTheList) {
  CRecentFileList list;
  list.FindOrInsert("/b.rvf");
  list.FindOrInsert("/a.rvf");
  std::string opened;
  // Index 1 is "/b.rvf" because the newest entry, "/a.rvf", sits at index 0.
  EXPECT_TRUE(list.OpenRecent(1, [&](const std::string& p) { opened = p; return true; }));
  EXPECT_EQ(opened, "/b.rvf");
  // When the opener fails, OpenRecent returns false and removes that entry. An index out of range
  // returns false and removes nothing.
  EXPECT_FALSE(list.OpenRecent(0, [](const std::string&) { return false; }));
  EXPECT_FALSE(list.Contains("/a.rvf"));
  EXPECT_FALSE(list.OpenRecent(5, [](const std::string&) { return true; }));
  EXPECT_EQ(list.Count(), 1u);
}

TEST_F(RecentTest, OverlongTextsAreCutAtACharacterBoundary) {
  CRecentFileList list;
  list.Load(file_);
  // The text is 1 + 65533 ASCII bytes plus the two-byte "ä", 65536 bytes in all. That is one byte
  // over the 16-bit length limit of 65535. Cutting at 65535 would split "ä", so the whole
  // character goes and 65534 bytes remain.
  const std::string path = "/" + std::string(65533, 'a') + "ä";  // 65536 bytes
  list.PublicationOpened(path, "");
  ASSERT_TRUE(list.Save());
  CRecentFileList back;
  ASSERT_TRUE(back.Load(file_));
  EXPECT_EQ(back.At(0).path, path.substr(0, 65534));
}

}  // namespace
}  // namespace rv
