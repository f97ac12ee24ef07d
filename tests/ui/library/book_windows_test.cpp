// Books in the program's windows, offscreen with the real templates: the library's "Kirjat"
// item, the book's table of contents with its levels, a section opened as an article, "Siirry
// sivulle" (Ctrl+G), and the place the program returns to when the book is opened again.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QTest>
#include <filesystem>

#include "core/base/paths.h"
#include "core/book/book.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_text.h"
#include "core/settings/ravika_reg.h"
#include "core/shell/command_ids.h"
#include "core/views/article_last_position.h"
#include "support/book_builder.h"
#include "support/ui_test_support.h"
#include "ui/app/main_frame.h"
#include "ui/app/ravika_app.h"
#include "ui/bookmarks/add_bookmark_dlg.h"
#include "ui/framework/child_frame.h"
#include "ui/library/library_template.h"
#include "ui/library/ravika_view.h"
#include "ui/settings/speaking_edit.h"
#include "ui/views/article_template.h"
#include "ui/views/article_view.h"
#include "ui/views/go_to_page_dlg.h"
#include "ui/views/publication_doc.h"
#include "ui/views/publication_template.h"
#include "ui/views/publication_view.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

class BookWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    test::TestApp();
    char pattern[] = "/tmp/ravika-books-XXXXXX";
    root_ = ::mkdtemp(pattern);
    ::setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    ::setenv("HOME", root_.c_str(), 1);
    ::setenv("RAVIKA_INSTANCE", ("books-" + std::to_string(::getpid())).c_str(), 1);
    books_ = root_ + "/kirjat";
    CreateFolders(books_);
    epub_ = books_ + "/testikirja.epub";
    test::WriteZip(epub_, test::Epub3Files());
    for (const auto& [name, content] : test::DaisyTextFiles()) {
      CreateFolders(FolderOf(books_ + "/aanikirja/" + name));
      std::FILE* f = std::fopen((books_ + "/aanikirja/" + name).c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fwrite(content.data(), 1, content.size(), f);
      std::fclose(f);
    }
  }
  void TearDown() override {
    Stop();
    fs::remove_all(root_);
  }

  void Start() {
    TemplateFactories templates;
    templates.make[static_cast<int>(TemplateKind::Publication)] = MakePublicationTemplate;
    templates.make[static_cast<int>(TemplateKind::Library)] = MakeLibraryTemplate;
    templates.make[static_cast<int>(TemplateKind::Article)] = MakeArticleTemplate;
    AppServices services;
    services.prompts = &prompts_;
    app_ = std::make_unique<CRavikaApp>(test::TestApp(), std::move(services), std::move(templates));
    test::InstallFakeEngines(app_->Synth(), log_);
    ASSERT_TRUE(app_->InitInstance({}));
  }
  void Stop() {
    if (!app_) return;
    app_->ExitInstance();
    app_.reset();
  }

  CPublicationView* Toc() {
    CChildFrame* active = app_->MainFrame()->ActiveChild();
    return active ? dynamic_cast<CPublicationView*>(active->View()) : nullptr;
  }
  CArticleView* Article() {
    CChildFrame* active = app_->MainFrame()->ActiveChild();
    return active ? dynamic_cast<CArticleView*>(active->View()) : nullptr;
  }
  // The article window's text from its caret on.
  static QString TextFromCaret(CArticleView* view) {
    return view->toPlainText().mid(view->textCursor().selectionStart());
  }
  // Ctrl+G answered with `page`: pressed in `window`, or with no window given, routed as the
  // main window's menu item and key route it (the key's action acts in an active window only).
  void GoToPage(QWidget* window, const QString& page) {
    prompts_.onExec = [page](QDialog& dialog) {
      auto* ask = dynamic_cast<CGoToPageDlg*>(&dialog);
      if (!ask) return static_cast<int>(QDialog::Rejected);
      ask->Edit()->setText(page);
      return static_cast<int>(QDialog::Accepted);
    };
    if (window) {
      QTest::keyClick(window, Qt::Key_G, Qt::ControlModifier);
    } else {
      app_->MainFrame()->RouteCommand(kCmdGoToPage);
    }
    prompts_.onExec = nullptr;
  }

  std::string root_;
  std::string books_;
  std::string epub_;
  test::FakePrompts prompts_;
  std::shared_ptr<test::FakeEngine::Log> log_ = std::make_shared<test::FakeEngine::Log>();
  std::unique_ptr<CRavikaApp> app_;
};

