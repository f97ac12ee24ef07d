// The article window over real publications: the sample newspaper packed by the build and small
// publications packed by the tests. Speech is a recording fake; dialogs are answered by the
// test prompts.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>
#include <set>

#include "article_test_env.h"
#include "core/lang/lang_module.h"
#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "support/publication_builder.h"
#include "core/lang/lang_text.h"
#include "core/reading/reading_session.h"
#include "core/settings/setting_handler.h"
#include "support/temp_settings.h"
#include "core/views/article_last_position.h"
#include "core/settings/setting_access.h"
#include "core/shell/command_ids.h"
#include "core/speech/speech_priority.h"
#include "core/lang/lang_ids.h"

namespace rv {
namespace {

using ph::test::Article;

// Gives the text of a language-module string by id as std::string, for comparison with what the
// fake speech recorded.
std::string Lang(int id) { return LangText(id); }

class ArticleWindow : public test::ArticleWindowTest {
 protected:
  // Every sentence spoken was the one highlighted when it was spoken.
  void ExpectHighlightMatchesSpeech() {
    // Notices spoken between sentences, such as text end or next article, have no highlighted
    // counterpart and are skipped.
    std::set<std::string> messages;
    for (int id : {kStrTextEnd, kStrTextStart, kStrPublicationEnd, kStrNextArticle, kStrContinuousOn, kStrContinuousReading}) messages.insert(Lang(id));
    // HighlightSpeech appends to both vectors on each SpeakString, so equal sizes pair each
    // sentence with its own highlight.
    ASSERT_EQ(speech.sentences.size(), speech.highlighted.size());
    int checked = 0;
    for (size_t i = 0; i < speech.sentences.size(); ++i) {
      if (messages.count(speech.sentences[i])) continue;
      EXPECT_EQ(speech.highlighted[i], speech.sentences[i]) << "step " << i;
      ++checked;
    }
    // Guards against a pass where only notices were spoken and nothing was compared.
    EXPECT_GT(checked, 0);
  }

  // Three articles in two sections, the last one's text only in a data file.
  std::string PackSmall() {
    // The file is packed into the test's temporary folder; its data file pieni.001 sits there too,
    // and the damaged-article test truncates it.
    const std::string path = dir.File("pieni.rvf");
    ph::PackSource source = ph::test::FlatSource({Article("Eka", {"Kissa istui. Koira haukkui."}),
                                                  Article("Toka", {"Sade jatkui."}, 1),
                                                  Article("Kolmas", {"Kissa palasi."}, 1)});
    ph::test::Pack(source, path);
    return path;
  }

  // Temporary folder that owns the packed files for the life of the test.
  ph::test::TempFolder dir;
  const std::string sample = ProgramFolder() + "samples/RavikanSanomat.rvf";
};

TEST_F(ArticleWindow, ReadsTheSampleWithTheSpokenSentenceHighlightedAndTabGoesOn) {
  // Article 1 of the sample is opened through its table of contents, which OpenArticle opens
  // first.
  CArticleView* view = env.OpenArticle(sample, 1);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDocument()->Title().toStdString(), "Pääkirjoitus: Kirjasto kuuluu kaikille");
  // Opening says the title at once, at the normal priority; the reading does not say it again.
  EXPECT_TRUE(view->Announcements().empty());
  ASSERT_FALSE(speech.said.empty());
  EXPECT_EQ(speech.said.back().text, "Artikkeli: Pääkirjoitus: Kirjasto kuuluu kaikille");
  EXPECT_EQ(speech.said.back().priority, kPriorityNormal);
  // Cleared so the later checks see only what the reading said.
  speech.said.clear();

