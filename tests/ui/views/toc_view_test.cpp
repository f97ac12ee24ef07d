// The table of contents on the sample newspaper, offscreen: what is spoken while moving, what
// an opened article is handed, find next, bookmarks and the last reading position, and the
// return to the remembered place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <stdexcept>

#include "core/lang/lang_module.h"
#include "core/bookmarks/recent_files.h"
#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/bookmarks/bookmarks.h"
#include "core/bookmarks/rvf_bookmark.h"
#include "core/pubfile/val_reader.h"
#include "core/reading/reading_fakes.h"
#include "core/reading/reading_state.h"
#include "core/settings/ravika_reg.h"
#include "core/shell/help_topics.h"
#include "support/shipped_texts.h"
#include "support/temp_settings.h"
#include "support/ui_test_support.h"
#include "ui/framework/prompts.h"
#include "core/reading/dispatcher_reading_speech.h"
#include "ui/bookmarks/add_bookmark_dlg.h"
#include "ui/views/article_links.h"
#include "ui/views/arkistoi_dlg.h"
#include "ui/views/find_dlg.h"
#include "ui/views/publication_doc.h"
#include "ui/views/publication_template.h"
#include "ui/views/publication_view.h"
#include "core/settings/setting_access.h"
#include "support/test_view_environment.h"
#include "core/shell/command_ids.h"
#include "core/lang/lang_ids.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

// An article window as the table of contents sees it: the request it was opened with and the
// positions it was asked to apply.
class OpenedArticle : public QWidget, public CView, public IBookmarkPositionView {
 public:
  OpenedArticle(const ArticleRequest& r) : CView(nullptr), request(r) {}
  QWidget* Widget() override { return this; }
  // Each call is kept in order, so a test can count positions: one when a bookmark opens the
  // window, another when it reuses the open window.
  void ApplyBookmarkPosition(const RVBookmark::CBookmark& record) override { applied.push_back(record); }
  ArticleRequest request;
  std::vector<RVBookmark::CBookmark> applied;
};

// Article windows are OpenedArticle objects owned by a vector. IsArticleOpen can then find one by
// control path and article number, and a repeated request reuses it.
class TocEnvironment : public test::TestViewEnvironment {
 public:
  TocEnvironment(IPrompts& prompts, const std::string& userFolder) : TestViewEnvironment(prompts), find(prompts) {
    // The bookmark store writes into the temporary user folder; the bookmark test checks that this
    // file exists after adding.
    store.SetFilePath(userFolder + "bookmarks.dat");
  }
  // A linear scan that needs both the path and the number to match. nullptr tells the view to open
  // a new window.
  CView* IsArticleOpen(const std::string& path, int n) override {
    for (auto& a : articles)
      if (a->request.controlPath == path && a->request.articleNumber == n) return a.get();
    return nullptr;
  }
  // The vector owns the window. The returned pointer stays valid while env lives, because a
  // unique_ptr's object does not move when the vector grows.
  CView* OpenArticleWnd(const ArticleRequest& r) override {
    articles.push_back(std::make_unique<OpenedArticle>(r));
    return articles.back().get();
  }
  // Opening another publication always fails in these tests.
  bool OpenPublication(const std::string&) override { return false; }
  // One find dialog serves every search, so the text and options stay between Find and Find next.
  IFindDialog* FindDialog() override { return &find; }

  CProgramFindDialog find;
  std::vector<std::unique_ptr<OpenedArticle>> articles;
};

std::string Lang(int id) { return LangString(id); }

