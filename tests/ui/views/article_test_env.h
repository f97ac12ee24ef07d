// Test stand-ins around the article window: the program's answers (templates of article
// windows and of a minimal table of contents, the recent-files list, the bookmark store), the
// prompts answered without a person, the shared find dialog, and speech that records what was
// highlighted whenever a sentence was spoken.
#pragma once

#include <QDialog>
#include <gtest/gtest.h>
#include <QTest>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/bookmarks/recent_files.h"
#include "core/settings/setting_keys.h"
#include "core/settings/setting_access.h"
#include "core/lang/lang_module.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/bookmarks/bookmarks.h"
#include "core/pubfile/val_reader.h"
#include "core/reading/reading_fakes.h"
#include "ui/framework/app_events.h"
#include "support/temp_settings.h"
#include "support/ui_test_support.h"
#include "ui/framework/prompts.h"
#include "core/reading/dispatcher_reading_speech.h"
#include "ui/bookmarks/add_bookmark_dlg.h"
#include "ui/settings/margins_dlg.h"
#include "ui/settings/speaking_edit.h"
#include "ui/views/article_doc.h"
#include "ui/views/article_links.h"
#include "ui/views/article_template.h"
#include "ui/views/article_view.h"
#include "ui/views/bookmark_execution.h"
#include "support/test_view_environment.h"

namespace rv::test {

class FakePublicationDoc : public CDocument {
 public:
  bool OnOpenDocument(const std::string& path) override {
    holder = std::make_shared<ph::CVsaValReader>();
    return holder->Load(path);
  }
  ReaderHolder holder;
};

// The table of contents as far as article windows see it: its reader, the items it is asked to
// select (message 1076) and the bookmarks it is asked to run.
class FakeTocView : public QWidget, public CView, public IArticlePublication {
 public:
  FakeTocView(CDocument* d, IViewEnvironment& env) : CView(d), env_(env) {}
  QWidget* Widget() override { return this; }
  ReaderHolder PublicationReader() override { return static_cast<FakePublicationDoc*>(Document())->holder; }
  bool RunBookmark(const RVBookmark::CBookmark& record) override {
    ran.push_back(record);
    if (record.GetType() != RVBookmark::BookmarkType::ArticlePosition) return true;
    ArticleRequest request;
    request.reader = PublicationReader().get();
    request.controlPath = Document()->PathName();
    request.articleNumber = record.GetArticleNumber();
    auto* view = dynamic_cast<IBookmarkPositionView*>(env_.OpenArticleWnd(request));
    if (!view) return false;
    view->ApplyBookmarkPosition(record);
    return true;
  }
  bool event(QEvent* e) override {
    if (e->type() == kTaskDoneEvent) {
      selected.push_back(static_cast<int>(static_cast<RavikaEvent*>(e)->wParam));
      return true;
    }
    return QWidget::event(e);
  }
  std::vector<int> selected;
  std::vector<RVBookmark::CBookmark> ran;

 private:
  IViewEnvironment& env_;
};

class Environment : public TestViewEnvironment {
 public:
  Environment(IPrompts& prompts, const std::string& userFolder)
      : TestViewEnvironment(prompts), store_path(userFolder + "bookmarks.dat") {
    articles = MakeArticleTemplate(*this);
    publications = std::make_unique<CDocTemplate>(
        137, FrameKind::Tree, [] { return new FakePublicationDoc; },
        [this](CDocument* d) -> CView* { return new FakeTocView(d, *this); });
    store.Load(store_path, 255);
  }
  ~Environment() override {
    articles.reset();
    publications.reset();
  }

  CView* IsPublicationOpen(const std::string& path) override {
    for (CDocument* d : publications->Documents())
      if (d->PathName() == path) return d->FirstView();
    return nullptr;
  }
  bool OpenPublication(const std::string& path) override {
    ++publicationsOpened;
    return publications->OpenDocumentFile(path) != nullptr;
  }
  CView* IsArticleOpen(const std::string& path, int n) override {
    for (CDocument* d : articles->Documents()) {
      auto* a = dynamic_cast<CArticleDoc*>(d);
      if (a && a->PathName() == path && a->ArticleNumber() == n) return d->FirstView();
    }
    return nullptr;
  }
  CView* OpenArticleWnd(const ArticleRequest& r) override {
    if (CView* open = IsArticleOpen(r.controlPath, r.articleNumber)) return open;
    CDocument* d = articles->OpenArticle(r);
    return d ? d->FirstView() : nullptr;
  }
  IFindDialog* FindDialog() override { return find; }