  // Enter reads the article to its end; the wait ends on the text-end notice, after which the
  // reading session is no longer active.
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return speech.Said(Lang(kStrTextEnd)); }));
  EXPECT_FALSE(speech.Said("Artikkeli: Pääkirjoitus: Kirjasto kuuluu kaikille"));
  EXPECT_FALSE(env.ReadingSession().IsReadingActive());
  EXPECT_GT(speech.sentences.size(), 3u);
  ExpectHighlightMatchesSpeech();

  // Tab: the next article in the same window, its changed levels announced, reading again.
  speech.said.clear();
  // Tab reuses this window rather than opening another, so OnlyArticleView still returns it.
  QTest::keyClick(view, Qt::Key_Tab);
  EXPECT_EQ(env.OnlyArticleView(), view);
  EXPECT_EQ(view->ArticleNumber(), 2);
  EXPECT_EQ(view->GetDocument()->Title().toStdString(), "Valtuusto kokoontuu maanantaina talousarvion vuoksi");
  // At least four utterances: the three announcements checked below and more speech after them.
  ASSERT_TRUE(WaitFor([&] { return speech.said.size() >= 4; }));
  EXPECT_EQ(speech.said[0].text, "Taso 1: Uutiset");
  EXPECT_EQ(speech.said[1].text, "Taso 2: Kotimaa");
  EXPECT_EQ(speech.said[2].text, "Artikkeli: Valtuusto kokoontuu maanantaina talousarvion vuoksi");
  // A short pause lets further sentences be spoken before the highlight of each is compared.
  QTest::qWait(50);
  ExpectHighlightMatchesSpeech();
  // FakeTocView records the item it is asked to select when that event is delivered, so events are
  // processed first; 2 is the new article's number.
  QCoreApplication::processEvents();
  EXPECT_EQ(env.Toc(sample)->selected, std::vector<int>{2});
  // Escape stops the reading that Tab started.
  QTest::keyClick(view, Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(env.ReadingSession().IsReadingActive());
}

TEST_F(ArticleWindow, ContinuousReadingCrossesEveryArticleAndEndsAtThePublicationsEnd) {
  const std::string path = PackSmall();
  CArticleView* view = env.OpenArticle(path, 1);
  ASSERT_NE(view, nullptr);
  // Continuous reading starts from article 1 and runs until the publication-end notice is spoken.
  ASSERT_TRUE(view->OnCmdMsg(kCmdContinuousReading, nullptr));
  ASSERT_TRUE(WaitFor([&] { return speech.Said(Lang(kStrPublicationEnd)); }));
  // The window followed the reading to the last article.
  EXPECT_EQ(view->ArticleNumber(), 3);
  EXPECT_FALSE(env.ReadingSession().IsReadingActive());
  EXPECT_FALSE(env.ReadingSession().IsContinuousMode());
  // Reaching the publication's end is not a stop, so the stopped notice is never said.
  EXPECT_FALSE(speech.Said(Utf16ToUtf8(kContinuousStoppedText)));
  // Only sentences that were highlighted when spoken count as article text; for notices the
  // highlight holds other text.
  std::vector<std::string> read;
  for (size_t i = 0; i < speech.sentences.size(); ++i)
    if (speech.highlighted[i] == speech.sentences[i]) read.push_back(speech.sentences[i]);
  // The first sentence keeps its trailing space because the second follows it in the same text;
  // each article's last sentence has none.
  EXPECT_EQ(read, (std::vector<std::string>{"Kissa istui. ", "Koira haukkui.", "Sade jatkui.", "Kissa palasi."}));
  int nextNotices = 0;
  // One next-article notice per crossing: 1 to 2 and 2 to 3.
  for (const auto& u : speech.said) nextNotices += u.text == Lang(kStrNextArticle);
  EXPECT_EQ(nextNotices, 2);
  ExpectHighlightMatchesSpeech();
}

TEST_F(ArticleWindow, TabAndShiftTabAtTheEnds) {
  const std::string path = PackSmall();
  struct Case {
    int article;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int message;
  };
  // Shift+Tab on the first article and Tab on the last have nowhere to go: the window stays on its
  // article, says the matching notice and starts no reading.
  for (const Case& c : {Case{1, Qt::Key_Backtab, Qt::ShiftModifier, kStrTextStart}, Case{3, Qt::Key_Tab, Qt::NoModifier, kStrPublicationEnd}}) {
    CArticleView* view = env.OpenArticle(path, c.article);
    ASSERT_NE(view, nullptr);
    speech.said.clear();
    QTest::keyClick(view, c.key, c.mods);
    EXPECT_EQ(view->ArticleNumber(), c.article);
    EXPECT_TRUE(speech.Said(Lang(c.message))) << c.message;
    EXPECT_FALSE(env.ReadingSession().IsReadingActive());
    // Only the article windows are closed, so the publication and its table of contents stay open
    // for the next case.
    env.articles->CloseAllDocuments();
  }
}

