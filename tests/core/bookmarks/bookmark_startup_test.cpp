/*
 * Tests bookmark loading at program start. The cases cover how the configured file name resolves
 * against the user folder, a value whose folder is gone, loading switched off, a damaged file, and
 * copying a file named by an old-style settings file. StartupTest gives each test its own settings
 * handler and scratch folder. oldIni_ names that old settings file, which exists only when a test
 * writes it.
 */
#include "core/bookmarks/bookmark_startup.h"

#include <gtest/gtest.h>

#include "core/bookmarks/bookmark_test_util.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/settings/temp_settings.h"
#include "core/settings/setting_access.h"

namespace RVBookmark {
namespace {

using rv::test::ReadBytes;
using rv::test::WriteBytes;

class StartupTest : public ::testing::Test {
 protected:
  void SetFile(const std::string& value) {
    // Stores the bookmark-file setting as text in the test's own settings handler.
    rv::PutSettingText(&settings_.handler(), rv::setting::kBookmarkFile, value);
  }
  std::string File() {
    const rv::SettingKey& key = rv::setting::kBookmarkFile;
    return settings_.handler().GetString(key.section, key.key, "<none>");
  }
  rv::test::TempSettings settings_;
  rv::test::ScratchFolder dir_;
  std::string oldIni_ = dir_ / "etc-ravika.ini";
};

TEST_F(StartupTest, PathResolution) {
  const std::string user = settings_.userFolder();
  struct Case {
    const char* value;
    std::string path;
  };
  // The cases share one fixture, so the null case, which leaves the setting unset, must come
  // first. Empty and unset fall back to the default name in the user folder. Relative values are
  // joined to the user folder, and absolute ones are kept as they are.
  const Case cases[] = {
      {nullptr, user + "bookmarks.dat"},
      {"", user + "bookmarks.dat"},
      {"omat.dat", user + "omat.dat"},
      {"kansio/omat.dat", user + "kansio/omat.dat"},
      {"/srv/kirjanmerkit.dat", "/srv/kirjanmerkit.dat"},
  };
  for (const Case& c : cases) {
    if (c.value) SetFile(c.value);
    EXPECT_EQ(ResolveBookmarkFile(settings_.handler()), c.path);
  }
}

TEST_F(StartupTest, AValueWhoseFolderIsGoneIsCleared) {
  // The folder named here does not exist. Start-up clears the setting, falls back to the default
  // path and creates an empty file there holding only the five-byte header with a zero count.
  SetFile(dir_ / "poistettu/bookmarks.dat");
  CBookmarks store;
  EXPECT_TRUE(LoadBookmarksAtStartup(store, settings_.handler(), oldIni_));
  EXPECT_EQ(File(), "");
  EXPECT_EQ(store.FilePath(), settings_.userFolder() + "bookmarks.dat");
  EXPECT_EQ(ReadBytes(store.FilePath()), std::string("RVB2\0", 5));
}

// Bookmarks of publications deleted since the last run leave the file at start-up, not only
// the list.
TEST_F(StartupTest, LoadsThenSavesAtOnce) {
  const std::string file = settings_.userFolder() + "bookmarks.dat";
  {
    CBookmarks store;
    store.SetFilePath(file);
    CBookmark b;
    b.SetType(BookmarkType::TocItem);
    b.SetName(u"poissa");
    b.SetFilePath(u"/ei/ole.rvf");
    // The same object is reused: after SetType(LibraryItem) its earlier path lies in the TocItem
    // block, which the library type does not read.
    store.Add(b);
    b.SetType(BookmarkType::LibraryItem);
    b.SetName(u"kirjasto");
    store.Add(b);
    ASSERT_TRUE(store.Save());
  }
  CBookmarks store;
  EXPECT_TRUE(LoadBookmarksAtStartup(store, settings_.handler(), oldIni_));
  EXPECT_EQ(store.Count(), 1);
  // Only the library record remains, so the file is header plus one head plus the 516-byte library
  // block. This shows the missing TocItem was dropped and the file rewritten at once.
  EXPECT_EQ(ReadBytes(file).size(), 5u + 514 + 516);
}

TEST_F(StartupTest, LoadingSwitchedOffLeavesTheStoreEmpty) {
  // With loading off, start-up still returns true but reads nothing and creates no file.
  rv::PutSetting(&settings_.handler(), rv::setting::kBookmarkLoad, 0);
  CBookmarks store;
  EXPECT_TRUE(LoadBookmarksAtStartup(store, settings_.handler(), oldIni_));
  EXPECT_EQ(store.Count(), 0);
  EXPECT_FALSE(rv::FileExists(settings_.userFolder() + "bookmarks.dat"));
}

TEST_F(StartupTest, ADamagedFileGivesFalseAndStaysAsItIs) {
  const std::string file = settings_.userFolder() + "bookmarks.dat";
  // The content has no valid header. The messages sink stands in for showing text to the user
  // while start-up returns false and leaves the bytes as written.
  WriteBytes(file, "roskaa");
  rv::test::RecordingMessages messages;
  CBookmarks store(&messages);
  EXPECT_FALSE(LoadBookmarksAtStartup(store, settings_.handler(), oldIni_));
  EXPECT_EQ(ReadBytes(file), "roskaa");
}

// The old place's file is copied when ours is missing, and never over ours.
TEST_F(StartupTest, OldPlaceFileIsCopiedOnlyWhenOursIsMissing) {
  const std::string file = settings_.userFolder() + "bookmarks.dat";
  const std::string oldFile = dir_ / "vanha.dat";
  {
    CBookmarks old;
    old.SetFilePath(oldFile);
    CBookmark b;
    b.SetType(BookmarkType::LibraryItem);
    b.SetName(u"vanha");
    old.Add(b);
    ASSERT_TRUE(old.Save());
  }
  // The old settings file names the bookmark file through the file key of its bookmarks section.
  // The File key in the other section points somewhere else, and the test passes only if that one
  // is not used.
  WriteBytes(oldIni_, "[Asetukset]\nFile=/muu\n[bookmarks]\nfile=" + oldFile + "\n");

  CBookmarks store;
  ASSERT_TRUE(LoadBookmarksAtStartup(store, settings_.handler(), oldIni_));
  ASSERT_EQ(store.Count(), 1);
  EXPECT_EQ(store.GetAt(0).GetName(), u"vanha");

  // Clearing and saving leaves our file present but empty. The second start-up must therefore not
  // copy the old file again, and the scratch folder still holds only the two files written above.
  store.Clear();
  ASSERT_TRUE(store.Save());
  ASSERT_TRUE(LoadBookmarksAtStartup(store, settings_.handler(), oldIni_));
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"etc-ravika.ini", "vanha.dat"}));
}

}  // namespace
}  // namespace RVBookmark
