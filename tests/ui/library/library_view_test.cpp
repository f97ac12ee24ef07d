// The library window offscreen: the tree it builds, its keys, deleting with the neighbour
// selection (into a scratch Trash), marks, the archive copy and move, find and favourites.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <memory>

#include "core/base/text_convert.h"
#include "core/bookmarks/bookmarks.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_text.h"
#include "core/settings/ravika_reg.h"
#include "core/shell/command_ids.h"
#include "core/views/tree_speech.h"
#include "library_view_support.h"
#include "support/test_view_environment.h"
#include "ui/library/ravika_doc.h"
#include "ui/library/ravika_view.h"

namespace rv {
namespace {

using test::IssueSpec;

// The view's rows as text: two spaces of indent per level, issues marked with their file name.
void Dump(const QModelIndex& item, int depth, const CRavikaView& view, std::string& out) {
  // Each level indents two more spaces, so a name sits at column 0, a title at 2 and an issue at
  // 4. Issues also get their file name in angle brackets, so two issues with the same text still
  // differ in the dump.
  out += std::string(depth * 2, ' ') + CRavikaView::ItemText(item).toStdString();
  if (CRavikaView::IsPublicationItem(item)) out += " <" + FileNameOf(view.PathOf(item)) + ">";
  out += "\n";
  // Recurses through every child row of the model, whether or not the view has expanded it. The
  // dump therefore shows the whole tree, unlike VisibleRows further down, which shows only what is
  // on screen.
  for (int i = 0; i < view.model()->rowCount(item); ++i) Dump(view.model()->index(i, 0, item), depth + 1, view, out);
}

// Joins the subtrees of the top-level items in the view's order; a library with no top items gives
// an empty string.
std::string Dump(const CRavikaView& view) {
  std::string out;
  for (int i = 0; i < view.TopLevelCount(); ++i) Dump(view.TopLevel(i), 0, view, out);
  return out;
}

// Built from XDG_DATA_HOME, so that variable must be set before a delete test calls this. The
// delete tests look in its files/ subfolder for the trashed control and data files.
std::string TrashFolder() { return std::string(::getenv("XDG_DATA_HOME")) + "/Trash/files/"; }

// Each test gets the shipped Finnish module, in-memory settings and a temporary folder holding the
// search folder "lehdet" and the archive "arkisto". Open() builds a fresh document and view over
// them.
class LibraryViewTest : public ::testing::Test {
 protected:
  // The settings handler is swapped in first, so the CRavikaReg writes below land in the map
  // rather than in a real ini file.
  void SetUp() override {
    // Every expected text in these tests is Finnish, so without the module there is nothing to
    // compare against.
    ASSERT_TRUE(language_.Loaded());
    previousSettings_ = SetSettings(&settings_);
    search_ = folder_.Folder("lehdet");
    archive_ = folder_.Folder("arkisto");
    CRavikaReg reg;
    reg.WriteSearchFolders({search_});
    reg.SetArchiveFolder(archive_);
    reg.SetAdvancedTOC(true);
    reg.SetSortAscend(true);
    speech_.loaded = true;
  }
  void TearDown() override {
    // The view is destroyed before the document because it was built with doc_.get(). The previous
    // settings handler is then restored, so later suites do not read this test's map.
    view_.reset();
    doc_.reset();
    SetSettings(previousSettings_);
  }

  // The usual library: two newspapers of two titles in the search folder, an archived issue in
  // a subfolder of the archive and an empty subfolder there.
  void MakeLibrary() {
    // Of these issues, a1 and a2 share name and title, and a3 has a lower-case name and an
    // upper-case ".VAL" extension. The expected tree still puts a3 under UUTISET, with its own
    // title ILTA.
    ASSERT_TRUE(test::PackIssue(search_ + "/a1.rvf", IssueSpec("Uutiset", "Maanantai", "Aamu", 1, 2024, 1, 1)));
    ASSERT_TRUE(test::PackIssue(search_ + "/a2.rvf", IssueSpec("Uutiset", "Tiistai", "Aamu", 1, 2024, 1, 2)));
    ASSERT_TRUE(test::PackIssue(search_ + "/a3.VAL", IssueSpec("uutiset", "Keskiviikko", "Ilta", 1, 2024, 1, 3)));
    ASSERT_TRUE(test::PackIssue(search_ + "/b1.rvf", IssueSpec("Blogi", "Syksy", "Blogi", 1, 2023, 9, 1)));
    // A file that is not a publication, which the expected tree leaves out.
    test::WriteText(search_ + "/muistio.txt", "ei julkaisu");
    ASSERT_TRUE(test::PackIssue(archive_ + "/vanhat/v1.rvf", IssueSpec("Uutiset", "Joulu", "Aamu", 1, 2020, 12, 24)));
    // Nested folders with no issues, which must not produce an archive item.
    folder_.Folder("arkisto/tyhja/syvempi");
  }