TEST_F(ArticleWindow, DamagedArticleOpensWithTheReadersErrorText) {
  const std::string path = PackSmall();
  std::string data;
  // Cutting the data file to a third leaves article 3, whose text is only there, unreadable.
  ASSERT_TRUE(ReadWholeFile(dir.File("pieni.001"), data));
  ASSERT_TRUE(WriteFileAtomically(dir.File("pieni.001"), data.substr(0, data.size() / 3)));
  CArticleView* view = env.OpenArticle(path, 3);
  ASSERT_NE(view, nullptr);
  // The window shows the reader's last error instead of article text.
  EXPECT_EQ(view->toPlainText().toStdString(), env.Toc(path)->PublicationReader()->LastError());
  // Rules out a pass where both the text and the error are empty.
  EXPECT_FALSE(view->toPlainText().isEmpty());
}

TEST_F(ArticleWindow, FindNextAcrossArticlesMovesOnAndNeverWraps) {
  const std::string path = PackSmall();
  // Installs itself as the environment's find dialog until the end of the test; matching ignores
  // case by default, so "kissa" finds "Kissa".
  test::FindDialog find(env);
  find.text = QStringLiteral("kissa");
  CArticleView* view = env.OpenArticle(path, 1);
  ASSERT_NE(view, nullptr);
  // The first match is in this text; the next one is in article 3.
  ASSERT_TRUE(view->OnCmdMsg(kCmdFindNext, nullptr));
  EXPECT_EQ(view->ArticleNumber(), 1);
  EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("Kissa"));
  // The sentence holding the match is spoken.
  EXPECT_EQ(speech.said.back().text, "Kissa istui. ");
  // The next match lies past article 1's text, so the search moves on through the articles, says
  // the searching notice and leaves reading active in article 3.
  ASSERT_TRUE(view->OnCmdMsg(kCmdFindNext, nullptr));
  EXPECT_EQ(view->ArticleNumber(), 3);
  EXPECT_TRUE(speech.Said(Lang(kStrSearching)));
  EXPECT_TRUE(env.ReadingSession().IsReadingActive());
  // Stops that reading so the next searches start from a quiet window.
  view->StopAll();
  // "Koira" is only in article 1, before this one.
  find.text = QStringLiteral("Koira");
  // The search only goes forward: article 1 is not searched again, the window stays on 3 and a box
  // says nothing was found later.
  ASSERT_TRUE(view->OnCmdMsg(kCmdFindNext, nullptr));
  EXPECT_EQ(view->ArticleNumber(), 3);
  ASSERT_FALSE(prompts.boxes.empty());
  EXPECT_EQ(prompts.BoxTexts().back(), Lang(kStrNotFoundLater));
  // Without searching the articles: kStrNotFound is spoken.
  find.inArticles = false;
  // Searching only this article's text reports the miss by speech instead of a box.
  ASSERT_TRUE(view->OnCmdMsg(kCmdFindNext, nullptr));
  EXPECT_EQ(speech.said.back().text, Lang(kStrNotFound));
}