TEST_F(BookWindows, TheLibraryListsBooksUnderKirjatAndEnterOpensOne) {
  Start();
  CRavikaReg().WriteSearchFolders({books_});
  auto* library = dynamic_cast<CRavikaView*>(app_->LibraryView());
  ASSERT_NE(library, nullptr);
  library->OnCmdMsg(kCmdLibrary, nullptr);
  QModelIndex books;
  ASSERT_TRUE(test::WaitFor([&] {
    for (int i = 0; i < library->TopLevelCount(); ++i) {
      if (CTreeViewEx::ItemText(library->TopLevel(i)) == QStringLiteral("Kirjat")) books = library->TopLevel(i);
    }
    return books.isValid();
  }));
  QStringList titles;
  for (int r = 0; r < library->model()->rowCount(books); ++r) titles << CTreeViewEx::ItemText(library->model()->index(r, 0, books));
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Testikirja \u2014 Kirjoittaja Yksi, Kirjoittaja Kaksi"),
                                 QStringLiteral("Äänikirja \u2014 Lukija Luettava")}));

  // Enter steps into "Kirjat", Down to the DAISY book, Enter opens it by its ncc.html.
  library->SelectQuietly(books);
  library->setFocus();
  QTest::keyClick(library, Qt::Key_Return);
  QTest::keyClick(library, Qt::Key_Down);
  QTest::keyClick(library, Qt::Key_Return);
  CDocTemplate* publications = app_->Template(TemplateKind::Publication);
  ASSERT_EQ(publications->Documents().size(), 1u);
  EXPECT_EQ(publications->Documents().front()->PathName(), fs::canonical(books_ + "/aanikirja/ncc.html").string());
  // A book is the user's own: it is not deleted from the library.
  library->SelectQuietly(library->model()->index(0, 0, books));
  prompts_.answers.push_back(BoxAnswer::Yes);
  library->OnCmdMsg(kCmdDeletePublication, nullptr);
  EXPECT_TRUE(FileExists(epub_));
}

TEST_F(BookWindows, TheTableOfContentsOpensSectionsGoesToPagesAndReturnsToThePlace) {
  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(epub_));
  CPublicationView* toc = Toc();
  ASSERT_NE(toc, nullptr);
  const TocTree& tree = toc->Doc()->Toc();
  // The navigation's levels: a chapter with its subchapter, a part heading, the notes.
  ASSERT_EQ(toc->TopLevelCount(), 3);
  EXPECT_EQ(CTreeViewEx::ItemText(toc->TopLevel(1)), QStringLiteral("Osa kaksi"));
  const int sub = tree.FindText(u"Alaluku");
  ASSERT_GE(sub, 0);
  EXPECT_EQ(tree.Node(sub).level, 2);
  EXPECT_EQ(tree.Node(tree.FindText(u"Toinen luku")).level, 2);

  // Enter on the chapter steps into it, Enter again opens the chapter alone as an article.
  toc->SelectItem(toc->TopLevel(0));
  QTest::keyClick(toc, Qt::Key_Return);
  QTest::keyClick(toc, Qt::Key_Return);
  CArticleView* article = Article();
  ASSERT_NE(article, nullptr);
  EXPECT_TRUE(article->toPlainText().startsWith(QStringLiteral("Ensimmäinen luku")));
  EXPECT_TRUE(article->toPlainText().contains(QStringLiteral("Alkuteksti on tässä.")));
  EXPECT_FALSE(article->toPlainText().contains(QStringLiteral("Alaluku")));

  // Ctrl+G in the article window: page 2 lies inside the subchapter.
  GoToPage(article, QStringLiteral("2"));
  article = Article();
  ASSERT_NE(article, nullptr);
  EXPECT_TRUE(article->toPlainText().startsWith(QStringLiteral("Alaluku")));
  EXPECT_TRUE(TextFromCaret(article).startsWith(QStringLiteral("kappale."))) << TextFromCaret(article).toStdString();

  // A bookmark of page 2's place (Ctrl+B, the proposed name accepted).
  prompts_.onExec = [](QDialog& dialog) {
    return static_cast<int>(dynamic_cast<CAddBookmarkDlg*>(&dialog) ? QDialog::Accepted : QDialog::Rejected);
  };
  QTest::keyClick(article, Qt::Key_B, Qt::ControlModifier);
  prompts_.onExec = nullptr;

  // A page the book does not have is told, and nothing moves.
  GoToPage(article, QStringLiteral("99"));
  ASSERT_FALSE(prompts_.boxes.empty());
  EXPECT_EQ(prompts_.boxes.back().text, QString::fromStdString(LangText(kStrPageNotFound, {"99"})));
  EXPECT_EQ(Article(), article);

  // Ctrl+G in the table of contents: page 3 is in the second chapter.
  QTest::keyClick(article, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_NE(Toc(), nullptr);
  GoToPage(nullptr, QStringLiteral("3"));
  article = Article();
  ASSERT_NE(article, nullptr);
  EXPECT_TRUE(article->toPlainText().startsWith(QStringLiteral("Toinen luku")));
  EXPECT_TRUE(TextFromCaret(article).startsWith(QStringLiteral("Loppu."))) << TextFromCaret(article).toStdString();

  // F2 keeps the last position beside the book, never inside it.
  std::string before;
  ASSERT_TRUE(ReadWholeFile(epub_, before));
  QTest::keyClick(article, Qt::Key_F2);
  std::string after;
  ASSERT_TRUE(ReadWholeFile(epub_, after));
  EXPECT_EQ(after, before);
  EXPECT_TRUE(FileExists(LastPositionFile(epub_)));
  // A sentence key remembers the place; the program is closed and the book opened again.
  QTest::keyClick(article, Qt::Key_Right);
  const int caret = article->textCursor().selectionStart();
  const QString text = article->toPlainText();
  Stop();

  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(epub_));
  ASSERT_TRUE(test::WaitFor([&] { return Article() != nullptr; }));
  article = Article();
  EXPECT_EQ(article->toPlainText(), text);
  EXPECT_EQ(article->textCursor().selectionStart(), caret);

  // The bookmark, chosen from the favourites, goes back to page 2 in the subchapter.
  app_->MainFrame()->RouteCommand(kFirstFavouriteId);
  ASSERT_TRUE(test::WaitFor([&] {
    return Article() && Article()->toPlainText().startsWith(QStringLiteral("Alaluku")) &&
           TextFromCaret(Article()).startsWith(QStringLiteral("kappale."));
  }))
      << (Article() ? TextFromCaret(Article()).toStdString() : std::string("no article"));
}