  // The document is initialised before the view is made on it. Showing the view and giving it
  // focus lets QTest key clicks reach it.
  CRavikaView& Open() {
    doc_ = std::make_unique<CRavikaDoc>();
    doc_->OnNewDocument();
    view_ = std::make_unique<CRavikaView>(doc_.get(), env_);
    EXPECT_TRUE(view_->BuildTree());
    view_->show();
    view_->setFocus();
    return *view_;
  }

  // Top searches only the first level, while Find adds MatchRecursive to search all descendants.
  // Both give an invalid index when nothing matches, because value(0) of an empty list is a
  // default index.
  QModelIndex Top(const QString& text) { return Match(text, Qt::MatchExactly); }

  QModelIndex Find(const QString& text) { return Match(text, Qt::MatchExactly | Qt::MatchRecursive); }

  // QAbstractItemModel::match needs a start index. With no top items there is none, so an invalid
  // index is returned instead.
  QModelIndex Match(const QString& text, Qt::MatchFlags flags) {
    if (view_->TopLevelCount() == 0) return QModelIndex();
    return view_->model()->match(view_->TopLevel(0), Qt::DisplayRole, text, 1, flags).value(0);
  }

  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(view_.get(), static_cast<Qt::Key>(key), mods);
  }

  std::string Selected() const { return CRavikaView::ItemText(view_->currentIndex()).toStdString(); }