class TocView : public ::testing::Test {
 protected:
  // Members are built in declaration order, so settings and prompts already exist when env is made
  // from them. Message boxes answer Ok, and no dialog is shown. Every dialog the view runs goes to
  // Answer instead.
  TocView() : env(prompts, settings.userFolder()) {
    prompts.otherwise = BoxAnswer::Ok;
    prompts.showDialogs = false;
    prompts.onExec = [this](QDialog& dialog) { return Answer(dialog); };
    // A copy of the sample, since the last-position commands write into the control file.
    for (const char* ext : {".rvf", ".001", ".002"}) {
      fs::copy_file(ProgramFolder() + "samples/RavikanSanomat" + ext, settings.root() + "/RavikanSanomat" + ext);
    }
    path = settings.root() + "/RavikanSanomat.rvf";
    // The template is built on env, so documents it opens use the fake article windows, speech,
    // bookmark store and find dialog.
    publications = MakePublicationTemplate(env);
  }
  // The template and its documents are released in the destructor body, before env, prompts and
  // settings are destroyed.
  ~TocView() override { publications.reset(); }
  // Returns nullptr when the document does not open. processEvents lets queued events run before
  // the caller checks selection and speech.
  CPublicationView* Open() {
    CDocument* doc = publications->OpenDocumentFile(path);
    QCoreApplication::processEvents();
    return doc ? dynamic_cast<CPublicationView*>(doc->FirstView()) : nullptr;
  }
  // The spoken history is cleared first, so speech.Last and speech.Texts describe only what this
  // key caused.
  void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    speech.said.clear();
    QTest::keyClick(w, key, mods);
  }
  std::string Current(CPublicationView* v) { return CTreeViewEx::ItemText(v->currentIndex()).toStdString(); }
  // The find, archive and bookmark dialogs filled in as the test says.
  int Answer(QDialog& dialog) {
    if (auto* find = dynamic_cast<CFindDlg*>(&dialog)) {
      find->Edit()->setText(findText);
      find->ArticlesBox()->setChecked(findInArticles);
      find->accept();
      return QDialog::Accepted;
    }
    if (auto* archive = dynamic_cast<CArkistoiDlg*>(&dialog)) {
      archiveTarget = archive->Target().toStdString();
      archive->NameEdit()->setText(archiveName);
      archive->TitleEdit()->setText(archiveTitle);
      archive->CategoryList()->setCurrentIndex(1);
      archive->accept();
      return archive->result();
    }
    if (auto* add = dynamic_cast<CAddBookmarkDlg*>(&dialog)) {
      proposedNames.push_back(add->Name().toStdString());
      return QDialog::Accepted;
    }
    return QDialog::Rejected;
  }

  test::TempSettings settings;
  ShippedTexts texts;
  test::FakePrompts prompts;
  QString findText;
  bool findInArticles = false;
  QString archiveName;
  QString archiveTitle;
  std::string archiveTarget;
  std::vector<std::string> proposedNames;
  TocEnvironment env;
  // Bound to env.speech. It is declared after env, so the reference is made to an already built
  // object.
  test::FakeSpeech& speech = env.speech;
  std::string path;
  std::unique_ptr<CDocTemplate> publications;
};

// Takes the level text, replaces its first "%d" with n and pads one space on each side. For a text
// "level %d" and n = 2 the result is " level 2 ". The text must contain "%d", or replace throws
// std::out_of_range.
std::string Level(int n) { return " " + LangString(kStrLevel).replace(LangString(kStrLevel).find("%d"), 2, std::to_string(n)) + " "; }