TEST_F(ArticleWindow, LastPositionIsSavedFoundInAnotherArticleAndRemovedOnce) {
  const std::string path = PackSmall();
  CArticleView* view = env.OpenArticle(path, 1);
  ASSERT_NE(view, nullptr);
  // Two Right presses leave the second sentence selected, and that becomes the saved range.
  QTest::keyClick(view, Qt::Key_Right);
  QTest::keyClick(view, Qt::Key_Right);
  EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("Koira haukkui."));
  ASSERT_TRUE(view->OnCmdMsg(kCmdSaveLastPosition, nullptr));
  EXPECT_EQ(speech.said.back().text, Lang(kStrLastPositionSaved));
  // Closing everything makes the next open start from nothing, as a new run would.
  env.CloseAll();

  // Another run: article 3 is open; going to the last position opens article 1 through the
  // table of contents and selects the saved range.
  CArticleView* other = env.OpenArticle(path, 3);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(other->OnCmdMsg(kCmdGoToLastPosition, nullptr));
  // Going there ran one bookmark through the table of contents, which opened article 1 and applied
  // the saved range.
  ASSERT_EQ(env.Toc(path)->ran.size(), 1u);
  CArticleView* first = dynamic_cast<CArticleView*>(env.IsArticleOpen(path, 1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->textCursor().selectedText(), QStringLiteral("Koira haukkui."));
  EXPECT_EQ(speech.said.back().text, "Koira haukkui.");

  // The first removal shows a box; once the position is gone, removing again and going to it both
  // speak that there is no last position.
  ASSERT_TRUE(first->OnCmdMsg(kCmdRemoveLastPosition, nullptr));
  EXPECT_EQ(prompts.BoxTexts().back(), Lang(kStrLastPositionRemoved));
  ASSERT_TRUE(first->OnCmdMsg(kCmdRemoveLastPosition, nullptr));
  EXPECT_EQ(speech.said.back().text, Lang(kStrNoLastPosition));
  ASSERT_TRUE(first->OnCmdMsg(kCmdGoToLastPosition, nullptr));
  EXPECT_EQ(speech.said.back().text, Lang(kStrNoLastPosition));
}

TEST_F(ArticleWindow, RememberedPlaceReturnsAfterARestart) {
  const std::string path = PackSmall();
  // Recent-files list kept in the temporary user folder; PublicationOpened registers the
  // publication under that title.
  const std::string mru = settings.userFolder() + "RavikaMRU.dat";
  env.recent.Load(mru);
  env.recent.PublicationOpened(path, "Testilehti");
  CArticleView* view = env.OpenArticle(path, 1);
  ASSERT_NE(view, nullptr);
  QTest::keyClick(view, Qt::Key_Right);
  QTest::keyClick(view, Qt::Key_Right);
  ASSERT_EQ(view->textCursor().selectedText(), QStringLiteral("Koira haukkui."));
  // The place reached with the two Right presses must reach the saved file; the list is saved
  // after the windows close.
  env.CloseAll();
  ASSERT_TRUE(env.recent.Save());

  // A fresh list read back from the file, as after a restart, replaces env.recent; the old list is
  // kept in restarted.
  CRecentFileList restarted;
  restarted.Load(mru);
  std::swap(env.recent, restarted);
  env.recent.PublicationOpened(path, "Testilehti");
  speech.said.clear();
  view = env.OpenArticle(path, 1);
  ASSERT_NE(view, nullptr);
  // The restored place is told first; the title waits behind it.
  ASSERT_GE(speech.said.size(), 2u);
  EXPECT_EQ(speech.said[speech.said.size() - 2].text, "Lukukohta palautettu.");
  // The restore notice comes second to last at priority 191, and the title is the last thing said.
  EXPECT_EQ(speech.said[speech.said.size() - 2].priority, 191);
  EXPECT_EQ(speech.said.back().text, "Artikkeli: Eka");
  // Opening used up the pending restore.
  EXPECT_FALSE(env.recent.IsRestorePending());
  speech.sentences.clear();
  speech.highlighted.clear();
  // Reading starts at the restored place, so the last sentence reached is the second one.
  view->StartArticleReading();
  ASSERT_TRUE(WaitFor([&] { return !speech.sentences.empty() && speech.sentences.back() == "Koira haukkui."; }));

  // Another article of the same publication does not take that place.
  env.CloseAll();
  // Swapping back, reloading the file and registering the publication again repeats the restart
  // before article 2 is opened.
  std::swap(env.recent, restarted);
  env.recent.Load(mru);
  env.recent.PublicationOpened(path, "Testilehti");
  speech.said.clear();
  view = env.OpenArticle(path, 2);
  EXPECT_FALSE(speech.Said("Lukukohta palautettu."));
  // Article 2 opens at the start of its text.
  EXPECT_EQ(view->textCursor().position(), 0);
}