  test::ShippedLanguage language_;
  test::MapSettings settings_;
  ISettingHandler* previousSettings_ = nullptr;
  test::TempFolder folder_;
  test::FakePrompts prompts_ = test::LibraryPrompts();
  // Members initialise in declaration order, so prompts_ must come before env_, which is built
  // from it. speech_, bookmarks_ and opened_ are references into env_ and must follow it.
  test::TestViewEnvironment env_{prompts_};
  test::FakeSpeech& speech_ = env_.speech;
  RVBookmark::CBookmarks& bookmarks_ = env_.store;
  std::string search_;
  std::string archive_;
  std::unique_ptr<CRavikaDoc> doc_;
  std::unique_ptr<CRavikaView> view_;
  std::vector<std::string>& opened_ = env_.openedPublications;
};

TEST_F(LibraryViewTest, TreeHasNamesTitlesIssuesAndTheArchiveWithoutEmptyFolders) {
  MakeLibrary();
  Open();
  // Names and titles are upper-cased and top items sort alphabetically. Issues go by date
  // ascending, so Maanantai (1.1) comes before Tiistai (1.2). The archive subfolder "vanhat" forms
  // its own level, and "tyhja" and muistio.txt are absent.
  EXPECT_EQ(Dump(*view_),
            "ARKISTO\n"
            "  VANHAT\n"
            "    UUTISET\n"
            "      Joulu <v1.rvf>\n"
            "BLOGI\n"
            "  BLOGI\n"
            "    Syksy <b1.rvf>\n"
            "UUTISET\n"
            "  AAMU\n"
            "    Maanantai <a1.rvf>\n"
            "    Tiistai <a2.rvf>\n"
            "  ILTA\n"
            "    Keskiviikko <a3.VAL>\n");
  EXPECT_EQ(doc_->Title().toStdString(), "Kirjasto");
}

TEST_F(LibraryViewTest, WithoutTitleLevelAndDescendingIssuesSitUnderTheName) {
  MakeLibrary();
  CRavikaReg().SetAdvancedTOC(false);
  CRavikaReg().SetSortAscend(false);
  Open();
  // Only the UUTISET block is checked, through find. Without the title level, the issues of both
  // Aamu and Ilta come together under the name.
  const std::string tree = Dump(*view_);
  // Category 1 issues go by their subtitles; descending reverses that order.
  EXPECT_NE(tree.find("UUTISET\n  Tiistai <a2.rvf>\n  Maanantai <a1.rvf>\n  Keskiviikko <a3.VAL>\n"), std::string::npos)
      << tree;
}

// Querying with a CmdUI reports the check state, which is on because SetUp enabled it. Dispatching
// with nullptr runs the command: it turns the setting off and rebuilds, so the AAMU level vanishes
// but its issues remain.
TEST_F(LibraryViewTest, AdvancedTocCommandSwitchesTheSettingAndRebuilds) {
  MakeLibrary();
  Open();
  CmdUI ui(kCmdAdvancedToc);
  view_->OnCmdMsg(kCmdAdvancedToc, &ui);
  EXPECT_TRUE(ui.hasCheck && ui.checked);
  view_->OnCmdMsg(kCmdAdvancedToc, nullptr);
  EXPECT_FALSE(CRavikaReg().GetAdvancedTOC(SettingReader::LibraryView));
  EXPECT_FALSE(Find("AAMU").isValid());
  EXPECT_TRUE(Find("Tiistai").isValid());
}

// OnNewDocument is not called here; the view is built straight from an empty search folder list.
TEST_F(LibraryViewTest, NoSearchFoldersAsksForThemAndLeavesAnEmptyLibrary) {
  CRavikaReg().WriteSearchFolders({});
  doc_ = std::make_unique<CRavikaDoc>();
  view_ = std::make_unique<CRavikaView>(doc_.get(), env_);
  // With no folders, BuildTree fails after one box and the search folder dialog, and the tree
  // stays empty.
  EXPECT_FALSE(view_->BuildTree());
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_NE(prompts_.BoxTexts()[0].find("Hakukansioita ei ole"), std::string::npos);
  ASSERT_EQ(prompts_.execs.size(), 1u);
  EXPECT_EQ(prompts_.execs[0], "rv::CHakupolutDlg");
  EXPECT_EQ(view_->TopLevelCount(), 0);
}

// An issue packed with only a name and a subtitle ends up under the title SISÄLLYS, as the
// expected dump shows.
TEST_F(LibraryViewTest, ArchiveOfOnlyEmptyFoldersLeavesNoArchiveItem) {
  test::PackIssue(search_ + "/a1.rvf", IssueSpec("Uutiset", "Maanantai"));
  folder_.Folder("arkisto/tyhja/syvempi");
  Open();
  EXPECT_EQ(Dump(*view_), "UUTISET\n  SISÄLLYS\n    Maanantai <a1.rvf>\n");
}

// Enter on a group expands it and selects its first child. Enter on an issue adds the issue's path
// to opened_.
TEST_F(LibraryViewTest, EnterOpensAnIssueAndStepsIntoAGroup) {
  MakeLibrary();
  Open();
  view_->SelectQuietly(Top("UUTISET"));
  Key(Qt::Key_Return);
  EXPECT_EQ(Selected(), "AAMU");
  EXPECT_TRUE(view_->isExpanded(Top("UUTISET")));
  EXPECT_TRUE(opened_.empty());
  Key(Qt::Key_Return);
  EXPECT_EQ(Selected(), "Maanantai");
  Key(Qt::Key_Return);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], search_ + "/a1.rvf");
}

TEST_F(LibraryViewTest, OpeningAFileThatIsGoneShowsTheMessage) {
  MakeLibrary();
  Open();
  // The file is removed after the tree was built, so the item is still listed. Opening it must
  // notice the missing file and show a box instead of opening.
  std::filesystem::remove(search_ + "/a2.rvf");
  view_->SelectQuietly(Find("Tiistai"));
  view_->OnCmdMsg(kCmdOpenFromStart, nullptr);
  EXPECT_TRUE(opened_.empty());
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_NE(prompts_.BoxTexts()[0].find("Tiedostoa ei löydy"), std::string::npos);
}

// Backspace jumps from an issue straight to its top-level ancestor. Escape then leaves the
// selection where it is.
TEST_F(LibraryViewTest, BackspaceGoesToTheTopLevelAndSpaceSpeaksTheItem) {
  MakeLibrary();
  Open();
  view_->SelectQuietly(Find("Keskiviikko"));
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Selected(), "UUTISET");
  Key(Qt::Key_Escape);
  EXPECT_EQ(Selected(), "UUTISET");
  speech_.said.clear();
  Key(Qt::Key_Space);
  ASSERT_FALSE(speech_.said.empty());
  // rfind(..., 0) == 0 is a starts-with test, since the spoken text may go on after the item name.
  EXPECT_EQ(speech_.Last().rfind("UUTISET", 0), 0u) << speech_.Last();
}