TEST_F(TocView, MovingSpeaksItemsWithTheirLevelWhenItChanges) {
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Doc()->Title().toStdString(), "Ravikan Sanomat 13.12.2026");
  EXPECT_EQ(v->Tree().ArticleCount(), v->Doc()->Reader()->ArticleCount());
  const std::string closed = Lang(kStrCollapsed);

  EXPECT_EQ(Current(v), "Pääkirjoitus: Kirjasto kuuluu kaikille") << "the window opens on its first item";
  EXPECT_EQ(speech.Last(), Level(1) + " Pääkirjoitus: Kirjasto kuuluu kaikille ");
  // The item opened on is spoken at priority 100, below the restore notice checked in the
  // reopening test.
  EXPECT_EQ(speech.said.back().priority, 100);
  Key(v, Qt::Key_Down);
  EXPECT_EQ(speech.Last(), "Uutiset  " + closed) << "a sibling is spoken without its level";
  // Return on a menu moves into its first child. The level is spoken again because it changed from
  // 1 to 2.
  Key(v, Qt::Key_Return);
  EXPECT_EQ(Current(v), "Kotimaa");
  EXPECT_EQ(speech.Last(), Level(2) + " Kotimaa  " + closed);
  Key(v, Qt::Key_Tab);
  EXPECT_EQ(Current(v), "Ulkomaat");
  Key(v, Qt::Key_Tab);
  EXPECT_EQ(Current(v), "Talous") << "after the last sibling Tab goes to the parent's next sibling";
  EXPECT_EQ(speech.Last(), Level(1) + " Talous  " + closed);
  // Shift+Tab walks siblings backwards, from Talous back to Uutiset.
  Key(v, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(Current(v), "Uutiset");
  // Space only toggles the current menu, so the same item is spoken with its new state.
  Key(v, Qt::Key_Space);
  EXPECT_EQ(speech.Last(), "Uutiset  " + Lang(kStrExpanded));
  Key(v, Qt::Key_End);
  EXPECT_EQ(Current(v), "Teemat");
  // Texts must hold exactly one utterance: the last-item notice joined to the item, not two
  // separate ones.
  EXPECT_EQ(speech.Texts(), std::vector<std::string>{Lang(kStrLastItem) + " " + Level(1) + " Teemat  " + closed});
  Key(v, Qt::Key_Home);
  EXPECT_EQ(Current(v), "Pääkirjoitus: Kirjasto kuuluu kaikille");
  // The stop counter is read before the key, so the check proves a single stop from Control alone.
  const int stops = speech.stops;
  QTest::keyPress(v, Qt::Key_Control);
  EXPECT_EQ(speech.stops, stops + 1) << "Ctrl alone silences";
  QTest::keyRelease(v, Qt::Key_Control);
}

TEST_F(TocView, OpensOnItsFirstItemSpokenSoThatEnterOpensIt) {
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->currentIndex().isValid()) << "nothing selected: Enter would open nothing";
  EXPECT_EQ(v->currentIndex(), v->TopLevel(0));
  EXPECT_TRUE(v->selectionModel()->isSelected(v->currentIndex()));
  ASSERT_FALSE(speech.said.empty());
  EXPECT_EQ(speech.Last(), Level(1) + " Pääkirjoitus: Kirjasto kuuluu kaikille ");

  // With the first item already selected, Return opens article 1 with no other key.
  Key(v, Qt::Key_Return);
  ASSERT_EQ(env.articles.size(), 1u);
  EXPECT_EQ(env.articles[0]->request.articleNumber, 1);
}

TEST_F(TocView, BackspaceGoesToTheTopLevelAncestorAndStatusShowsThePlace) {
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->SelectArticle(4));
  EXPECT_EQ(Current(v), "Uusi junayhteys pääkaupunkiseudulle alkaa keväällä");
  // The expected status text is taken as the view builds it, trailing spaces included.
  EXPECT_EQ(v->UpdateStatusText().toStdString(), "3/5  [3]          ");
  Key(v, Qt::Key_Backspace);
  EXPECT_EQ(Current(v), "Uutiset");
  // No level is spoken here, since level 1 was already said when the window opened.
  EXPECT_EQ(speech.Last(), "Uutiset  " + Lang(kStrExpanded)) << "level 1 was spoken at the opening and the quiet selection";
}

