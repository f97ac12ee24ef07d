/*
 * Tests CBookmarks, the ordered list of bookmarks and its file. The cases cover creating and
 * loading, dropping bookmarks whose publication file is gone, replacing by name, the 255 limit,
 * bad headers and records, and saves that fail part-way. Make builds one bookmark of any type;
 * setters that the type does not accept simply take no effect. StoreTest sends the log to the
 * temporary folder so log lines can be read back. It also creates an existing publication file and
 * clears the AtomicFileWriter write hook in TearDown, so a failing hook cannot reach later tests.
 */
#include "core/bookmarks/bookmarks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/bookmarks/bookmark_test_util.h"
#include "core/log/log.h"
#include "core/base/atomic_file.h"
#include "core/base/text_convert.h"

namespace RVBookmark {
namespace {

using rv::test::ReadBytes;
using rv::test::WriteBytes;

// The path is converted from UTF-8, and the name doubles as search text. For LibraryItem the path
// setter is refused, and for Empty both setters are refused.
CBookmark Make(BookmarkType type, const std::u16string& name, const std::string& path = "") {
  CBookmark b;
  b.SetType(type);
  b.SetName(name);
  b.SetFilePath(rv::Utf8ToUtf16(path));
  b.SetSearchText(name);
  return b;
}

std::vector<std::u16string> Names(const CBookmarks& store) {
  std::vector<std::u16string> names;
  for (int i = 0; i < store.Count(); ++i) names.push_back(store.GetAt(i).GetName());
  return names;
}

class StoreTest : public ::testing::Test {
 protected:
  // The publication file pub_ exists, so bookmarks pointing at it survive the check made at load
  // time.
  void SetUp() override {
    rv::SetLogFilePath(dir_ / "ravika.log");
    file_ = dir_ / "bookmarks.dat";
    pub_ = dir_ / "lehti.rvf";
    WriteBytes(pub_, "control file");
  }
  void TearDown() override {
    rv::AtomicFileWriter::SetWriteHookForTests(nullptr);
    rv::SetLogFilePath("");
  }
  // A store with `n` TocItem bookmarks "n1".."nN" saved to the file.
  void SaveBookmarks(int n) {
    CBookmarks store;
    store.SetFilePath(file_);
    for (int i = 1; i <= n; ++i)
      ASSERT_TRUE(store.Add(Make(BookmarkType::TocItem, u"n" + rv::Utf8ToUtf16(std::to_string(i)), pub_)));
    ASSERT_TRUE(store.Save());
  }