  FakeTocView* Toc(const std::string& path) { return dynamic_cast<FakeTocView*>(IsPublicationOpen(path)); }
  // Opens the publication and article n from its table of contents.
  CArticleView* OpenArticle(const std::string& path, int n) {
    if (!IsPublicationOpen(path) && !OpenPublication(path)) return nullptr;
    ArticleRequest r;
    r.reader = Toc(path)->PublicationReader().get();
    r.controlPath = path;
    r.articleNumber = n;
    return dynamic_cast<CArticleView*>(OpenArticleWnd(r));
  }
  CArticleView* OnlyArticleView() {
    return articles->Documents().empty() ? nullptr : dynamic_cast<CArticleView*>(articles->Documents().front()->FirstView());
  }
  void CloseAll() {
    articles->CloseAllDocuments();
    publications->CloseAllDocuments();
  }

  std::unique_ptr<CArticleTemplate> articles;
  std::unique_ptr<CDocTemplate> publications;
  std::string store_path;
  IFindDialog* find = nullptr;
  int publicationsOpened = 0;
};

// The article tests' answers in the program's dialogs: the margins, the bookmark name and the
// file name to save under. The names proposed for bookmarks are noted.
struct DialogAnswers {
  int Answer(QDialog& dialog) {
    if (auto* margins = dynamic_cast<CMarginaalitDlg*>(&dialog)) {
      margins->LeftBox()->setValue(marginLeft);
      margins->RightBox()->setValue(marginRight);
      margins->BothBox()->setChecked(marginsForBoth);
      margins->accept();
      return margins->result();
    }
    if (auto* bookmark = dynamic_cast<CAddBookmarkDlg*>(&dialog)) {
      proposed.push_back(bookmark->Name().toStdString());
      if (!bookmarkName.empty()) bookmark->Edit()->setText(QString::fromStdString(bookmarkName));
    } else if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("FileName"))) {
      edit->setText(QString::fromStdString(fileName));
    }
    return QDialog::Accepted;
  }
  std::vector<std::string> proposed;
  int marginLeft = 0;
  int marginRight = 0;
  bool marginsForBoth = false;
  std::string bookmarkName;
  std::string fileName;
};

// `prompts` answer questions Yes, other boxes OK, and dialogs (unseen) from `answers`.
inline void AnswerWith(FakePrompts& prompts, DialogAnswers& answers) {
  prompts.showDialogs = false;
  prompts.onBox = [](const QString&, BoxKind kind) {
    return kind == BoxKind::YesNoCancel || kind == BoxKind::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
  };
  prompts.onExec = [&answers](QDialog& dialog) { return answers.Answer(dialog); };
}

// The find dialog of `env` for the life of the object.
class FindDialog : public IFindDialog {
 public:
  explicit FindDialog(Environment& env) : env_(env) {
    previous_ = env_.find;
    env_.find = this;
  }
  ~FindDialog() override { env_.find = previous_; }
  bool ShowFind(QWidget*) override {
    ++shown;
    return true;
  }
  QString FindWhat() const override { return text; }
  bool MatchCase() const override { return matchCase; }
  bool SearchInArticles() const override { return inArticles; }
  void BringToFront() override {}
  QString text;
  bool matchCase = false;
  bool inArticles = true;
  int shown = 0;

 private:
  Environment& env_;
  IFindDialog* previous_ = nullptr;
};

// Speech that also notes, for each sentence spoken, what the article window had highlighted.
class HighlightSpeech : public FakeSpeech {
 public:
  explicit HighlightSpeech(Environment& env) : env_(env) {}
  void SpeakString(const std::u16string& text, bool spell) override {
    FakeSpeech::SpeakString(text, spell);
    CArticleView* view = env_.OnlyArticleView();
    sentences.push_back(Utf16ToUtf8(text));
    highlighted.push_back(view ? Utf16ToUtf8(view->TextControl().GetSelText()) : std::string("<no view>"));
  }
  bool Said(const std::string& text) const {
    for (const Utterance& u : said)
      if (u.text == text) return true;
    return false;
  }
  std::vector<std::string> sentences;
  std::vector<std::string> highlighted;

 private:
  Environment& env_;
};

// An article window's test: the shipped Finnish module, the test environment speaking through a
// speech that records the highlight of each sentence, and dialogs answered from `dialogs`.
class ArticleWindowTest : public ::testing::Test {
 protected:
  ArticleWindowTest() : env(prompts, settings.userFolder()), speech(env) {
    AnswerWith(prompts, dialogs);
    auto module = std::make_shared<LangModule>();
    EXPECT_TRUE(module->Load(ProgramFolder() + "RVLang.Fin"));
    previousLang = SetLangModule(module);
    PutSetting(&settings.handler(), setting::kMuteWhenNotActive, 0);
    env.UseSpeech(speech);
  }
  ~ArticleWindowTest() override {
    env.CloseAll();
    env.UseSpeech(env.speech);
    SetLangModule(previousLang);
  }

  template <class Pred>
  bool WaitFor(Pred done, int ms = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) QTest::qWait(5);
    return done();
  }

  TempSettings settings;
  FakePrompts prompts;
  DialogAnswers dialogs;
  Environment env;
  HighlightSpeech speech;
  std::shared_ptr<const LangModule> previousLang;
};

}  // namespace rv::test