TEST_F(TocView, EnterOnAnArticleOpensItWithTheChangedLevels) {
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  v->SelectArticle(7);  // Ulkomaat / Ilmastokokous
  Key(v, Qt::Key_Return);
  ASSERT_EQ(env.articles.size(), 1u);
  const ArticleRequest& r = env.articles[0]->request;
  EXPECT_EQ(r.articleNumber, 7);
  EXPECT_EQ(r.controlPath, path);
  EXPECT_EQ(r.reader, v->Doc()->Reader());
  // value2 carries the tree window, and FromTreeWindow must map it back to the same view.
  EXPECT_EQ(CPublicationView::FromTreeWindow(reinterpret_cast<QWidget*>(r.value2)), v);
  std::vector<std::u16string> expected{u"Taso 1: Uutiset", u"Taso 2: Ulkomaat", u"Artikkeli: Ilmastokokous päättyi kompromissiin"};
  // The announcements name each level the reader enters and then the article. The check right
  // after shows they are built from what changed against article 7.
  EXPECT_EQ(v->TakeOpenAnnouncements(), expected);
  // The next article in the same menu only announces itself.
  EXPECT_EQ(v->LevelAnnouncements(8), std::vector<std::u16string>{u"Artikkeli: Viron kunnallisvaaleissa ennätysmäärä ehdokkaita"});
  // The view hands out the document's own reader, not a second one.
  EXPECT_EQ(v->PublicationReader().get(), v->Doc()->Reader());
}

TEST_F(TocView, ContinuousReadingFromAMenuOpensItsFirstArticle) {
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  v->SelectQuietly(v->TopLevel(3));  // Urheilu
  v->OnCmdMsg(kCmdContinuousReading, nullptr);
  EXPECT_TRUE(env.ReadingSession().IsContinuousMode());
  ASSERT_EQ(env.articles.size(), 1u);
  // Continuous reading from the menu at top level 3 opens article 17 and switches the session to
  // continuous mode.
  EXPECT_EQ(env.articles[0]->request.articleNumber, 17);
}

TEST_F(TocView, FindNextByTitleAndInTexts) {
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  findText = QStringLiteral("lyhyesti");
  findInArticles = false;
  v->OnCmdMsg(kCmdEditFind, nullptr);
  // Title search starts from the current place and matches regardless of case.
  EXPECT_EQ(Current(v), "Lyhyesti kotimaasta");
  v->OnCmdMsg(kCmdFindNext, nullptr);
  EXPECT_EQ(Current(v), "Lyhyesti maailmalta");
  v->OnCmdMsg(kCmdFindNext, nullptr);
  // The third search has no later match; a box reports it and nothing is opened.
  EXPECT_EQ(prompts.BoxTexts().back(), Lang(kStrNotFoundLater));
  EXPECT_EQ(Current(v), "Lyhyesti maailmalta") << "a failed search keeps the place";
  EXPECT_TRUE(env.articles.empty());

  // A word only in an article's text opens that article to go on with the search.
  findText = QStringLiteral("pipeline-ei-ole");
  findInArticles = true;
  v->OnCmdMsg(kCmdEditFind, nullptr);
  // A word found in no title or text opens no article.
  EXPECT_TRUE(env.articles.empty());
  v->SelectArticle(1);
  std::string text;
  ASSERT_TRUE(v->Doc()->Reader()->ReadArticle(*v->Doc()->Reader()->ArticleAt(4), text));
  // The last word of article 4's text. If the text held no space, rfind gives npos, +1 wraps to 0
  // and the whole text is used.
  const std::string word = text.substr(text.rfind(' ') + 1);
  findText = QString::fromStdString(word);
  v->OnCmdMsg(kCmdEditFind, nullptr);
  ASSERT_FALSE(env.articles.empty());
  // The test expects value1 of 1 in the request that opens an article to go on with a text search.
  EXPECT_EQ(env.articles.back()->request.value1, 1);
  EXPECT_TRUE(v->TakeOpenFound());
  // The search from the publication is also stored in the settings.
  EXPECT_EQ(GetSettingOr(&settings.handler(), setting::kSearchFromPublication, 0), 1);
}