TEST_F(LibraryViewTest, ExpandingAndCollapsingSayTheNewState) {
  MakeLibrary();
  Open();
  view_->SelectQuietly(Find("BLOGI"));
  speech_.said.clear();
  Key(Qt::Key_Right);
  EXPECT_EQ(speech_.Last(), "avattu");
  Key(Qt::Key_Left);
  EXPECT_EQ(speech_.Last(), "suljettu");
}

// The press carries only ShiftModifier, to show that Control alone is enough to stop speech.
TEST_F(LibraryViewTest, PressingControlStopsSpeechEvenWithShiftHeld) {
  MakeLibrary();
  Open();
  const int before = speech_.stops;
  QTest::keyPress(view_.get(), Qt::Key_Control, Qt::ShiftModifier);
  EXPECT_GT(speech_.stops, before);
  // The release carries both modifiers, so no Control key is left held for later events.
  QTest::keyRelease(view_.get(), Qt::Key_Control, Qt::ShiftModifier | Qt::ControlModifier);
}

// Which item is selected after deleting an issue.
struct DeleteCase {
  const char* issue;
  const char* selectedAfter;
  // An empty string means no extra item is checked; *c.gone tests its first character.
  const char* gone;  // an item that went with it, or ""
};

class LibraryDeleteTest : public LibraryViewTest, public ::testing::WithParamInterface<DeleteCase> {};

// Runs once per DeleteCase below, each on a freshly built library.
TEST_P(LibraryDeleteTest, DeletingAnIssueSelectsItsNeighbour) {
  MakeLibrary();
  Open();
  const DeleteCase c = GetParam();
  view_->SelectQuietly(Find(c.issue));
  prompts_.answers = {BoxAnswer::Yes};
  Key(Qt::Key_Delete);
  EXPECT_FALSE(Find(c.issue).isValid());
  EXPECT_EQ(Selected(), c.selectedAfter);
  if (*c.gone) EXPECT_FALSE(Find(c.gone).isValid());
  EXPECT_FALSE(speech_.said.empty());
}

// The rule: take the previous sibling, or else the next one. A title left empty is removed too,
// and its neighbour is selected.
INSTANTIATE_TEST_SUITE_P(
    Neighbours, LibraryDeleteTest,
    ::testing::Values(DeleteCase{"Tiistai", "Maanantai", ""},       // the previous sibling
                      DeleteCase{"Maanantai", "Tiistai", ""},       // else the next one
                      DeleteCase{"Keskiviikko", "AAMU", "ILTA"},    // the title goes too
                      // The title goes with its only issue, and the next item is selected;
                      // the name above stays.
                      DeleteCase{"Syksy", "UUTISET", ""}));

TEST_F(LibraryViewTest, DeleteMovesTheControlAndDataFilesToTheTrash) {
  // The issue gets two data files, roska.001 and roska.002. A second issue with the same name
  // keeps the name in the tree after the delete, so Sunnuntai can be selected.
  ASSERT_TRUE(test::PackIssueWithData(search_ + "/roska.rvf", IssueSpec("Roskalehti", "Lauantai"), 2));
  ASSERT_TRUE(test::PackIssue(search_ + "/jaa.rvf", IssueSpec("Roskalehti", "Sunnuntai", "Sisällys", 1, 2024, 1, 2)));
  ASSERT_TRUE(FileExists(search_ + "/roska.002"));
  Open();
  view_->SelectQuietly(Find("Lauantai"));
  prompts_.answers = {BoxAnswer::Yes};
  Key(Qt::Key_Delete);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_NE(prompts_.BoxTexts()[0].find("roskakoriin"), std::string::npos);
  // The control file and every data file are moved to the scratch Trash together.
  for (const char* name : {"roska.rvf", "roska.001", "roska.002"}) {
    EXPECT_FALSE(FileExists(search_ + "/" + name)) << name;
    EXPECT_TRUE(FileExists(TrashFolder() + name)) << name;
  }
  EXPECT_EQ(Selected(), "Sunnuntai");
}