TEST_F(ArticleWindow, TheCaretKeysMoveTheRememberedPlaceAsTheSentenceKeysDo) {
  const std::string path = PackSmall();
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {{"End", Qt::Key_End, Qt::NoModifier},
               {"Ctrl+End", Qt::Key_End, Qt::ControlModifier},
               {"Page Down", Qt::Key_PageDown, Qt::NoModifier},
               {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.recent.PublicationOpened(path, "Testilehti");
    // No restore is pending, so opening article 1 begins at its start.
    env.recent.ClearRestorePending();
    CArticleView* view = env.OpenArticle(path, 1);
    ASSERT_NE(view, nullptr);
    // The table of contents' place: the article's item, no position inside it.
    env.recent.UpdatePlace(path, 0, 0);
    QTest::keyClick(view, c.key, c.modifiers);
    // Each key must move the caret off the start, or the place check below would prove nothing.
    const int caret = view->textCursor().selectionStart();
    ASSERT_GT(caret, 0);
    const RecentFileEntry& entry = env.recent.At(env.recent.FindOrInsert(path));
    // The stored place is one past the caret: for a caret at 14 the entry holds 15.
    EXPECT_EQ(entry.placePosition, caret + 1);
    env.CloseAll();
  }
}

TEST_F(ArticleWindow, BookmarksOfEachKindAreKeptAndRunAfterReopening) {
  const std::string path = PackSmall();
  CArticleView* view = env.OpenArticle(path, 1);
  ASSERT_NE(view, nullptr);
  QTest::keyClick(view, Qt::Key_Right);
  QTest::keyClick(view, Qt::Key_Right);
  // Replaces the proposed name, which is noted in proposed and is the selected sentence.
  dialogs.bookmarkName = "Koirakohta";
  ASSERT_TRUE(view->OnCmdMsg(kCmdAddBookmark, nullptr));
  ASSERT_EQ(dialogs.proposed.size(), 1u);
  EXPECT_EQ(dialogs.proposed[0], "Koira haukkui.");
  // A table-of-contents bookmark for article 2, added to the store directly.
  RVBookmark::CBookmark toc;
  toc.SetType(RVBookmark::BookmarkType::TocItem);
  toc.SetName(u"Toka");
  toc.SetFilePath(Utf8ToUtf16(path));
  toc.SetArticleNumber(2);
  toc.SetSearchText(u"Toka");
  ASSERT_TRUE(env.store.Add(toc));
  ASSERT_TRUE(env.store.Save());
  env.CloseAll();
  // Reset so the count below shows how many publications running the bookmarks opened.
  env.publicationsOpened = 0;

  // A fresh store from the file, as after a restart; nothing of the publication is open.
  RVBookmark::CBookmarks reloaded;
  ASSERT_TRUE(reloaded.Load(env.store_path, 255));
  ASSERT_EQ(reloaded.Count(), 2);
  // Bookmarks come back in the order they were added, so the position bookmark is first.
  const RVBookmark::CBookmark place = reloaded.GetAt(0);
  EXPECT_EQ(place.GetType(), RVBookmark::BookmarkType::ArticlePosition);
  EXPECT_EQ(place.GetName(), u"Koirakohta");

  // With nothing open, running the position bookmark opens the publication once and article 1 with
  // the saved range selected.
  ASSERT_TRUE(ExecuteBookmark(env, place));
  EXPECT_EQ(env.publicationsOpened, 1);
  CArticleView* opened = dynamic_cast<CArticleView*>(env.IsArticleOpen(path, 1));
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->textCursor().selectedText(), QStringLiteral("Koira haukkui."));

  // The table-of-contents bookmark is handed to the table of contents that is already open, so the
  // publication is not opened a second time.
  ASSERT_TRUE(ExecuteBookmark(env, reloaded.GetAt(1)));
  ASSERT_FALSE(env.Toc(path)->ran.empty());
  EXPECT_EQ(env.Toc(path)->ran.back().GetType(), RVBookmark::BookmarkType::TocItem);
  EXPECT_EQ(env.publicationsOpened, 1);

  RVBookmark::CBookmark invalid;
  // A default-constructed bookmark is refused with the invalid-bookmark box.
  EXPECT_FALSE(ExecuteBookmark(env, invalid));
  EXPECT_EQ(prompts.BoxTexts().back(), Lang(kStrInvalidBookmark));
}

