// The bookmark dialogs: naming a bookmark and deleting bookmarks.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/bookmarks/bookmarks.h"
#include "core/settings/setting_access.h"
#include "support/spoken_dialog_test.h"
#include "ui/bookmarks/add_bookmark_dlg.h"
#include "ui/bookmarks/bookmarks_delete.h"
#include "ui/settings/speaking_edit.h"

namespace rv {
namespace {

// Tests the two bookmark dialogs through a fixture that supplies prompts_, log_ and settings_. The
// naming dialog rejects an empty name, showing and speaking one message, then accepts once text is
// typed. The delete dialog works on a store holding one saved bookmark; accepting it removes that
// bookmark but leaves the dialog open with an empty tree and a five-byte file.
class BookmarkDialogs : public test::SpokenDialogTest {};

TEST_F(BookmarkDialogs, AddBookmarkNeedsAName) {
  CAddBookmarkDlg dlg(prompts_, QStringLiteral("Urheilu"));
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  // Clearing empties the edit whatever the constructor put in it.
  dlg.Edit()->clear();
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, QStringLiteral("Anna kirjanmerkille nimi."));
  EXPECT_TRUE(test::WasSpoken(log_, u"Anna kirjanmerkille nimi."));
  // keyClicks types into the widget as a user would.
  QTest::keyClicks(dlg.Edit(), QStringLiteral("Ab"));
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.Name(), QStringLiteral("Ab"));
}

TEST_F(BookmarkDialogs, DeletingTheOnlyBookmarkLeavesAnEmptyFile) {
  const std::string file = settings_.userFolder() + "bookmarks.dat";
  const std::string value = "bookmarks.dat";
  // The setting holds the bare file name, while Load gets the full path under the user folder.
  PutSettingText(&settings_.handler(), setting::kBookmarkFile, value);
  RVBookmark::CBookmarks store;
  ASSERT_TRUE(store.Load(file, 60));
  RVBookmark::CBookmark bm;
  bm.SetType(RVBookmark::BookmarkType::LibraryItem);
  bm.SetName(u"Ainoa");
  store.Add(bm);
  // Saving first puts one entry on disk before the dialog deletes it.
  ASSERT_TRUE(store.Save());
  CBookmarksDelete dlg(prompts_, store);
  dlg.show();
  ASSERT_EQ(dlg.Tree()->topLevelItemCount(), 1);
  dlg.accept();
  EXPECT_TRUE(dlg.isVisible());  // stays open for the next one
  EXPECT_EQ(dlg.Tree()->topLevelItemCount(), 0);
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(FileSize(file), 5);
}

}  // namespace
}  // namespace rv