TEST_F(BookWindows, TheLineKeyKeepsThePlaceInsideTheArticleForTheNextOpening) {
  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(epub_));
  CPublicationView* toc = Toc();
  ASSERT_NE(toc, nullptr);
  toc->SelectItem(toc->TopLevel(0));
  QTest::keyClick(toc, Qt::Key_Return);
  QTest::keyClick(toc, Qt::Key_Return);
  CArticleView* article = Article();
  ASSERT_NE(article, nullptr);
  // Down moves the caret a line without reading a sentence; the place follows it all the same.
  QTest::keyClick(article, Qt::Key_Down);
  const int caret = article->textCursor().position();
  ASSERT_GT(caret, 0);
  const QString text = article->toPlainText();
  Stop();

  Start();
  ASSERT_TRUE(app_->OpenDocumentFile(epub_));
  ASSERT_TRUE(test::WaitFor([&] { return Article() != nullptr; })) << "reopened at the item, not in the article";
  EXPECT_EQ(Article()->toPlainText(), text);
  EXPECT_EQ(Article()->textCursor().selectionStart(), caret);
}

TEST_F(BookWindows, TheOpenDialogHasBooksAsItsNinthFilterAndOpensAFolderBook) {
  Start();
  prompts_.chosenFile = QString::fromStdString(books_ + "/aanikirja/ncc.html");
  prompts_.chosenFilter = 9;
  app_->FileOpenDialog(QString::fromStdString(books_), 1);
  ASSERT_EQ(prompts_.filters.size(), 9);
  EXPECT_EQ(prompts_.filters[8], QStringLiteral("Kirjat (*.epub ncc.html)"));
  EXPECT_TRUE(prompts_.filters[7].startsWith(QStringLiteral("UTF-8-tekstitiedosto")));
  CPublicationView* toc = Toc();
  ASSERT_NE(toc, nullptr);
  // The DAISY book's headings h1, h2, h1.
  ASSERT_EQ(toc->TopLevelCount(), 2);
  EXPECT_EQ(CTreeViewEx::ItemText(toc->TopLevel(0)), QStringLiteral("Ensimmäinen"));
  EXPECT_EQ(toc->Doc()->Toc().Node(toc->Doc()->Toc().FindText(u"Toinen")).level, 2);
  // The folder itself names the same book: no second window.
  ASSERT_TRUE(app_->OpenDocumentFile(books_ + "/aanikirja/"));
  EXPECT_EQ(app_->Template(TemplateKind::Publication)->Documents().size(), 1u);
}

}  // namespace
}  // namespace rv