TEST_F(TocView, BookmarksAndTheLastReadingPosition) {
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  const int articles = v->Doc()->Reader()->ArticleCount();
  v->SelectArticle(12);
  const std::string title = Current(v);
  v->OnCmdMsg(kCmdAddBookmark, nullptr);
  // The bookmark dialog is offered the current item's title as its name, exactly once.
  ASSERT_EQ(proposedNames, std::vector<std::string>{title});
  ASSERT_EQ(env.store.Count(), 1);
  const RVBookmark::CBookmark added = env.store.GetAt(0);
  EXPECT_EQ(added.GetType(), RVBookmark::BookmarkType::TocItem);
  EXPECT_EQ(added.GetArticleNumber(), 12);
  EXPECT_EQ(QString::fromStdU16String(added.GetFilePath()).toStdString(), path);
  EXPECT_TRUE(FileExists(settings.userFolder() + "bookmarks.dat"));

  speech.said.clear();
  // Saving the last position writes into the copied control file and is spoken.
  v->OnCmdMsg(kCmdSaveLastPosition, nullptr);
  EXPECT_EQ(speech.Last(), Lang(kStrLastPositionSaved));
  v->SelectArticle(1);
  speech.said.clear();
  v->OnCmdMsg(kCmdGoToLastPosition, nullptr);
  EXPECT_EQ(Current(v), title);
  EXPECT_EQ(speech.Last(), title + " ");
  std::string text;
  // The last article is still read after the rewrite, so the reader's offsets stay usable.
  EXPECT_TRUE(v->Doc()->Reader()->ReadArticle(*v->Doc()->Reader()->ArticleAt(articles - 1), text))
      << "the open reader still reads the rewritten file";

  // The first removal is reported in a box. The second finds nothing, and so does going to the
  // position.
  v->OnCmdMsg(kCmdRemoveLastPosition, nullptr);
  EXPECT_EQ(prompts.BoxTexts().back(), Lang(kStrLastPositionRemoved));
  speech.said.clear();
  v->OnCmdMsg(kCmdRemoveLastPosition, nullptr);
  EXPECT_EQ(speech.Last(), Lang(kStrNoLastPosition));
  v->OnCmdMsg(kCmdGoToLastPosition, nullptr);
  EXPECT_EQ(speech.Last(), Lang(kStrNoLastPosition));
}

TEST_F(TocView, RunBookmarkFindsTocItemsAndOpensArticlePositions) {
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  RVBookmark::CBookmark byText;
  byText.SetType(RVBookmark::BookmarkType::TocItem);
  byText.SetSearchText(u"Kulttuuri");
  // A TocItem bookmark is found by its search text, compared exactly, case included.
  EXPECT_TRUE(v->RunBookmark(byText));
  EXPECT_EQ(Current(v), "Kulttuuri");
  byText.SetSearchText(u"kulttuuri");
  EXPECT_FALSE(v->RunBookmark(byText)) << "the text is compared exactly";

  RVBookmark::CBookmark position;
  position.SetType(RVBookmark::BookmarkType::ArticlePosition);
  position.SetArticleNumber(5);
  position.SetSelection(10, 20);
  ASSERT_TRUE(v->RunBookmark(position));
  ASSERT_EQ(env.articles.size(), 1u);
  EXPECT_EQ(env.articles[0]->request.articleNumber, 5);
  // The first run opens article 5, and the position reaches the new window once.
  ASSERT_EQ(env.articles[0]->applied.size(), 1u) << "the window did not take the pending record itself";
  // An open window of the article gets the position directly.
  ASSERT_TRUE(v->RunBookmark(position));
  EXPECT_EQ(env.articles.size(), 1u);
  EXPECT_EQ(env.articles[0]->applied.size(), 2u);

  position.SetArticleNumber(41);
  // The test expects article number 41 to be refused. A default bookmark is refused too and
  // reported as invalid.
  EXPECT_FALSE(v->RunBookmark(position));
  EXPECT_FALSE(v->RunBookmark(RVBookmark::CBookmark()));
  EXPECT_EQ(prompts.BoxTexts().back(), Lang(kStrInvalidBookmark));
}