  rv::test::TempFolder dir_;
  rv::test::RecordingMessages messages_;
  std::string file_;
  std::string pub_;
};

TEST_F(StoreTest, EmptyStoreIsFiveBytesAndLoadsBackEmpty) {
  CBookmarks store(&messages_);
  ASSERT_TRUE(store.Load(file_, 60));  // missing: created empty
  EXPECT_EQ(ReadBytes(file_), std::string("RVB2\0", 5));
  store.Add(Make(BookmarkType::LibraryItem, u"x"));
  ASSERT_TRUE(store.Save());
  store.Clear();
  ASSERT_TRUE(store.Save());
  // Clearing and saving returns the file to the bare header with a zero count.
  EXPECT_EQ(ReadBytes(file_), std::string("RVB2\0", 5));
  EXPECT_TRUE(store.Load(file_, 60));
  EXPECT_EQ(store.Count(), 0);
  // Creating a missing file is silent; no message reaches the user.
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(StoreTest, BookmarksOfDeletedPublicationsAreDroppedButDocumentsStay) {
  const std::string gone = dir_ / "poistettu.rvf";
  const std::string goneDoc = dir_ / "poistettu.txt";
  CBookmarks store;
  store.SetFilePath(file_);
  store.Add(Make(BookmarkType::TocItem, u"toc ok", pub_));
  store.Add(Make(BookmarkType::TocItem, u"toc gone", gone));
  store.Add(Make(BookmarkType::ArticlePosition, u"art gone", gone));
  store.Add(Make(BookmarkType::DocumentPosition, u"doc gone", goneDoc));
  store.Add(Make(BookmarkType::LibraryItem, u"library"));
  ASSERT_TRUE(store.Save());

  CBookmarks loaded(&messages_);
  ASSERT_TRUE(loaded.Load(file_, 1));  // MaxCount limits nothing
  // Only TocItem and ArticlePosition bookmarks are checked against their file. The
  // DocumentPosition one stays although its path is missing, and the LibraryItem has no path at
  // all. Each removal is written to the log.
  EXPECT_EQ(Names(loaded), (std::vector<std::u16string>{u"toc ok", u"doc gone", u"library"}));
  const std::string log = ReadBytes(dir_ / "ravika.log");
  EXPECT_NE(log.find("BMK:Load, Bookmark referencing file " + gone + " removed"), std::string::npos);
}

TEST_F(StoreTest, AddReplacesANameDifferingOnlyInCaseAndMovesItLast) {
  CBookmarks store;
  store.Add(Make(BookmarkType::LibraryItem, u"Äänilehti"));
  store.Add(Make(BookmarkType::LibraryItem, u"toinen"));
  CBookmark replacement = Make(BookmarkType::LibraryItem, u"ääNILEHTI");
  replacement.SetArticleNumber(5);
  ASSERT_TRUE(store.Add(replacement));
  // Names are compared without regard to case, including ä and Ä. The replacement keeps its own
  // spelling and fields and moves to the end, instead of taking the old entry's slot.
  EXPECT_EQ(Names(store), (std::vector<std::u16string>{u"toinen", u"ääNILEHTI"}));
  EXPECT_EQ(store.GetAt(1).GetArticleNumber(), 5);
  EXPECT_TRUE(store.Exists(u"ÄÄNILEHTI"));
  EXPECT_FALSE(store.Exists(u"äänilehd"));
}

TEST_F(StoreTest, AddRefusesAnInvalidRecord) {
  CBookmarks store(&messages_);
  EXPECT_FALSE(store.Add(CBookmark()));
  // An invalid record shows exactly one message and is not added.
  EXPECT_EQ(messages_.shown, std::vector<std::string>{"Bookmarks:Add, invalid bmk!"});
  EXPECT_EQ(store.Count(), 0);
}

// The count byte cannot hold 256: the 256th name is refused, while replacing one of the 255
// still works, and what is saved reads back whole.
TEST_F(StoreTest, TheFileHoldsAtMost255Bookmarks) {
  CBookmarks store(&messages_);
  store.SetFilePath(file_);
  for (int i = 0; i < 255; ++i)
    ASSERT_TRUE(store.Add(Make(BookmarkType::LibraryItem, rv::Utf8ToUtf16(std::to_string(i)))));
  // A 256th distinct name is refused with one message that mentions the limit.
  EXPECT_FALSE(store.Add(Make(BookmarkType::LibraryItem, u"uusi")));
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_NE(messages_.shown[0].find("255"), std::string::npos);
  // "7" is already present, so this is a replacement that keeps the count at 255. Because a
  // replacement moves last, index 254 reads back as "7".
  EXPECT_TRUE(store.Add(Make(BookmarkType::LibraryItem, u"7")));
  ASSERT_TRUE(store.Save());
  // Byte 4 is the count byte of the header.
  EXPECT_EQ(static_cast<unsigned char>(ReadBytes(file_)[4]), 255);
  CBookmarks loaded;
  ASSERT_TRUE(loaded.Load(file_, 60));
  EXPECT_EQ(loaded.Count(), 255);
  EXPECT_EQ(loaded.GetAt(254).GetName(), u"7");
}

TEST_F(StoreTest, WrongMagicIsRefusedAndTheFileLeftAlone) {
  // The magic is RVB1 and a long body follows it. Load refuses before reading any record and does
  // not rewrite the file; the log names the magic found and the one expected.
  const std::string bytes = std::string("RVB1\x01", 5) + std::string(600, 'q');
  WriteBytes(file_, bytes);
  CBookmarks store(&messages_);
  EXPECT_FALSE(store.Load(file_, 60));
  EXPECT_EQ(messages_.shown, std::vector<std::string>{"Bookmarks:Load, reading header failed!"});
  EXPECT_EQ(ReadBytes(file_), bytes);
  EXPECT_NE(ReadBytes(dir_ / "ravika.log").find("Bmk otsikkotiedot ei täsmää: RVB1 -> RVB2"),
            std::string::npos);
}

TEST_F(StoreTest, ShortHeaderIsRefused) {
  // Four bytes hold the magic but leave no room for the count byte.
  WriteBytes(file_, "RVB2");
  CBookmarks store(&messages_);
  EXPECT_FALSE(store.Load(file_, 60));
  EXPECT_EQ(messages_.shown, std::vector<std::string>{"Bookmarks:Load, reading header failed!"});
}

// A file cut inside its third record, or whose third record has a type outside 1..4, gives the
// first two bookmarks and names record 3.
TEST_F(StoreTest, DamagedThirdRecordKeepsTheFirstTwo) {
  SaveBookmarks(4);
  const std::string whole = ReadBytes(file_);
  // Each TocItem record is 514 + 1028 = 1542 bytes, so the third begins at 5 + 2 × 1542 = 3089.
  const std::size_t third = 5 + 2 * (514 + 1028);
  std::string badType = whole;
  badType[third] = 7;
  // The cases cut the file inside the third head, cut it 3 bytes into the third block, and keep it
  // whole but with the third type byte set to 7.
  const std::string cases[] = {whole.substr(0, third + 100), whole.substr(0, third + 514 + 3),
                               badType};
  for (const std::string& bytes : cases) {
    WriteBytes(file_, bytes);
    messages_.shown.clear();
    CBookmarks store(&messages_);
    EXPECT_FALSE(store.Load(file_, 60));
    EXPECT_EQ(Names(store), (std::vector<std::u16string>{u"n1", u"n2"}));
    EXPECT_EQ(messages_.shown, std::vector<std::string>{"Bookmarks:Load, reading bookmark 3 failed!"});
    // A failed load keeps the records read before the damage and leaves the damaged file
    // unchanged.
    EXPECT_EQ(ReadBytes(file_), bytes);
  }
}

TEST_F(StoreTest, LoadCannotCreateAFileInAMissingFolder) {
  CBookmarks store(&messages_);
  // Load creates a missing file, but not when its folder is missing as well.
  EXPECT_FALSE(store.Load(dir_ / "ei/ole/bookmarks.dat", 60));
  EXPECT_EQ(messages_.shown,
            std::vector<std::string>{"Tyhjän kirjanmerkkitiedoston luominen ei onnistu."});
}

TEST_F(StoreTest, SaveWithoutAPathIsRefused) {
  CBookmarks store(&messages_);
  store.Add(Make(BookmarkType::LibraryItem, u"a"));
  // No path was ever set, so Save has nowhere to write and refuses.
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(messages_.shown,
            std::vector<std::string>{"Kirjanmerkkitiedostolle ei ole määritelty nimeä.!"});
}

// A full disk at the header, part-way through the records, or when the file is emptied: the
// old file stays byte for byte, no temporary file is left, and the list keeps its bookmarks.
TEST_F(StoreTest, FailedSavesKeepTheOldFile) {
  // The file holds three bookmarks. Each case loads them and adds a fourth, so an intact list
  // counts 4 after the failed save.
  SaveBookmarks(3);
  const std::string before = ReadBytes(file_);
  struct Case {
    std::size_t diskRoom;  // bytes written before the disk is full
    bool emptyList;
    const char* message;
  };
  // Room of 0 or 3 bytes runs out inside the five-byte header. Room of 5 + 700 runs out inside the
  // first 1542-byte record. An empty list fails when its header is written with no room, and its
  // message is not checked.
  const Case cases[] = {
      {0, false, "Kirjanmerkin otsikkotietojen kirjoitus ei onnistunut."},
      {3, false, "Kirjanmerkin otsikkotietojen kirjoitus ei onnistunut."},
      {5 + 700, false, "Kirjanmerkin tallennus ei onnistu!"},
      {0, true, nullptr},
  };
  for (const Case& c : cases) {
    CBookmarks store(&messages_);
    ASSERT_TRUE(store.Load(file_, 60));
    store.Add(Make(BookmarkType::LibraryItem, u"uusi"));
    if (c.emptyList) store.Clear();
    messages_.shown.clear();
    std::size_t written = 0;
    rv::AtomicFileWriter::SetWriteHookForTests(
        [&](int fd, const void* data, size_t size) -> long {
          if (written >= c.diskRoom) {
            errno = ENOSPC;
            return -1;
          }
          const long n = ::write(fd, data, std::min(size, c.diskRoom - written));
          if (n > 0) written += static_cast<std::size_t>(n);
          return n;
        });
    EXPECT_FALSE(store.Save());
    rv::AtomicFileWriter::SetWriteHookForTests(nullptr);
    if (c.message) {
      EXPECT_EQ(messages_.shown, std::vector<std::string>{c.message});
      EXPECT_EQ(store.Count(), 4);
    }
    EXPECT_EQ(ReadBytes(file_), before);
    // The listing shows that no temporary file is left beside the real one.
    EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"bookmarks.dat", "lehti.rvf", "ravika.log"}));
  }
}