// The title level is off, so the single issue sits directly under its name.
TEST_F(LibraryViewTest, ShiftDeleteRemovesForGoodAndNoKeepsEverything) {
  CRavikaReg().SetAdvancedTOC(false);
  ASSERT_TRUE(test::PackIssueWithData(search_ + "/pysyva.rvf", IssueSpec("Lehti", "Perjantai"), 1));
  Open();
  view_->SelectQuietly(Find("Perjantai"));
  prompts_.answers = {BoxAnswer::No};
  Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_NE(prompts_.BoxTexts().at(0).find("pysyvästi"), std::string::npos);
  EXPECT_TRUE(FileExists(search_ + "/pysyva.rvf"));
  EXPECT_TRUE(Find("Perjantai").isValid());

  // Yes removes the issue for good: nothing reaches the Trash. With the issue gone its name goes
  // too, which leaves no top items.
  prompts_.answers = {BoxAnswer::Yes};
  Key(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_FALSE(FileExists(search_ + "/pysyva.rvf"));
  EXPECT_FALSE(FileExists(search_ + "/pysyva.001"));
  EXPECT_FALSE(FileExists(TrashFolder() + "pysyva.rvf"));
  EXPECT_FALSE(Find("Perjantai").isValid());
  EXPECT_EQ(view_->TopLevelCount(), 0);
}

// A group is not a publication: Delete shows no box, and the command reports itself disabled.
TEST_F(LibraryViewTest, DeleteOnAGroupDoesNothing) {
  MakeLibrary();
  Open();
  view_->SelectQuietly(Find("AAMU"));
  Key(Qt::Key_Delete);
  EXPECT_TRUE(prompts_.boxes.empty());
  CmdUI ui(kCmdDeletePublication);
  view_->OnCmdMsg(kCmdDeletePublication, &ui);
  EXPECT_FALSE(ui.enabled);
}

// Insert marks an issue, and Ctrl+Delete deletes all marked issues at once. The box text contains
// the count, 2, and the marks are cleared afterwards.
TEST_F(LibraryViewTest, MarkedIssuesAreDeletedTogetherWithoutRebuilding) {
  MakeLibrary();
  Open();
  view_->SelectQuietly(Find("Maanantai"));
  Key(Qt::Key_Insert);
  EXPECT_EQ(speech_.Last(), "Merkitty poistettavaksi.");
  view_->SelectQuietly(Find("Syksy"));
  Key(Qt::Key_Insert);
  EXPECT_EQ(view_->Marks().size(), 2u);
  prompts_.answers = {BoxAnswer::Yes};
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_NE(prompts_.BoxTexts().at(0).find("2"), std::string::npos);
  EXPECT_FALSE(FileExists(search_ + "/a1.rvf"));
  EXPECT_FALSE(FileExists(search_ + "/b1.rvf"));
  EXPECT_TRUE(FileExists(search_ + "/a2.rvf"));
  EXPECT_TRUE(view_->Marks().empty());
  // The files are gone but no rebuild happened, so the items stay listed.
  EXPECT_TRUE(Find("Maanantai").isValid());  // the tree stays until the next build
}

TEST_F(LibraryViewTest, CopyIntoTheArchiveAsksAgainForAFolderOutsideIt) {
  MakeLibrary();
  Open();
  view_->SelectQuietly(Find("Tiistai"));
  const std::string inside = folder_.Folder("arkisto/vanhat");
  // The first folder answered is the search folder, which lies outside the archive. That answer is
  // refused with a box and the chooser opens again; the second answer lies inside the archive and
  // is used.
  prompts_.folders = {search_, inside};
  Key(Qt::Key_R, Qt::ControlModifier);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_NE(prompts_.BoxTexts()[0].find("ei ole arkistokansion sisällä"), std::string::npos);
  // The chooser starts at the archive folder with a trailing slash.
  EXPECT_EQ(prompts_.folderStarts.at(0), archive_ + "/");
  EXPECT_TRUE(FileExists(inside + "/a2.rvf"));
  // A copy keeps the source file and its item.
  EXPECT_TRUE(FileExists(search_ + "/a2.rvf"));
  EXPECT_EQ(speech_.Last(), "Julkaisu tallennettu arkistoon.");
  EXPECT_TRUE(Find("Tiistai").isValid());
}

TEST_F(LibraryViewTest, MoveIntoTheArchiveRemovesTheItemAndNeverReplaces) {
  MakeLibrary();
  Open();
  const std::string target = folder_.Folder("arkisto/vanhat");
  // A file of the same name already waits in the target, so the move fails and the source and its
  // item stay.
  test::WriteText(target + "/a1.rvf", "olemassa");
  view_->SelectQuietly(Find("Maanantai"));
  prompts_.folders = {target};
  Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(speech_.Last(), "Julkaisun kopiointi tai siirto ei onnistunut. Tarkista kansio ja levytila.");
  EXPECT_TRUE(FileExists(search_ + "/a1.rvf"));
  EXPECT_TRUE(Find("Maanantai").isValid());

  // Moving a file whose name is free takes its item out of the tree. The previous sibling,
  // Maanantai, is then selected.
  view_->SelectQuietly(Find("Tiistai"));
  prompts_.folders = {target};
  Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(FileExists(search_ + "/a2.rvf"));
  EXPECT_TRUE(FileExists(target + "/a2.rvf"));
  EXPECT_FALSE(Find("Tiistai").isValid());
  EXPECT_EQ(Selected(), "Maanantai");
}

// No folder is queued for the chooser. The expected speech is the item text followed by a space.
TEST_F(LibraryViewTest, CancelledFolderChooserSpeaksTheItem) {
  MakeLibrary();
  Open();
  view_->SelectQuietly(Find("Tiistai"));
  speech_.said.clear();
  view_->OnCmdMsg(kCmdArchive, nullptr);
  EXPECT_EQ(speech_.Last(), "Tiistai ");
}

TEST_F(LibraryViewTest, FindFromTheLastItemWithoutHitKeepsTheSelection) {
  MakeLibrary();
  Open();
  // Lower-case "tiis" finds Tiistai, so the match ignores case and only needs to cover the start
  // of the item text.
  EXPECT_TRUE(view_->SearchLibraryItem(u"tiis"));
  EXPECT_EQ(Selected(), "Tiistai");
  view_->SelectQuietly(Find("Keskiviikko"));
  // Keskiviikko is the last item in tree order and Joulu lies above it under ARKISTO. The search
  // does not wrap, so it fails with a box and the selection stays.
  EXPECT_FALSE(view_->SearchLibraryItem(u"Joulu"));
  EXPECT_EQ(Selected(), "Keskiviikko");
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_NE(prompts_.BoxTexts()[0].find("ei löytynyt"), std::string::npos);
}

TEST_F(LibraryViewTest, FavouriteStoresALibraryItemWithTheItemText) {
  MakeLibrary();
  const std::string file = folder_.Path("kirjanmerkit.dat");
  // The bookmark file is created and loaded before the view opens, so the view's favourite command
  // has a store to write to.
  ASSERT_TRUE(bookmarks_.CreateBMFile(file));
  ASSERT_TRUE(bookmarks_.Load(file, 255));
  Open();
  view_->SelectQuietly(Find("Tiistai"));
  // Accepting the bookmark dialog stores a LibraryItem whose name and search text are both the
  // item text.
  prompts_.onExec = [](QDialog&) { return QDialog::Accepted; };
  view_->OnCmdMsg(kCmdAddBookmark, nullptr);
  ASSERT_EQ(bookmarks_.Count(), 1);
  const RVBookmark::CBookmark b = bookmarks_.GetAt(0);
  EXPECT_EQ(b.GetType(), RVBookmark::BookmarkType::LibraryItem);
  EXPECT_EQ(b.GetName(), u"Tiistai");
  EXPECT_EQ(b.GetSearchText(), u"Tiistai");

  // The same name again: No asks again, Cancel ends without a second bookmark.
  prompts_.answers = {BoxAnswer::No, BoxAnswer::Cancel};
  view_->OnCmdMsg(kCmdAddBookmark, nullptr);
  EXPECT_EQ(bookmarks_.Count(), 1);
  EXPECT_EQ(prompts_.boxes.size(), 2u);
}

TEST_F(LibraryViewTest, ContextMenuEnablesOpeningOnlyOnAnIssue) {
  MakeLibrary();
  Open();
  // A fresh menu is built for each query, so it reflects the current selection. Actions are found
  // by the command id held in their data.
  auto enabled = [this](int id) {
    std::unique_ptr<QMenu> menu = view_->MakeContextMenu();
    for (QAction* a : menu->actions()) {
      if (a->data().toInt() == id) return a->isEnabled();
    }
    ADD_FAILURE() << "no item " << id;
    return false;
  };
  view_->SelectQuietly(Find("AAMU"));
  EXPECT_FALSE(enabled(kCmdOpenPublication));
  EXPECT_FALSE(enabled(kCmdDeletePublication));
  view_->SelectQuietly(Find("Tiistai"));
  EXPECT_TRUE(enabled(kCmdOpenPublication));
  EXPECT_TRUE(enabled(kCmdOpenFromStart));
  EXPECT_TRUE(enabled(kCmdDeletePublication));
}

TEST_F(LibraryViewTest, EditDataFileStartsTheProgramWithThePathAsItsOnlyArgument) {
  MakeLibrary();
  Open();
  std::vector<QStringList> started;
  // The starter is replaced, so no program actually runs and each call is only recorded.
  view_->SetProgramStarter([&](const QString& program, const QStringList& args) {
    started.push_back(QStringList{program} + args);
    return true;
  });
  view_->SelectQuietly(Find("Tiistai"));
  // Until kEditVal is set, nothing is started.
  view_->OnCmdMsg(kCmdEditDataFile, nullptr);  // no program set: only a beep
  EXPECT_TRUE(started.empty());

  // The whole setting, semicolon included, must arrive as the program name. The issue's path must
  // be its single argument, with nothing split by a shell.
  CRavikaReg().SetText(setting::kEditVal, "/usr/bin/muokkain; rm -rf ~");
  view_->OnCmdMsg(kCmdEditDataFile, nullptr);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (QStringList{"/usr/bin/muokkain; rm -rf ~", QString::fromStdString(search_ + "/a2.rvf")}));

  // Once the control file no longer loads, the command starts nothing.
  test::WriteText(search_ + "/a1.rvf", "rikki");  // a control file that no longer loads
  view_->SelectQuietly(Find("Maanantai"));
  view_->OnCmdMsg(kCmdEditDataFile, nullptr);
  EXPECT_EQ(started.size(), 1u);
}

