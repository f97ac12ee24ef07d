/*
 * Tests CSijaintiDB, which keeps one position per document in a text file of lines of the form
 * "path",number. Load reads the whole file, creating it empty when it is missing. Store, Remove
 * and Find then work in memory on keys that are canonical paths. Save rewrites the file from that
 * state, with lines ordered by path. Every test calls Load before any other method.
 */
#include "core/views/document_positions.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <unistd.h>

#include "core/base/paths.h"
#include "core/bookmarks/bookmark_test_util.h"

namespace rv {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class PositionsTest : public ::testing::Test {
 protected:
  test::TempFolder dir_;
  std::string file_ = dir_ / "Documents.dat";
};

TEST_F(PositionsTest, AMissingFileIsCreatedEmpty) {
  CSijaintiDB db;
  // Loading a missing file succeeds by creating it with no bytes. Loading fails when the folder
  // itself is missing.
  ASSERT_TRUE(db.Load(file_));
  EXPECT_TRUE(FileExists(file_));
  EXPECT_EQ(ReadBytes(file_), "");
  EXPECT_FALSE(db.Load(dir_ / "puuttuu/Documents.dat"));
}

TEST_F(PositionsTest, LinesAreReadAsTheFormatSays) {
  WriteBytes(file_,
             "\"/home/k/b.txt\",42\r\n"
             "\"/home/k/\"a\".txt\",-7\r\n"  // quotes before the separator are dropped
             "ei erotinta\r\n"
             "\"\",5\r\n"                     // empty path
             "\"/home/k/c.txt\", 12abc\n"     // lone LF, trailing junk after the number
             "\"/home/k/d.txt\",\r\n"
             "\"/home/k/p\xE4iv\xE4.txt\",99999999999\r\n"
             "\"/home/k/e.txt\",3");
  CSijaintiDB db;
  ASSERT_TRUE(db.Load(file_));
  // Lines without a comma or with an empty path are dropped, and quotes inside the path are
  // removed. A missing number reads as 0, a number too large clamps to 2147483647, and the number
  // ends at its first non-digit after a leading space. An 8-bit byte in the path comes back as
  // UTF-8.
  const std::map<std::string, std::int32_t> expected = {
      {"/home/k/b.txt", 42},  {"/home/k/a.txt", -7},          {"/home/k/c.txt", 12},
      {"/home/k/d.txt", 0},   {"/home/k/päivä.txt", 2147483647}, {"/home/k/e.txt", 3},
  };
  EXPECT_EQ(db.Entries(), expected);
}

TEST_F(PositionsTest, TwoSavesOfOneDocumentLeaveOneLineInPathOrder) {
  const std::string doc = dir_ / "kirje.txt";
  WriteBytes(doc, "x");
  CSijaintiDB db;
  ASSERT_TRUE(db.Load(file_));
  ASSERT_TRUE(db.Store("/z/viimeinen.txt", 1));
  ASSERT_TRUE(db.Store(doc, 10));
  ASSERT_TRUE(db.Save());
  CSijaintiDB again;
  ASSERT_TRUE(again.Load(file_));
  // This path canonicalises to doc, so it replaces the stored 10 instead of adding a second line.
  ASSERT_TRUE(again.Store(dir_.root() + "/./kirje.txt", 25));
  ASSERT_TRUE(again.Save());
  // Each line ends in CRLF, and the lines come sorted by path, not in the order they were stored.
  EXPECT_EQ(ReadBytes(file_), "\"" + doc + "\",25\r\n\"/z/viimeinen.txt\",1\r\n");
  std::int32_t pos = 0;
  ASSERT_TRUE(again.Find(doc, pos));
  EXPECT_EQ(pos, 25);
}

TEST_F(PositionsTest, LookupsUseTheCanonicalPath) {
  const std::string doc = dir_ / "Kirje.txt";
  WriteBytes(doc, "x");
  // Storing through the symlink and finding through a ".." path must meet at the same canonical
  // key.
  ASSERT_EQ(::symlink(doc.c_str(), (dir_ / "linkki.txt").c_str()), 0);
  CSijaintiDB db;
  ASSERT_TRUE(db.Load(file_));
  ASSERT_TRUE(db.Store(dir_ / "linkki.txt", 8));
  std::int32_t pos = 0;
  EXPECT_TRUE(db.Find(dir_.root() + "/alikansio/../Kirje.txt", pos));
  EXPECT_EQ(pos, 8);
  // Case counts in paths here, so lower-case kirje.txt is another key.
  EXPECT_FALSE(db.Find(dir_ / "kirje.txt", pos));  // another file on Linux
  const std::string cwd = std::filesystem::current_path().string();
  // A relative path is resolved against the working directory. The directory is restored
  // afterwards so that later tests are unaffected.
  ASSERT_EQ(::chdir(dir_.root().c_str()), 0);
  EXPECT_TRUE(db.Find("Kirje.txt", pos));
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
}

TEST_F(PositionsTest, RemovingAMissingEntryChangesNothing) {
  WriteBytes(file_, "\"/a.txt\",1\r\n");
  CSijaintiDB db;
  ASSERT_TRUE(db.Load(file_));
  // Remove reports whether an entry went, so a miss gives false.
  EXPECT_FALSE(db.Remove("/b.txt"));
  EXPECT_TRUE(db.Remove("/a.txt"));
  ASSERT_TRUE(db.Save());
  EXPECT_EQ(ReadBytes(file_), "");
}

TEST_F(PositionsTest, PathsTheLineCannotCarryAreRefused) {
  CSijaintiDB db;
  ASSERT_TRUE(db.Load(file_));
  // A quote or a newline would break the line format, so Store refuses the path and adds nothing.
  EXPECT_FALSE(db.Store("/a\"b.txt", 1));
  EXPECT_FALSE(db.Store("/a\nb.txt", 1));
  EXPECT_TRUE(db.Entries().empty());
}

}  // namespace
}  // namespace rv
