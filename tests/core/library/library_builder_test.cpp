/*
 * Tests BuildLibraryTree, which turns the search folders and an archive folder into a tree. The
 * tree has upper-cased names, title items, sorted issues, an archive item with its subfolders and
 * a path list that issue items index into. Further tests cover the results for no search folders,
 * a cancelled load and exceptions thrown while listing the archive or loading publications. The
 * archive walk LataaArkistoKansiosta is also called on its own. Logging goes to a file in the test
 * folder so log lines can be checked.
 */
#include "core/library/library_builder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "core/log/log.h"
#include "core/base/paths.h"
#include "core/library/archive_walk.h"
#include "support/publication_builder.h"
#include "core/library/library_tree_text.h"

namespace rv {
namespace {

class LibraryBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    search = tmp.Folder("haku");
    archive = tmp.Folder("arkisto");
    SetLogFilePath(tmp.root() + "/ravika.log");
  }
  // Setting an empty path ends logging into this test's folder after the test.
  void TearDown() override { SetLogFilePath(std::string()); }

  // Three spellings of "Uutiset" under two titles, a category 1 name starting with "Ä", a .VAL
  // file given no category or date, and one damaged file.
  void PackSearchFolder() {
    ASSERT_TRUE(test::PackIssue(search + "/u1.rvf", {"Uutiset", "Ma 1.1.", "Aamu", 2, 2024, 1, 1}));
    ASSERT_TRUE(test::PackIssue(search + "/u2.rvf", {"uutiset", "Ti 2.1.", "Aamu", 2, 2024, 1, 2}));
    ASSERT_TRUE(test::PackIssue(search + "/u3.rvf", {"Uutiset", "Ilta 1.1.", "Ilta", 2, 2024, 1, 1}));
    ASSERT_TRUE(test::PackIssue(search + "/a.rvf", {"Äänilehti", "Kevät", "Kevät", 1, 2023, 4, 1}));
    ASSERT_TRUE(test::PackIssue(search + "/b.VAL", {"Aamulehti", "Numero 1", "Aamulehti"}));
    test::WriteText(search + "/rikki.rvf", "ei ohjaintiedosto");
  }
  // Two issues at the archive top, one in the subfolder vanhat, and an empty nested folder that
  // should not show.
  void PackArchive() {
    ASSERT_TRUE(test::PackIssue(archive + "/x.rvf", {"Tallenne", "Artikkeli 1", "Tallenne"}));
    ASSERT_TRUE(test::PackIssue(archive + "/z.rvf", {"Zeta", "Artikkeli 3", "Muu"}));
    ASSERT_TRUE(test::PackIssue(archive + "/vanhat/y.rvf", {"Tallenne", "Artikkeli 2"}));
    tmp.Folder("arkisto/tyhjä/syvä");
  }

  LibraryBuildOptions Options() const {
    LibraryBuildOptions options;
    options.searchFolders = {search};
    // The archive path is given with a trailing '/'.
    options.archiveFolder = archive + "/";
    return options;
  }

  // The log file holds every line written since SetUp pointed logging at it.
  std::string Log() const {
    std::string text;
    ReadWholeFile(tmp.root() + "/ravika.log", text);
    return text;
  }

  test::TempFolder tmp;
  std::string search;
  std::string archive;
  LibraryTree tree;
};

TEST_F(LibraryBuilderTest, LayoutWithTitles) {
  PackSearchFolder();
  PackArchive();
  const LibraryBuildReport report = BuildLibraryTree(Options(), tree, nullptr);
  EXPECT_EQ(report.result, LibraryBuildResult::kOk);
  EXPECT_EQ(report.message, "");
  // Archive names are sorted; its subfolders follow them; empty subfolders are gone. Issues of
  // category 2 go by date, "Ä" sorts after "Z".
  EXPECT_EQ(FormatLibraryTree(tree, false),
            "AAMULEHTI\n"
            "  AAMULEHTI\n"
            "    Numero 1\n"
            "ARKISTO\n"
            "  TALLENNE\n"
            "    Artikkeli 1\n"
            "  ZETA\n"
            "    Artikkeli 3\n"
            "  VANHAT\n"
            "    TALLENNE\n"
            "      Artikkeli 2\n"
            "UUTISET\n"
            "  AAMU\n"
            "    Ma 1.1.\n"
            "    Ti 2.1.\n"
            "  ILTA\n"
            "    Ilta 1.1.\n"
            "ÄÄNILEHTI\n"
            "  KEVÄT\n"
            "    Kevät\n");
  // Every issue's item data leads to its own control file; the archive's come first.
  ASSERT_EQ(tree.Paths().size(), 8u);
  // There are eight paths: five loaded search issues plus three archive issues. The damaged file
  // has none, and the archive's paths come first.
  EXPECT_EQ(tree.Paths()[0], archive + "/x.rvf");
  for (const LibraryNode* node : tree.Flatten()) {
    if (node->text == "Ti 2.1.") {
      EXPECT_EQ(tree.PathOf(node->data), search + "/u2.rvf");
    }
    // Only publication items carry a nonzero data value; name, title and folder items have 0.
    EXPECT_EQ(node->data != 0, node->IsPublication()) << node->text;
  }
}