TEST_F(ArticleWindow, CopySelectAllInformationAndSaveAs) {
  const std::string path = PackSmall();
  CArticleView* view = env.OpenArticle(path, 1);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->OnCmdMsg(kCmdEditSelectAll, nullptr));
  // Select All is announced with the language text that shares the command's id.
  EXPECT_EQ(speech.said.back().text, Lang(kCmdEditSelectAll));
  EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("Kissa istui. Koira haukkui."));
  ASSERT_TRUE(view->OnCmdMsg(kCmdInformation, nullptr));
  // The information box begins with the title and the article's number out of three.
  EXPECT_EQ(prompts.BoxTexts().back().rfind("Eka\nArtikkeli 1 / 3\n", 0), 0u);
  dialogs.fileName = dir.File("tallennettu.RTF");
  // The save dialog is answered with an RTF file name; the file written starts with the RTF
  // header.
  ASSERT_TRUE(view->OnCmdMsg(kCmdFileSave, nullptr));
  EXPECT_EQ(speech.said.back().text, Lang(kStrFileSaved));
  EXPECT_EQ(ph::test::ReadAll(dialogs.fileName).rfind("{\\rtf1", 0), 0u);
  // Letters do nothing in the read-only text.
  QTest::keyClick(view, Qt::Key_X);
  EXPECT_EQ(view->toPlainText(), QStringLiteral("Kissa istui. Koira haukkui."));
}

// The table of contents' rule: only an article of the control file that is no archived copy.
TEST_F(ArticleWindow, ArchivingTakesOnlyAnArticleOfTheControlFileThatIsNoArchivedCopy) {
  // Three articles: two plain ones and a third flagged as already archived.
  const std::string path = dir.File("arkistoitava.rvf");
  ph::PackArticle archived = Article("Kopio", {"Jo arkistossa."});
  archived.extraFlags = ph::kEntryArchived;
  ph::test::Pack(ph::test::FlatSource({Article("Eka", {"Kissa istui."}), Article("Toka", {"Sade jatkui."}, 1), archived}),
                 path);
  struct Case {
    int article;
    bool archivable;
  } cases[] = {{1, true}, {2, false}, {3, false}};
  for (const Case& c : cases) {
    CArticleView* view = env.OpenArticle(path, c.article);
    ASSERT_NE(view, nullptr) << c.article;
    CmdUI ui(kCmdArchive);
    // With a CmdUI the command only reports whether it is enabled; Case gives the expected answer
    // for each article.
    ASSERT_TRUE(view->OnCmdMsg(kCmdArchive, &ui));
    EXPECT_EQ(ui.enabled, c.archivable) << c.article;
    if (!c.archivable) {
      // For a refused article, running the command opens no dialog, which the prompts' count of
      // executed dialogs shows.
      const size_t execs = prompts.execs.size();
      view->OnCmdMsg(kCmdArchive, nullptr);
      EXPECT_EQ(prompts.execs.size(), execs) << "no archive dialog for article " << c.article;
    }
  }
}

