/*
 * Exercises CFetchList, a list of names that each carry a checked flag, and the functions that
 * read and write it as the PWebGet.dat file. Append adds a name at the end as given, even a
 * duplicate. Add trims white space, refuses empty and duplicate names, inserts in UTF-16 code-unit
 * order and returns the index, or -1 when it refuses. The file tests round-trip a list through
 * WriteFetchListFile and ReadFetchListFile. They check trimming, skipped blank lines, the 255-byte
 * cap, Windows-1252 decoding and the 0600 mode of the written file.
 */
#include "core/net/fetch_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_folder.h"

namespace rv {
namespace {

// Collects the names in list order, so tests can compare the whole order in one check.
std::vector<std::string> Names(const CFetchList& list) {
  std::vector<std::string> out;
  for (const FetchListEntry& e : list.Entries()) out.push_back(e.name);
  return out;
}

TEST(FetchList, AddingPlacesEachNameInSortedOrderOnce) {
  CFetchList list;
  list.Append("a", false);
  list.Append("c", false);
  // "b" falls between "a" and "c", so Add returns index 1.
  EXPECT_EQ(list.Add("b"), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "c"}));
  // A name added with Add starts out checked.
  EXPECT_TRUE(list.At(1).checked);
  // After trimming this is "a", which is already in the list, so Add refuses it; the all-blank
  // name that follows is refused too.
  EXPECT_EQ(list.Add("  a \t"), -1);
  EXPECT_EQ(list.Add("   "), -1);
  EXPECT_EQ(list.Size(), 3u);
  // Case-sensitive, by UTF-16 code units: capitals before small letters, "ä" after "z".
  EXPECT_EQ(list.Add("B"), 0);
  // "ä" is code unit 0xE4 and "z" is 0x7A, so "ä" goes after "c" at index 4. "z" then also goes in
  // at index 4, ahead of "ä".
  EXPECT_EQ(list.Add("ä"), 4);
  EXPECT_EQ(list.Add("z"), 4);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "a", "b", "c", "z", "ä"}));
}

TEST(FetchList, CheckedNamesAreSortedAndMerged) {
  CFetchList list;
  list.Append("uutiset", true);
  list.Append("lehti*", true);
  list.Append("uutiset", true);
  list.Append("aamu", false);
  // Only the checked names are returned, sorted and with the duplicate "uutiset" merged; the
  // unchecked "aamu" is left out.
  EXPECT_EQ(list.CheckedNames(), (std::vector<std::string>{"lehti*", "uutiset"}));
  list.Remove(0);
  // The list has three entries at this point, so index 7 is out of range and the list is left as
  // it was.
  list.Remove(7);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"lehti*", "uutiset", "aamu"}));
}

TEST(FetchList, FileKeepsOrderTrimsAndSkipsEmptyLines) {
  test::TempFolder dir;
  const std::string path = FetchListPath(dir.Path());
  EXPECT_EQ(path, dir.File("PWebGet.dat"));
  CFetchList list;
  // With no file on disk the read fails and the list stays empty.
  EXPECT_FALSE(ReadFetchListFile(path, true, list));
  EXPECT_TRUE(list.Empty());
  // A Windows-1252 line, white space around names, CR LF ends and a line too long.
  dir.Write("PWebGet.dat", "  zeta \r\n\r\n\talfa\n\xe4iti\n" + std::string(300, 'x') + "\n");
  ASSERT_TRUE(ReadFetchListFile(path, false, list));
  ASSERT_EQ(list.Size(), 4u);
  EXPECT_EQ(Names(list)[0], "zeta");
  EXPECT_EQ(Names(list)[1], "alfa");
  EXPECT_EQ(Names(list)[2], "äiti");
  // The 300-byte line is cut to its first 255 bytes.
  EXPECT_EQ(Names(list)[3], std::string(255, 'x'));
  EXPECT_FALSE(list.At(0).checked);

  list.Remove(3);
  list.At(0).checked = true;
  // Writes the list without the long name and with the first entry ticked, then reads it back
  // below.
  ASSERT_TRUE(WriteFetchListFile(path, list));
  CFetchList again;
  ASSERT_TRUE(ReadFetchListFile(path, true, again));
  EXPECT_EQ(Names(again), (std::vector<std::string>{"zeta", "alfa", "äiti"}));
  EXPECT_TRUE(again.At(1).checked);
}

TEST(FetchList, UnwritableFolderFailsWithReason) {
  CFetchList list;
  list.Append("a", true);
  std::string error;
  // A folder that does not exist makes the write fail and fills in the error text.
  EXPECT_FALSE(WriteFetchListFile("/nonexistent-folder/PWebGet.dat", list, &error));
  EXPECT_FALSE(error.empty());
}

TEST(FetchList, TheFileIsPrivateNewOrRewritten) {
  test::TempFolder dir;
  CFetchList list;
  list.Append("salainen-lehti.rvf", true);
  // A new file, and one an earlier version left readable by everybody.
  const std::string fresh = dir / "uusi/PWebGet.dat";
  const std::string old = dir.Write("vanha/PWebGet.dat", "a\n");
  // Makes the old file readable by everybody, so the test can see that the rewrite narrows its
  // mode.
  ASSERT_EQ(::chmod(old.c_str(), 0644), 0);
  CreateFolders(dir / "uusi");
  for (const std::string& path : {fresh, old}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(WriteFetchListFile(path, list));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Both the new file and the rewritten one end up with mode 0600 only.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    CFetchList back;
    ASSERT_TRUE(ReadFetchListFile(path, true, back));
    EXPECT_EQ(Names(back), std::vector<std::string>{"salainen-lehti.rvf"});
  }
  // Nothing beside it: the rewrite went through a temporary file that was renamed.
  const auto entries = std::distance(std::filesystem::directory_iterator(dir / "vanha"),
                                     std::filesystem::directory_iterator());
  // Only PWebGet.dat is left in the folder, so no temporary file remained after the write.
  EXPECT_EQ(entries, 1);
}

}  // namespace
}  // namespace rv