// Accepting ShortcutOverride is how the view claims a key before the main window's shortcuts see
// it.
TEST_F(LibraryViewTest, LibraryKeysComeBeforeTheMainWindowShortcuts) {
  Open();
  // F1 is context help in the library and the user guide in the main window.
  QKeyEvent f1(QEvent::ShortcutOverride, Qt::Key_F1, Qt::NoModifier);
  f1.setAccepted(false);
  QApplication::sendEvent(view_.get(), &f1);
  EXPECT_TRUE(f1.isAccepted());
  QKeyEvent other(QEvent::ShortcutOverride, Qt::Key_F12, Qt::NoModifier);
  other.setAccepted(false);
  QApplication::sendEvent(view_.get(), &other);
  // F12 is not a library key, so it is left to the main window.
  EXPECT_FALSE(other.isAccepted());
}

// Ctrl+J sorts the siblings of the selected item ascending. Selection stays on Tiistai, which
// moves from row 0 to row 1.
TEST_F(LibraryViewTest, SortChildrenOrdersTheSelectedItemsSiblings) {
  MakeLibrary();
  Open();
  // Put the issues out of order, as a descending build would leave them.
  CRavikaReg().SetSortAscend(false);
  view_->OnCmdMsg(kCmdLibrary, nullptr);
  const QModelIndex aamu = Find("AAMU");
  EXPECT_EQ(CRavikaView::ItemText(view_->model()->index(0, 0, aamu)), "Tiistai");
  view_->SelectQuietly(view_->model()->index(0, 0, aamu));
  Key(Qt::Key_J, Qt::ControlModifier);
  EXPECT_EQ(CRavikaView::ItemText(view_->model()->index(0, 0, aamu)), "Maanantai");
  EXPECT_EQ(Selected(), "Tiistai");
}

