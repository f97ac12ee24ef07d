/*
 * Tests the table-of-contents tree built from a packed publication, the find-next walk over that
 * tree, the texts spoken while moving in it, archive naming, and the workbook files that copy an
 * article out for the user to edit. Most tests use the Toc fixture, which packs the TocSource
 * publication into a temporary folder, loads it and builds the tree before each test, so tests
 * look node indices up by title. Article numbers in the tree and in the search helpers count from
 * 1, while the reader's ArticleAt counts from 0. The speech test installs a small language module
 * for its own scope. The workbook tests first set the destination folder inside temporary
 * settings, then call the helpers that derive paths from it.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "core/lang/lang_module.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/settings/ravika_reg.h"
#include "support/temp_settings.h"
#include "core/views/publication_index.h"
#include "core/views/toc_find.h"
#include "core/views/toc_texts.h"
#include "core/views/toc_tree.h"
#include "core/views/tree_speech.h"
#include "core/views/toc_fixture.h"
#include "core/settings/setting_access.h"

namespace rv {
namespace {

// Titles come back from the reader as UTF-8, so tree texts are converted before they are compared
// or printed.
std::string U8(const std::u16string& s) { return Utf16ToUtf8(s); }

// A language module with the texts the tree speaks.
class TreeTexts {
 public:
  TreeTexts() {
    // The module text is a version line and a [strings] section of numbered texts; the expected
    // speech below, such as "taso 1" from "taso %d", is built from these texts.
    auto module = std::make_shared<LangModule>();
    module->Parse("FileVersion \"1.0.0.1\"\n[strings]\n60001 \"RV1.01\"\n60012 \"taso %d\"\n60082 \"suljettu\"\n"
                  "60083 \"avattu\"\n60130 \"Viimeinen.\"\n60131 \"Ensimmäinen.\"\n",
                  "toc-test");
    // SetLangModule returns the module it replaced, and the destructor puts that module back, so
    // only code inside this object's scope speaks with these texts.
    previous_ = SetLangModule(module);
  }
  ~TreeTexts() { SetLangModule(previous_); }

 private:
  std::shared_ptr<const LangModule> previous_;
};

// gtest makes a new fixture for each test, so each test packs, loads and builds its own copy, and
// nothing a test does to the tree carries over.
class Toc : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed pack shows up here only as a load that did not happen, so the pack error is printed
    // with the failure.
    ASSERT_TRUE(pub.Loaded()) << pub.Error();
    ASSERT_EQ(tree.Build(pub.Reader()), TocTree::BuildResult::Ok);
  }
  // Node indices depend on build order. The fixture's titles are all distinct, so each lookup by
  // text names a single node.
  int NodeNamed(const char16_t* text) { return tree.FindText(text); }
  test::PackedPublication pub;
  TocTree tree;
};

// Article n of the tree carries n as its data and matches reader article n - 1. The third
// top-level item opens menu 1 a second time: it keeps its own label but is a leaf with data 0,
// because Uutiset already shows that menu. Levels count from 1 at the top, so Hiihto, under
// Uutiset and Urheilu, is at level 3.
TEST_F(Toc, ItemDataFollowsTheReadersArticleOrderAndASharedMenuIsShownOnce) {
  ASSERT_EQ(tree.ArticleCount(), pub.Reader().ArticleCount());
  for (int n = 1; n <= tree.ArticleCount(); ++n) {
    const TocNode& node = tree.Node(tree.ArticleNode(n));
    EXPECT_EQ(node.data, n);
    EXPECT_EQ(U8(node.text), pub.Reader().ArticleAt(n - 1)->title);
    EXPECT_EQ(node.entryPos, pub.Reader().ArticleAt(n - 1)->entryPos);
  }
  std::vector<std::string> top;
  for (int i : tree.TopLevel()) top.push_back(U8(tree.Node(i).text));
  EXPECT_EQ(top, (std::vector<std::string>{"Pääkirjoitus", "Uutiset", "Uutiset uudelleen", "Sää"}));
  EXPECT_TRUE(tree.IsBranch(NodeNamed(u"Uutiset")));
  EXPECT_FALSE(tree.IsBranch(NodeNamed(u"Uutiset uudelleen")));
  EXPECT_EQ(tree.Node(NodeNamed(u"Uutiset uudelleen")).data, 0);
  EXPECT_EQ(tree.Node(NodeNamed(u"Hiihto")).level, 3);
}

// PathTo runs from the top-level ancestor down to the node itself. Urheilu follows Kotimaa juna
// under Uutiset, so its position is 1 counting from 0, and it has no next sibling. The loop
// checks, for every node, that its row is its index among its siblings. NodeOfEntry maps an entry
// position back to its node.
TEST_F(Toc, SiblingsAndAncestors) {
  const int news = NodeNamed(u"Uutiset");
  const int sport = NodeNamed(u"Urheilu");
  const int ski = NodeNamed(u"Hiihto");
  EXPECT_EQ(tree.PathTo(ski), (std::vector<int>{news, sport, ski}));
  EXPECT_EQ(tree.TopLevelAncestor(ski), news);
  EXPECT_EQ(tree.SiblingPosition(sport), 1);
  for (int i = 0; i < tree.Count(); ++i) {
    EXPECT_EQ(tree.Siblings(i).at(static_cast<size_t>(tree.Node(i).row)), i) << "row of node " << i;
  }
  EXPECT_EQ(tree.NextSibling(sport), -1);
  EXPECT_EQ(tree.PreviousSibling(sport), NodeNamed(u"Kotimaa juna"));
  EXPECT_EQ(tree.NodeOfEntry(tree.Node(ski).entryPos), ski);
}

TEST_F(Toc, CancellingTheBuildStopsAfterTheArticleInHand) {
  int calls = 0;
  // The callback gets the number of articles read so far and returns true to stop. Stopping at 2
  // keeps both articles already read, and Build reports Cancelled instead of Ok.
  EXPECT_EQ(tree.Build(pub.Reader(), [&](int count) { return ++calls, count == 2; }), TocTree::BuildResult::Cancelled);
  EXPECT_EQ(tree.ArticleCount(), 2);
}

TEST(TocBuild, AReaderWithoutMenusFails) {
  ph::CVsaValReader empty;
  TocTree tree;
  // A reader that has loaded nothing makes Build return Failed and leaves the tree without nodes.
  EXPECT_EQ(tree.Build(empty), TocTree::BuildResult::Failed);
  EXPECT_EQ(tree.Count(), 0);
}

// LevelAnnouncements names each branch on the node's path that is not on the previous path, then
// names the node itself. With no previous path, every level is said. Coming from Kotimaa juna,
// Uutiset is shared, so the announcements start at Urheilu. Going back to Kotimaa juna, staying on
// Hiihto, or moving to the top-level Sää enters no new branch, so only the article is named.
TEST_F(Toc, LevelAnnouncementsStartWhereThePathChanges) {
  const int train = NodeNamed(u"Kotimaa juna");
  const int ski = NodeNamed(u"Hiihto");
  struct Case {
    int node;
    std::vector<int> previous;
    std::vector<std::string> expected;
  } cases[] = {
      {ski, {}, {"Taso 1: Uutiset", "Taso 2: Urheilu", "Artikkeli: Hiihto"}},
      {ski, tree.PathTo(train), {"Taso 2: Urheilu", "Artikkeli: Hiihto"}},
      {train, tree.PathTo(ski), {"Artikkeli: Kotimaa juna"}},
      {ski, tree.PathTo(ski), {"Artikkeli: Hiihto"}},
      {NodeNamed(u"Sää"), tree.PathTo(ski), {"Artikkeli: Sää"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    for (const auto& a : LevelAnnouncements(tree, c.node, c.previous)) got.push_back(U8(a));
    EXPECT_EQ(got, c.expected) << U8(tree.Node(c.node).text);
  }
}

TEST_F(Toc, FindNextByTitleWrapsUpwardsAndNeverMatchesTheStart) {
  std::vector<int> textsRead;
  auto matcher = [&](const TocNode& n) {
    textsRead.push_back(n.data);
    return false;
  };
  // The options are the text, whether case must match, and whether article texts are searched as
  // well. A start of -1 searches from the first node. The start node itself is skipped, so
  // searching again from Uutiset moves on to Uutiset uudelleen.
  TocFindOptions byTitle{u"uutiset", false, false};
  EXPECT_EQ(FindNextInToc(tree, -1, byTitle, matcher).node, NodeNamed(u"Uutiset"));
  EXPECT_EQ(FindNextInToc(tree, NodeNamed(u"Uutiset"), byTitle, matcher).node, NodeNamed(u"Uutiset uudelleen"));
  // From the deepest item the walk goes on through the parents' following siblings.
  TocFindOptions weather{u"Sää", true, false};
  EXPECT_EQ(FindNextInToc(tree, NodeNamed(u"Hiihto"), weather, matcher).node, NodeNamed(u"Sää"));
  // Sää is the only title matching here, and the start is skipped, so searching from Sää finds
  // nothing.
  EXPECT_EQ(FindNextInToc(tree, NodeNamed(u"Sää"), weather, matcher).node, -1);
  TocFindOptions exactCase{u"UUTISET", true, false};
  // With case matching on, UUTISET matches no title.
  EXPECT_EQ(FindNextInToc(tree, -1, exactCase, matcher).node, -1);
  // The third option is false in every search above, so the matcher is never called.
  EXPECT_TRUE(textsRead.empty()) << "texts are read only when asked";
}

// Starting from article 2, the walk passes Urheilu, Hiihto (3), Uutiset uudelleen (data 0) and Sää
// (4). Only the two article nodes are handed to the matcher. Sää's text holds LUMISADE, which
// matches when case may differ, and inText reports that the hit came from the text.
TEST_F(Toc, FindNextInTextsAsksOnlyArticlesAfterTheStart) {
  TocFindOptions options{u"lumisade", false, true};
  std::vector<int> asked;
  const TocFindResult r = FindNextInToc(tree, NodeNamed(u"Kotimaa juna"), options, [&](const TocNode& n) {
    asked.push_back(n.data);
    return EtsiArtikkelista(pub.Reader(), n.data, options.text, options.matchCase);
  });
  EXPECT_EQ(r.node, NodeNamed(u"Sää"));
  EXPECT_TRUE(r.inText);
  EXPECT_EQ(asked, (std::vector<int>{3, 4}));
  // Returning true from the last callback cancels the walk, giving a cancelled result with node
  // -1.
  const TocFindResult cancelled = FindNextInToc(tree, -1, options, [](const TocNode&) { return false; },
                                                [](int) { return true; });
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_EQ(cancelled.node, -1);
}

// Valid article numbers run from 1 to ArticleCount, and EtsiArtikkelista returns false for 0 and
// for ArticleCount + 1. Its last argument asks for exact case: article 1 begins with Lukeminen, so
// LUKEMINEN is found only when case may differ.
TEST_F(Toc, ArticleIndexNumbersAndTextSearch) {
  ph::CVsaValReader& r = pub.Reader();
  EXPECT_FALSE(IsValidArticle(r, 0));
  EXPECT_TRUE(IsValidArticle(r, 1));
  EXPECT_TRUE(IsValidArticle(r, r.ArticleCount()));
  EXPECT_FALSE(IsValidArticle(r, r.ArticleCount() + 1));
  EXPECT_FALSE(EtsiArtikkelista(r, 0, u"Lukeminen", false));
  EXPECT_FALSE(EtsiArtikkelista(r, r.ArticleCount() + 1, u"Lukeminen", false));
  EXPECT_TRUE(EtsiArtikkelista(r, 1, u"LUKEMINEN", false));
  EXPECT_FALSE(EtsiArtikkelista(r, 1, u"LUKEMINEN", true));
  EXPECT_TRUE(EtsiArtikkelista(r, 4, u"pakkanen", false));
}

// SelectionSpeech says the level only when it differs from `last`, and it updates `last`. Starting
// from -1, level 1 is said. Sää at the same level is said without a level. Hiihto at level 2
// brings the level back. The third argument marks a branch, which also gets a closed or open word
// chosen by the fourth; a leaf gets neither. Default options put the level first, {true, 1} puts
// it after the text, and {false, 0} leaves it out.
TEST(TreeSpeech, LevelIsSaidWhenItChangesAndArrangedBySettings) {
  TreeTexts texts;
  TreeSpeechOptions levelFirst;
  int last = -1;
  EXPECT_EQ(U8(SelectionSpeech(u"Uutiset", 1, true, false, last, levelFirst)), " taso 1  Uutiset  suljettu");
  EXPECT_EQ(last, 1);
  EXPECT_EQ(U8(SelectionSpeech(u"Sää", 1, false, false, last, levelFirst)), "Sää ");
  EXPECT_EQ(U8(SelectionSpeech(u"Hiihto", 2, false, false, last, levelFirst)), " taso 2  Hiihto ");
  TreeSpeechOptions levelAfter{true, 1};
  EXPECT_EQ(U8(SelectionSpeech(u"Urheilu", 3, true, true, last, levelAfter)), "Urheilu   taso 3  avattu");
  TreeSpeechOptions noLevel{false, 0};
  EXPECT_EQ(U8(SelectionSpeech(u"Urheilu", 1, true, true, last, noLevel)), "Urheilu  avattu");
  // With true, HomeEndSpeech puts the first-item text in front of the usual selection speech.
  EXPECT_EQ(U8(HomeEndSpeech(true, u"Pääkirjoitus", 1, false, false, last, levelFirst)),
            "Ensimmäinen.  taso 1  Pääkirjoitus ");
  EXPECT_EQ(U8(CurrentItemSpeech(u"Uutiset", true, true)), "Uutiset  avattu");
  // ItemDescription gives the level, and for a branch it adds the closed or open word, joined by
  // single spaces.
  EXPECT_EQ(U8(ItemDescription(2, true, false)), "taso 2 suljettu");
  EXPECT_EQ(U8(ItemDescription(1, false, false)), "taso 1");
  // The status text ends in trailing spaces, and the comparison includes them.
  EXPECT_EQ(TreeStatusText(2, 5, 3), "2/5  [3]          ");
}

// The expected name reads as 126, 12 (tm_mon 11 plus one), 13, and then 8ca0, which is 36000, the
// seconds in ten hours, written in hex. At midnight that last part is just 0, as the split literal
// shows.
TEST(TocTexts, ArchiveNameAtTenOClockEndsInSecondsAsHex) {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 13;
  t.tm_hour = 10;
  EXPECT_EQ(ArchiveDefaultName(t), "12612138ca0.rvf");
  t.tm_hour = 0;
  EXPECT_EQ(ArchiveDefaultName(t), "1261213" "0.rvf");
}

class Workbook : public ::testing::Test {
 protected:
  // Members are built in declaration order, so settings exists before pub is packed. The
  // destination is set in the body, after both are built, and each helper below reads it from
  // there.
  Workbook() : pub(Source(), "Tehtavat.rvf") {
    CRavikaReg().SetDizavDestinationFolder(settings.root() + "/kirjat");
  }
  // The TocSource publication marked as a workbook. Index 1 is article 2, Kotimaa juna, which is
  // flagged as the workbook entry.
  static ph::PackSource Source() {
    ph::PackSource s = test::TocSource();
    s.identity.kind = ph::kWorkbookKind;
    s.articles[1].extraFlags = ph::kEntryWorkbook;
    return s;
  }
  test::TempSettings settings;
  test::PackedPublication pub;
};

TEST_F(Workbook, FolderIsTheDestinationAndTheControlFileName) {
  std::string folder;
  // The folder is the destination plus the control file's name without its extension, ending in a
  // slash. Article 12 becomes its number padded to eight digits plus .txt. A control path that
  // ends in a slash has no file name and fails.
  ASSERT_TRUE(WorkbookFolder(folder, "/levy/Lehdet/Tehtavat.rvf"));
  EXPECT_EQ(folder, settings.root() + "/kirjat/Tehtavat/");
  EXPECT_EQ(WorkbookArticleFile(folder, 12), folder + "00000012.txt");
  EXPECT_FALSE(WorkbookFolder(folder, "/levy/Lehdet/"));
}

TEST_F(Workbook, SaveTempWritesOnceAndRewritesAnEmptyCopy) {
  std::string path;
  // The first save writes the article's text under the workbook folder and stores its title in the
  // settings, keyed by the file name.
  ASSERT_EQ(SaveTemp(pub.Reader(), 2, "Kotimaa juna", "00000002.txt", path), SaveTempResult::Written);
  EXPECT_EQ(path, settings.root() + "/kirjat/Tehtavat/00000002.txt");
  EXPECT_EQ(GetSettingText(&settings.handler(), setting::kWorkbookTitle.Named("00000002.txt")), "Kotimaa juna");
  std::string text;
  ASSERT_TRUE(ReadWholeFile(path, text));
  EXPECT_NE(text.find("junayhteys"), std::string::npos);

  // The user's own edits are kept.
  std::ofstream(path) << "Omat vastaukset";
  // A file that is not empty counts as the user's work: SaveTemp reports AlreadyThere and leaves
  // the file as it is.
  ASSERT_EQ(SaveTemp(pub.Reader(), 2, "Kotimaa juna", "00000002.txt", path), SaveTempResult::AlreadyThere);
  ASSERT_TRUE(ReadWholeFile(path, text));
  EXPECT_EQ(text, "Omat vastaukset");
  // Unlike EtsiArtikkelista, this function's second argument means case may differ, so true finds
  // Omat for OMAT.
  EXPECT_TRUE(FindInWorkbookArticle(u"OMAT", true, pub.Path(), 2));
  EXPECT_FALSE(FindInWorkbookArticle(u"OMAT", false, pub.Path(), 2));

  // The temporary stream truncates the file and closes at the end of the statement, leaving an
  // empty file, which SaveTemp writes again.
  std::ofstream(path, std::ios::trunc).flush();
  ASSERT_EQ(SaveTemp(pub.Reader(), 2, "Kotimaa juna", "00000002.txt", path), SaveTempResult::Written);
  ASSERT_TRUE(ReadWholeFile(path, text));
  EXPECT_NE(text.find("junayhteys"), std::string::npos);
}

// Article 12 of Lehdet/Tehtavat.rvf with the destination Kirjat: Kirjat/Tehtavat/00000012.txt,
// however the destination is written, and searched as the user's 8-bit or UTF-8 text.
TEST_F(Workbook, ArticleTwelveIsFoundInItsOwnFile) {
  const std::string control = settings.root() + "/Lehdet/Tehtavat.rvf";
  // A destination with or without a trailing slash gives the same article path.
  for (const std::string& destination : {settings.root() + "/Kirjat", settings.root() + "/Kirjat/"}) {
    SCOPED_TRACE(destination);
    CRavikaReg().SetDizavDestinationFolder(destination);
    std::string folder;
    ASSERT_TRUE(WorkbookFolder(folder, control));
    EXPECT_EQ(WorkbookArticleFile(folder, 12), settings.root() + "/Kirjat/Tehtavat/00000012.txt");
  }
  const std::string file = settings.root() + "/Kirjat/Tehtavat/00000012.txt";
  struct Case {
    std::string bytes;
    std::u16string text;
    bool caseInsensitive;
    int article;
    bool found;
  };
  const Case cases[] = {
      {"S\xe4\xe4 ja LIIKENNE", u"sää", true, 12, true},        // Windows-1252
      {"S\xc3\xa4\xc3\xa4 ja LIIKENNE", u"SÄÄ", true, 12, true},  // UTF-8
      {"S\xe4\xe4 ja LIIKENNE", u"Liikenne", false, 12, false},
      {"S\xe4\xe4 ja LIIKENNE", u"LIIKENNE", false, 12, true},
      {"S\xe4\xe4 ja LIIKENNE", u"sää", true, 13, false},       // no file of its own
  };
  // Nothing else here creates the workbook folder, so the test makes it before writing the article
  // file.
  ASSERT_TRUE(CreateFolders(FolderOf(file)));
  for (const Case& c : cases) {
    // Binary mode writes the bytes exactly as given; each case replaces the previous file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(FindInWorkbookArticle(c.text, c.caseInsensitive, control, c.article), c.found)
        << U8(c.text) << " in article " << c.article;
  }
  std::filesystem::remove_all(settings.root() + "/Kirjat/Tehtavat");
  // Once the folder is removed, the search finds nothing rather than falling back to the packed
  // text.
  EXPECT_FALSE(FindInWorkbookArticle(u"sää", true, control, 12));
}

TEST_F(Workbook, NoDestinationFolderIsReported) {
  // An empty destination gives NoFolder from SaveTemp, and searching finds nothing.
  CRavikaReg().SetDizavDestinationFolder("");
  std::string path;
  EXPECT_EQ(SaveTemp(pub.Reader(), 2, "x", "00000002.txt", path), SaveTempResult::NoFolder);
  EXPECT_FALSE(FindInWorkbookArticle(u"juna", true, pub.Path(), 2));
}

}  // namespace
}  // namespace rv