TEST_F(LibraryBuilderTest, WithoutTitlesIssuesOfANameAreSortedTogether) {
  PackSearchFolder();
  LibraryBuildOptions options = Options();
  options.advancedToc = false;
  BuildLibraryTree(options, tree, nullptr);
  // Category 2 majority sorts by date: "Ilta 1.1." and "Ma 1.1." share 2024-01-01 and fall back to
  // the subtitle, and "Ti 2.1." is later.
  EXPECT_EQ(FormatLibraryTree(tree, false),
            "AAMULEHTI\n  Numero 1\nUUTISET\n  Ilta 1.1.\n  Ma 1.1.\n  Ti 2.1.\nÄÄNILEHTI\n  Kevät\n");

  options.descending = true;
  BuildLibraryTree(options, tree, nullptr);
  // Descending turns the dates, so "Ti 2.1." comes first, while the two issues of one date keep
  // their subtitles ascending.
  EXPECT_EQ(FormatLibraryTree(tree, false),
            "AAMULEHTI\n  Numero 1\nUUTISET\n  Ti 2.1.\n  Ilta 1.1.\n  Ma 1.1.\nÄÄNILEHTI\n  Kevät\n");
  EXPECT_EQ(tree.Paths().size(), 5u);  // a rebuild starts the path list afresh
}

// Without search folders the build stops before touching the tree, so the item inserted beforehand
// stays.
TEST_F(LibraryBuilderTest, NoSearchFoldersTouchesNothing) {
  tree.Insert(tree.Root(), "ENNALLAAN");
  LibraryBuildOptions options = Options();
  options.searchFolders.clear();
  const LibraryBuildReport report = BuildLibraryTree(options, tree, nullptr);
  EXPECT_EQ(report.result, LibraryBuildResult::kNoSearchFolders);
  EXPECT_EQ(FormatLibraryTree(tree, false), "ENNALLAAN\n");
}

TEST_F(LibraryBuilderTest, ArchiveItemGoesWhenNothingIsArchived) {
  ASSERT_TRUE(test::PackIssue(search + "/a.rvf", {"Lehti", "1"}));
  tmp.Folder("arkisto/a/b");
  tmp.Folder("arkisto/c");
  test::WriteText(archive + "/c/muistio.txt", "ei julkaisu");

  struct Case {
    const char* what;
    std::string archiveFolder;
  } cases[] = {
      {"only empty subfolders", archive},
      {"no archive setting", ""},
      {"archive folder missing", tmp.root() + "/ei_ole"},
  };
  // In each case the archive yields no issue, so no archive item appears beside the search
  // folder's name.
  for (const Case& c : cases) {
    LibraryBuildOptions options = Options();
    options.archiveFolder = c.archiveFolder;
    const LibraryBuildReport report = BuildLibraryTree(options, tree, nullptr);
    EXPECT_EQ(report.result, LibraryBuildResult::kOk) << c.what;
    EXPECT_EQ(FormatLibraryTree(tree, false), "LEHTI\n  SISÄLLYS\n    1\n") << c.what;
  }
  EXPECT_NE(Log().find("CRVV: rFinder, haku ei onnistu: " + tmp.root() + "/ei_ole/*.*"),
            std::string::npos);
}

TEST_F(LibraryBuilderTest, ArchiveTextComesFromTheCaller) {
  ASSERT_TRUE(test::PackIssue(archive + "/x.rvf", {"Tallenne", "1"}));
  ASSERT_TRUE(test::PackIssue(search + "/a.rvf", {"Lehti", "1"}));
  LibraryBuildOptions options = Options();
  options.archiveText = ArchiveItemText("Omat tallenteet");
  BuildLibraryTree(options, tree, nullptr);
  // The caller's text is upper-cased and sorted among the names, so it comes second after "LEHTI".
  EXPECT_EQ(tree.Root()->children[1]->text, "OMAT TALLENTEET");
}

// Answers the cancel after the first report.
struct CancellingProgress : ILibraryProgress {
  int64_t now = 0;
  bool reported = false;
  void ShowText(const std::string&) override { reported = true; }
  void ProcessMessages() override {}
  bool IsCancelled() override { return reported; }
  int64_t NowMs() override { return now += 500; }
};

TEST_F(LibraryBuilderTest, CancelledLoadShowsOnlyTheArchive) {
  PackSearchFolder();
  PackArchive();
  CancellingProgress progress;
  // A cancelled load still ends in kOk and sets the cancelled flag. The search publications are
  // dropped, and only the archive item remains.
  const LibraryBuildReport report = BuildLibraryTree(Options(), tree, &progress);
  EXPECT_EQ(report.result, LibraryBuildResult::kOk);
  EXPECT_TRUE(report.cancelled);
  ASSERT_EQ(tree.Root()->children.size(), 1u);
  EXPECT_EQ(tree.Root()->children[0]->text, "ARKISTO");
}