TEST_F(StoreTest, SaveIntoAMissingFolderFails) {
  CBookmarks store(&messages_);
  store.SetFilePath(dir_ / "puuttuu/bookmarks.dat");
  store.Add(Make(BookmarkType::LibraryItem, u"a"));
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(messages_.shown,
            std::vector<std::string>{"Bookmarks:Write, ReWriting the bookmarks file failed"});
}

TEST_F(StoreTest, RemovingAndEnumerating) {
  CBookmarks store;
  CBookmark b;
  // On an empty store both removing and enumerating return false.
  EXPECT_FALSE(store.RemoveAt(0));
  EXPECT_FALSE(store.Next(b));
  for (const char16_t* n : {u"a", u"b", u"c", u"d"}) store.Add(Make(BookmarkType::LibraryItem, n));
  // Index 4 is one past the end and -1 is negative, so both are refused. GetAt gives an invalid
  // bookmark instead of failing.
  EXPECT_FALSE(store.RemoveAt(4));
  EXPECT_FALSE(store.RemoveAt(-1));
  EXPECT_FALSE(store.IsIndexValid(4));
  EXPECT_FALSE(store.GetAt(4).IsValid());

  store.Rewind();
  ASSERT_TRUE(store.Next(b));
  ASSERT_TRUE(store.Next(b));
  EXPECT_EQ(b.GetName(), u"b");
  // Removing behind the cursor keeps the enumeration on the next bookmark.
  ASSERT_TRUE(store.RemoveAt(0));
  ASSERT_TRUE(store.Next(b));
  EXPECT_EQ(b.GetName(), u"c");
  // RemoveByName ignores case, so "D" removes "d" and a second try finds nothing. That leaves the
  // cursor at the end.
  EXPECT_TRUE(store.RemoveByName(u"D"));
  EXPECT_FALSE(store.RemoveByName(u"d"));
  EXPECT_FALSE(store.Next(b));
  EXPECT_EQ(Names(store), (std::vector<std::u16string>{u"b", u"c"}));
}

}  // namespace
}  // namespace RVBookmark