TEST_F(TocView, ReopeningReturnsToTheRememberedItem) {
  {
    CPublicationView* v = Open();
    ASSERT_NE(v, nullptr);
    v->SelectItem(v->model()->index(1, 0, v->TopLevel(2)));  // Talous / Markkinat
    // Closing the document remembers the selected item for the next open.
    publications->CloseAllDocuments();
  }
  speech.said.clear();
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(Current(v), "Markkinat");
  ASSERT_GE(speech.said.size(), 2u);
  // The notice first, then the item, which waits behind the notice's higher priority.
  const auto notice = speech.said.end() - 2;
  EXPECT_EQ(notice->text, "Lukukohta palautettu.");
  EXPECT_EQ(notice->priority, 191);
  EXPECT_EQ(speech.said.back().text, Level(2) + " Markkinat  " + Lang(kStrCollapsed));
  EXPECT_EQ(speech.said.back().priority, 100);
  EXPECT_TRUE(env.articles.empty());

  // A remembered place inside an article opens the article, which restores the position.
  const int node = v->Tree().ArticleNode(9);
  // The remembered place is set one past the entry position of article 9's node, so it falls
  // inside that article.
  env.recent.UpdatePlace(path, static_cast<int>(v->Tree().Node(node).entryPos + 1), 25);
  publications->CloseAllDocuments();
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(env.articles.size(), 1u);
  EXPECT_EQ(env.articles[0]->request.articleNumber, 9);
  // The restore is left pending, for the article window to apply the position itself.
  EXPECT_TRUE(env.recent.IsRestorePending()) << "left for the article window";
}

TEST_F(TocView, AMissingOrDamagedFileShowsItsMessageAndOpensNothing) {
  const std::string good = path;
  path = settings.root() + "/eiole.rvf";
  // A missing file shows the file-not-found box and leaves no document in the template.
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(prompts.BoxTexts().back(), Lang(kStrFileNotFound));
  EXPECT_TRUE(publications->Documents().empty());

  // A control file cut short is not opened in silence: the user hears why.
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(good, bytes));
  path = settings.root() + "/rikki.rvf";
  // Only the first 40 bytes are written, so the control file is cut short.
  WriteFileAtomically(path, bytes.substr(0, 40));
  prompts.boxes.clear();
  EXPECT_EQ(Open(), nullptr);
  ASSERT_EQ(prompts.boxes.size(), 1u);
  // Exactly one box appears, and it names the damaged file.
  EXPECT_NE(prompts.BoxTexts()[0].find("rikki.rvf"), std::string::npos) << prompts.BoxTexts()[0];
  EXPECT_TRUE(publications->Documents().empty());
}

TEST_F(TocView, ArchivingCopiesAnArticleIntoTheArchiveFolder) {
  // The archive folder is set before opening, under the temporary root.
  CRavikaReg().SetArchiveFolder(settings.root() + "/arkisto");
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  v->setCurrentIndex(QModelIndex());
  v->OnCmdMsg(kCmdArchive, nullptr);
  // With no current item, archiving asks for an article to be chosen.
  EXPECT_EQ(prompts.BoxTexts().back(), Lang(kStrChooseArticleToArchive)) << "no article selected";

  // Articles in the numbered data files are not archived.
  v->SelectArticle(2);
  prompts.boxes.clear();
  v->OnCmdMsg(kCmdArchive, nullptr);
  // Article 2 lies in a numbered data file, so archiving it shows no box at all.
  EXPECT_TRUE(prompts.boxes.empty());

  v->SelectArticle(1);
  archiveName = QStringLiteral("Ravikan Sanomat");
  v->OnCmdMsg(kCmdArchive, nullptr);
  // A name without an issue title is refused with a box asking for the title.
  EXPECT_EQ(prompts.BoxTexts().back(), Lang(kStrIssueTitleMissing)) << "the issue title is asked for";

  archiveTitle = QStringLiteral("Pääkirjoitukset");
  v->OnCmdMsg(kCmdArchive, nullptr);
  EXPECT_EQ(prompts.BoxTexts().back(), Lang(kStrArticleArchived));
  // rfind with position 0 is a starts-with check: the target must lie in the archive folder.
  EXPECT_EQ(archiveTarget.rfind(settings.root() + "/arkisto/", 0), 0u);
  ph::CVsaValReader copy;
  // The archived copy loads as a publication of its own, holding only article 1 with the given
  // subtitle.
  ASSERT_TRUE(copy.Load(archiveTarget));
  EXPECT_EQ(copy.Identity().subtitle, "Pääkirjoitukset");
  EXPECT_EQ(copy.Identity().category, 2);
  ASSERT_EQ(copy.ArticleCount(), 1);
  EXPECT_EQ(copy.ArticleAt(0)->title, "Pääkirjoitus: Kirjasto kuuluu kaikille");

  // The same name and issue title again is refused.
  v->OnCmdMsg(kCmdArchive, nullptr);
  // A second archive under the same name and issue title is refused.
  EXPECT_EQ(prompts.BoxTexts().back(), "Annetun tyyppinen ja niminen julkaisu on jo olemassa, vaihda nimeä");
}