TEST_F(ArticleWindow, FontAndMarginsDialogsStoreTheChoiceAndApplyIt) {
  const std::string path = PackSmall();
  CArticleView* view = env.OpenArticle(path, 1);
  ASSERT_NE(view, nullptr);
  // Both commands are enabled for an open article.
  for (int id : {kCmdChooseFont, kCmdMargins}) {
    CmdUI ui(id);
    EXPECT_TRUE(view->OnCmdMsg(id, &ui) && ui.enabled) << id;
  }
  // The font dialog's answer: the chosen font is stored in the settings and applied to the window
  // at once.
  prompts.font = QFont(QStringLiteral("DejaVu Serif"), 28);
  prompts.font->setBold(true);
  view->OnCmdMsg(kCmdChooseFont, nullptr);
  ISettingHandler* s = &settings.handler();
  EXPECT_EQ(GetSetting(s, setting::kFontSize), 28);
  EXPECT_EQ(GetSettingText(s, setting::kFontName), "DejaVu Serif");
  EXPECT_EQ(view->font().pointSize(), 28);
  EXPECT_TRUE(view->font().bold());

  // Article margins alone, then both kinds at once; the text takes them at once.
  struct Case {
    int left;
    int right;
    bool both;
    int documentLeft;
  } cases[] = {{1440, 720, false, 0}, {2880, 0, true, 2880}};
  // In the first case only the article margins change and the document's left margin stays 0; in
  // the second both take 2880.
  for (const Case& c : cases) {
    dialogs.marginLeft = c.left;
    dialogs.marginRight = c.right;
    dialogs.marginsForBoth = c.both;
    view->OnCmdMsg(kCmdMargins, nullptr);
    EXPECT_EQ(GetSetting(s, setting::kMarginLeft.Named(setting::kArticleMargins)), c.left);
    EXPECT_EQ(GetSetting(s, setting::kMarginRight.Named(setting::kArticleMargins)), c.right);
    EXPECT_EQ(GetSetting(s, setting::kMarginLeft.Named(setting::kDocumentMargins)), c.documentLeft);
    // Applying margins sets the block format without marking the text modified.
    EXPECT_GT(view->document()->firstBlock().blockFormat().leftMargin(), 0.0) << c.left;
    EXPECT_FALSE(view->document()->isModified());
  }
}

TEST_F(ArticleWindow, SpaceTogglesReadingAndCtrlAloneStopsIt) {
  const std::string path = PackSmall();
  CArticleView* view = env.OpenArticle(path, 1);
  ASSERT_NE(view, nullptr);
  speech.speaking = true;  // keep the first sentence "spoken" so reading stays active
  // Space starts reading with the timer running; a second press stops it, and a third starts it
  // again.
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_TRUE(env.ReadingSession().IsReadingActive());
  EXPECT_TRUE(view->IsReadingTimerRunning());
  QTest::keyClick(view, Qt::Key_Space);
  EXPECT_FALSE(env.ReadingSession().IsReadingActive());
  QTest::keyClick(view, Qt::Key_Space);
  ASSERT_TRUE(env.ReadingSession().IsReadingActive());
  // Ctrl pressed alone stops reading and its timer.
  QTest::keyClick(view, Qt::Key_Control);
  EXPECT_FALSE(env.ReadingSession().IsReadingActive());
  EXPECT_FALSE(view->IsReadingTimerRunning());
}

TEST_F(ArticleWindow, CaretNavigationModeMovesTheCaretAndSpeaksWhatItReached) {
  // Turns on caret navigation before the window opens.
  PutSetting(&settings.handler(), setting::kRVNavigation, 1);
  const std::string path = dir.File("rivit.rvf");
  ph::test::Pack(ph::test::FlatSource({Article("Rivit", {"Eka rivi.\nToka rivi.\nKolmas."})}), path);
  CArticleView* view = env.OpenArticle(path, 1);
  ASSERT_NE(view, nullptr);
  QTest::keyClick(view, Qt::Key_Down);
  // Down moves to the second line: "Eka rivi." is 9 characters plus the line break, so that line
  // starts at 10, and it is spoken.
  EXPECT_EQ(view->textCursor().position(), 10);
  EXPECT_EQ(speech.said.back().text, "Toka rivi.");
  // The place the caret reached is remembered for the publication.
  const auto entry = env.recent.RestoreQuery(path);
  EXPECT_FALSE(entry.has_value());  // nothing pending: the place was stored, not restored
  ASSERT_EQ(env.recent.Count(), 1u);
  // The single recent entry holds the caret plus one: 11 for position 10.
  EXPECT_EQ(env.recent.At(0).placePosition, 11);
  // Letters still do nothing, and Enter starts reading from the caret.
  QTest::keyClick(view, Qt::Key_Q);
  EXPECT_EQ(view->textCursor().position(), 10);
  QTest::keyClick(view, Qt::Key_Return);
  // Enter reads from the caret; the line break ends the spoken sentence as a carriage return, and
  // that sentence is highlighted.
  ASSERT_TRUE(WaitFor([&] { return speech.sentences.back() == "Toka rivi.\r"; }));
  EXPECT_EQ(speech.highlighted.back(), "Toka rivi.\r");
}

}  // namespace
}  // namespace rv