// The rows the view shows, top to bottom, as far as items are expanded.
std::vector<std::string> VisibleRows(const CRavikaView& view) {
  // indexBelow steps only through expanded rows, so the children of collapsed items are left out.
  std::vector<std::string> rows;
  for (QModelIndex i = view.TopLevel(0); i.isValid(); i = view.indexBelow(i)) {
    rows.push_back(CRavikaView::ItemText(i).toStdString());
  }
  return rows;
}

// Builds the expected speech with the same function the view uses, so the words for branch and
// expanded state are not written into the test.
std::string CurrentItemSaid(const char16_t* text, bool branch, bool expanded) {
  return Utf16ToUtf8(CurrentItemSpeech(text, branch, expanded));
}

// Deleting, moving into the archive and rebuilding all change the document's tree through its
// model: the view is told each removal and the reset, shows the rows of the tree as it is now,
// selects the neighbour the core chooses and speaks it.
TEST_F(LibraryViewTest, DeleteMoveAndRebuildReachTheViewThroughTheModel) {
  MakeLibrary();
  Open();
  // The view must show the document's own model; otherwise the signals connected below would say
  // nothing about what the view shows.
  ASSERT_EQ(view_->model(), &doc_->Model());
  std::vector<std::string> removals;
  QObject::connect(&doc_->Model(), &QAbstractItemModel::rowsAboutToBeRemoved,
                   [&](const QModelIndex& parent, int first, int last) {
                     removals.push_back(CRavikaView::ItemText(parent).toStdString() + " " + std::to_string(first) +
                                        "-" + std::to_string(last));
                   });
  int resets = 0;
  QObject::connect(&doc_->Model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
  // These items are expanded so their rows count in VisibleRows.
  for (const char* open : {"UUTISET", "AAMU", "ILTA"}) view_->expand(Find(open));

  // The last issue of a title: the title goes with it and its previous sibling is selected.
  view_->SelectQuietly(Find("Keskiviikko"));
  speech_.said.clear();
  prompts_.answers = {BoxAnswer::Yes};
  Key(Qt::Key_Delete);
  // The issue's row in ILTA is removed first, then ILTA as row 1 of UUTISET: child before parent.
  EXPECT_EQ(removals, (std::vector<std::string>{"ILTA 0-0", "UUTISET 1-1"}));
  EXPECT_EQ(VisibleRows(*view_),
            (std::vector<std::string>{"ARKISTO", "BLOGI", "UUTISET", "AAMU", "Maanantai", "Tiistai"}));
  EXPECT_EQ(Selected(), "AAMU");
  EXPECT_TRUE(view_->selectionModel()->isSelected(view_->currentIndex()));
  // First the deleting notice, then AAMU spoken as an expanded branch.
  EXPECT_EQ(speech_.Texts(),
            (std::vector<std::string>{LangText(kStrDeletingPublication), CurrentItemSaid(u"AAMU", true, true)}));

  // Moving an issue into the archive takes its row away the same way.
  removals.clear();
  const std::string target = folder_.Folder("arkisto/vanhat");
  view_->SelectQuietly(Find("Tiistai"));
  speech_.said.clear();
  prompts_.folders = {target};
  Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  // The move removes only Tiistai's row, row 1 of AAMU.
  EXPECT_EQ(removals, (std::vector<std::string>{"AAMU 1-1"}));
  EXPECT_EQ(VisibleRows(*view_), (std::vector<std::string>{"ARKISTO", "BLOGI", "UUTISET", "AAMU", "Maanantai"}));
  EXPECT_EQ(Selected(), "Maanantai");
  EXPECT_EQ(speech_.Texts(), (std::vector<std::string>{"Julkaisu tallennettu arkistoon.",
                                                       CurrentItemSaid(u"Maanantai", false, false)}));

  // Rebuilding resets the model once: the moved issue is found in the archive, the deleted
  // one is gone, and the first item is selected and said after the opening notice: the keys
  // are back in the tree.
  speech_.said.clear();
  view_->OnCmdMsg(kCmdLibrary, nullptr);
  // A rebuild is a single model reset rather than a series of removals and insertions.
  EXPECT_EQ(resets, 1);
  // After the reset nothing is expanded, so only the three top rows are visible.
  EXPECT_EQ(VisibleRows(*view_), (std::vector<std::string>{"ARKISTO", "BLOGI", "UUTISET"}));
  // The moved issue is now found at its archive path.
  EXPECT_EQ(view_->PathOf(Find("Tiistai")), target + "/a2.rvf");
  EXPECT_FALSE(Find("Keskiviikko").isValid());
  EXPECT_EQ(Selected(), "ARKISTO");
  EXPECT_EQ(speech_.Texts(),
            (std::vector<std::string>{LangText(kStrLibraryOpening), CurrentItemSaid(u"ARKISTO", true, false)}));
  EXPECT_EQ(Dump(*view_).find("Keskiviikko"), std::string::npos);
}

}  // namespace
}  // namespace rv
