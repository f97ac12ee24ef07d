/*
 * Tests the commands that save, remove and look up a document's last position. Each takes the
 * positions file's path and the document's path and works through CSijaintiDB. Save and remove
 * return a kStr constant, or 0 when the positions file cannot be used. FindDocumentPosition
 * returns found, position and a speak constant that stays 0 when a position is found.
 */
#include "core/views/rtf_doc_positions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/base/paths.h"
#include "core/bookmarks/bookmark_test_util.h"
#include "core/views/document_positions.h"

namespace rv {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class DocumentPositionCommands : public ::testing::Test {
 protected:
  void SetUp() override { WriteBytes(document_, "Kirje\r\n"); }
  test::TempFolder dir_;
  std::string file_ = dir_ / "Documents.dat";
  std::string document_ = dir_ / "kirje.txt";
};

TEST_F(DocumentPositionCommands, TwoSavesLeaveOneLineWithTheLaterPosition) {
  EXPECT_EQ(SaveDocumentPosition(file_, document_, 12), kStrLastPositionSaved);
  EXPECT_EQ(SaveDocumentPosition(file_, document_, 345), kStrLastPositionSaved);
  // The key written is CSijaintiDB::Normalise of the document path, and the second save replaces
  // the 12.
  EXPECT_EQ(ReadBytes(file_), "\"" + CSijaintiDB::Normalise(document_) + "\",345\r\n");
  const DocumentPositionLookup lookup = FindDocumentPosition(file_, document_);
  EXPECT_TRUE(lookup.found);
  EXPECT_EQ(lookup.position, 345);
  EXPECT_EQ(lookup.speak, 0);
}

TEST_F(DocumentPositionCommands, RemoveWithoutAPositionSpeaks60259AndLeavesTheFileAlone) {
  const std::string other = dir_ / "toinen.txt";
  WriteBytes(other, "x");
  ASSERT_EQ(SaveDocumentPosition(file_, other, 7), kStrLastPositionSaved);
  const std::string before = ReadBytes(file_);
  struct stat statBefore {};
  ASSERT_EQ(stat(file_.c_str(), &statBefore), 0);

  EXPECT_EQ(RemoveDocumentPosition(file_, document_), kStrLastPositionNotRemoved);
  struct stat statAfter {};
  ASSERT_EQ(stat(file_.c_str(), &statAfter), 0);
  EXPECT_EQ(ReadBytes(file_), before);
  // Unchanged bytes and inode show that a remove which finds nothing neither rewrites nor replaces
  // the file.
  EXPECT_EQ(statAfter.st_ino, statBefore.st_ino);

  EXPECT_EQ(RemoveDocumentPosition(file_, other), kStrLastPositionRemoved);
  EXPECT_EQ(ReadBytes(file_), "");
}

TEST_F(DocumentPositionCommands, GoToWithoutAnEntryOrWithoutTheFileSpeaks60031) {
  EXPECT_EQ(FindDocumentPosition(file_, document_).speak, kStrNoLastPosition);
  // Looking up a position creates the positions file even when the lookup finds nothing.
  EXPECT_TRUE(FileExists(file_));
  const std::string gone = dir_ / "poistettu.txt";
  WriteBytes(gone, "x");
  ASSERT_EQ(SaveDocumentPosition(file_, gone, 3), kStrLastPositionSaved);
  std::remove(gone.c_str());
  // Once the document is deleted its saved entry is no longer found, and the lookup speaks
  // kStrNoLastPosition.
  const DocumentPositionLookup lookup = FindDocumentPosition(file_, gone);
  EXPECT_FALSE(lookup.found);
  EXPECT_EQ(lookup.speak, kStrNoLastPosition);
}

TEST_F(DocumentPositionCommands, UnusablePositionsFileDoesNothing) {
  const std::string nowhere = dir_ / "ei/Documents.dat";
  // A positions file in a missing folder makes saving and removing return 0, while a lookup still
  // speaks kStrNoLastPosition. An empty document path also makes saving return 0.
  EXPECT_EQ(SaveDocumentPosition(nowhere, document_, 1), 0);
  EXPECT_EQ(RemoveDocumentPosition(nowhere, document_), 0);
  EXPECT_EQ(FindDocumentPosition(nowhere, document_).speak, kStrNoLastPosition);
  EXPECT_EQ(SaveDocumentPosition(file_, "", 1), 0);
}

}  // namespace
}  // namespace rv