TEST_F(TocView, HelpFontAndSpellingCommands) {
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  // F1: the help topic of the table of contents.
  EXPECT_TRUE(v->OnCmdMsg(kCmdContextHelp, nullptr));
  // F1 asks the environment for the table-of-contents help topic, once.
  EXPECT_EQ(env.helpTopics, std::vector<int>{kHelpTableOfContents});

  // The font dialog stores its choice and the tree takes it.
  prompts.font = QFont(QStringLiteral("DejaVu Sans"), 24);
  EXPECT_TRUE(v->OnCmdMsg(kCmdChooseFont, nullptr));
  // The chosen size is stored in the settings and applied to the tree's font.
  EXPECT_EQ(GetSetting(&settings.handler(), setting::kFontSize), 24);
  EXPECT_EQ(v->font().pointSize(), 24);

  // Spelling the item: a failure is shown with kStrSpellFailed.
  Key(v, Qt::Key_Down);
  EXPECT_TRUE(v->OnCmdMsg(kCmdSpell, nullptr));
  ASSERT_FALSE(speech.said.empty());
  EXPECT_TRUE(speech.said.back().spelled);
  struct FailingSpeech : test::FakeSpeech {
    void SpellText(const std::u16string&) override { throw std::runtime_error("spelling failed"); }
  } failing;
  // Speech that throws while spelling must show kStrSpellFailed in a box.
  env.UseSpeech(failing);
  prompts.boxes.clear();
  v->OnCmdMsg(kCmdSpell, nullptr);
  // The real fake speech is restored before any ASSERT. An early return would otherwise leave env
  // holding the local failing object.
  env.UseSpeech(env.speech);
  ASSERT_EQ(prompts.boxes.size(), 1u);
  EXPECT_EQ(prompts.BoxTexts()[0], Lang(kStrSpellFailed));
}

TEST(FindDialog, FocusTextsNameTheControlAndItsState) {
  ShippedTexts texts;
  test::FakePrompts prompts;
  CFindDlg dlg(prompts);
  dlg.Edit()->setText(QStringLiteral("juna"));
  // An edit field's focus text is its contents followed by the edit-field word.
  EXPECT_EQ(CFindDlg::FocusText(dlg.Edit()).toStdString(), "juna " + Lang(kStrEditField));
  dlg.MatchCaseBox()->setChecked(true);
  EXPECT_EQ(CFindDlg::FocusText(dlg.MatchCaseBox()).toStdString(),
            dlg.MatchCaseBox()->text().remove(QLatin1Char('&')).toStdString() + " " + Lang(kStrCheckBox) + " " + Lang(kStrChecked));
  dlg.ArticlesBox()->setChecked(false);
  EXPECT_EQ(CFindDlg::FocusText(dlg.ArticlesBox()).toStdString(),
            dlg.ArticlesBox()->text().remove(QLatin1Char('&')).toStdString() + " " + Lang(kStrCheckBox));
}

}  // namespace
}  // namespace rv