// Lists through the system but breaks off inside one folder, as running out of memory would.
struct BreakingFinder : CPXFileFinder {
  explicit BreakingFinder(std::string folder) : folder_(std::move(folder)) {}
  bool First(const std::string& pattern) override {
    if (pattern.rfind(folder_, 0) == 0) throw std::runtime_error("rikki");
    return CPXFileFinder::First(pattern);
  }
  std::string folder_;
};

// The stage that throws decides the result and message: a break in an archive subfolder counts as
// listing the archive, and a break in the search folder counts as loading publications.
TEST_F(LibraryBuilderTest, BreakdownsGiveTheTextOfTheirStage) {
  PackSearchFolder();
  PackArchive();
  struct Case {
    std::string breakIn;
    LibraryBuildResult result;
    const char* message;
  } cases[] = {
      {archive + "/vanhat", LibraryBuildResult::kArchiveException, "Arkiston listaaminen ei onnistu!"},
      {search, LibraryBuildResult::kLoadException, "Poikkeus julkaisuja ladattaessa!"},
  };
  for (const Case& c : cases) {
    LibraryBuildOptions options = Options();
    const std::string breakIn = c.breakIn;
    // breakIn is copied into the lambda so each build's factory keeps its own folder after the
    // loop moves on; each call returns a new finder.
    options.finders = [breakIn] { return px_ptr<IFileFinder>(new BreakingFinder(breakIn)); };
    const LibraryBuildReport report = BuildLibraryTree(options, tree, nullptr);
    EXPECT_EQ(report.result, c.result) << c.breakIn;
    EXPECT_EQ(report.message, c.message);
  }
  // The load exception also leaves its own line in the log.
  EXPECT_NE(Log().find("Poikkeus julkaisuja ladattaessa 0"), std::string::npos);
}

TEST_F(LibraryBuilderTest, ArchiveWalkLeavesEmptyFoldersForTheCaller) {
  // A, B, C.txt and a subfolder D: the two control files become issues, D an item of its own.
  ASSERT_TRUE(test::PackIssue(archive + "/A.rvf", {"Lehti", "a"}));
  ASSERT_TRUE(test::PackIssue(archive + "/B.VAL", {"Lehti", "b"}));
  test::WriteText(archive + "/C.txt", "teksti");
  tmp.Folder("arkisto/D");
  LibraryNode* top = tree.Insert(tree.Root(), "ARKISTO");
  // The walk itself keeps the empty item D; removing empty items is the caller's step that
  // follows.
  ASSERT_TRUE(LataaArkistoKansiosta(archive, tree, top, false));
  EXPECT_EQ(FormatLibraryTree(tree, false), "ARKISTO\n  LEHTI\n    a\n    b\n  D\n");
  tree.RemoveEmptyItems(top);
  EXPECT_EQ(FormatLibraryTree(tree, false), "ARKISTO\n  LEHTI\n    a\n    b\n");
}

TEST_F(LibraryBuilderTest, ArchiveWalkEdges) {
  LibraryNode* top = tree.Insert(tree.Root(), "ARKISTO");
  // An empty archive path succeeds and adds nothing.
  EXPECT_TRUE(LataaArkistoKansiosta("", tree, top, false));
  EXPECT_TRUE(top->children.empty());

  // A link back up the archive would make the walk endless; it is passed over.
  ASSERT_TRUE(test::PackIssue(archive + "/sisä/x.rvf", {"Lehti", "x"}));
  // The link inside sisä points back at the archive root.
  ASSERT_EQ(0, symlink(archive.c_str(), (archive + "/sisä/takaisin").c_str()));
  ASSERT_TRUE(LataaArkistoKansiosta(archive, tree, top, false));
  EXPECT_EQ(FormatLibraryTree(tree, false), "ARKISTO\n  SISÄ\n    LEHTI\n      x\n");

  // A subfolder that cannot be listed fails the whole walk.
  LibraryTree other;
  const std::string broken = archive + "/sisä";
  // Refusing fails only the listing of sisä itself, so the walk reaches that folder and then meets
  // the failure.
  const FileFinderFactory finders = [broken] {
    struct Refusing : CPXFileFinder {
      std::string folder;
      bool First(const std::string& pattern) override {
        return pattern == folder + "/*.*" ? false : CPXFileFinder::First(pattern);
      }
    };
    auto finder = std::make_unique<Refusing>();
    finder->folder = broken;
    return px_ptr<IFileFinder>(std::move(finder));
  };
  // The last argument replaces the finders used for listing; the failed subfolder makes the whole
  // walk return false.
  EXPECT_FALSE(LataaArkistoKansiosta(archive, other, other.Root(), false, finders));
  // The failed listing is logged with its full pattern.
  EXPECT_NE(Log().find("CRVV: rFinder, haku ei onnistu: " + broken + "/*.*"), std::string::npos);
}

}  // namespace
}  // namespace rv
