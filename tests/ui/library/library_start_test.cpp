// The program started without a file: the library of the shipped samples is the first window
// and is spoken; Enter on an issue opens its table of contents.
#include <gtest/gtest.h>

#include <QTest>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/settings/ini_file.h"
#include "core/settings/setting_keys.h"
#include "ui/framework/child_frame.h"
#include "ui/app/main_frame.h"
#include "ui/app/ravika_app.h"
#include "support/fresh_user.h"
#include "support/ui_test_support.h"
#include "ui/library/library_template.h"
#include "ui/library/ravika_view.h"
#include "ui/views/article_template.h"
#include "ui/views/article_view.h"
#include "ui/views/publication_template.h"
#include "ui/views/publication_view.h"

namespace rv {
namespace {

// The application's services in a test: only prompts that answer without a person.
AppServices ServicesWith(IPrompts& prompts) {
  AppServices services;
  services.prompts = &prompts;
  return services;
}

TEST(LibraryStart, FirstWindowIsTheSpokenLibraryOfTheSamplesAndEnterOpensAnIssue) {
  test::TestApp();
  // No per-user folder, no ~/Ravika/Lehdet, so the shipped samples stand in.
  test::FreshUser user("libstart");
  test::FakePrompts prompts;
  auto log = std::make_shared<test::FakeEngine::Log>();
  {
    TemplateFactories templates;
    templates.make[static_cast<int>(TemplateKind::Publication)] = MakePublicationTemplate;
    templates.make[static_cast<int>(TemplateKind::Library)] = MakeLibraryTemplate;
    CRavikaApp app(test::TestApp(), ServicesWith(prompts), std::move(templates));
    test::InstallFakeEngines(app.Synth(), log);
    ASSERT_TRUE(app.InitInstance({}));

    auto* library = dynamic_cast<CRavikaView*>(app.LibraryView());
    ASSERT_NE(library, nullptr);
    ASSERT_GE(library->TopLevelCount(), 1);
    const QModelIndex name =
        library->model()->match(library->TopLevel(0), Qt::DisplayRole, QStringLiteral("RAVIKAN SANOMAT"), 1, Qt::MatchExactly).value(0);
    ASSERT_TRUE(name.isValid());
    EXPECT_TRUE(test::WaitFor([&] {
      std::lock_guard<std::mutex> g(log->lock);
      for (const std::u16string& s : log->spoken) {
        if (s.find(u"Kirjasto") != std::u16string::npos) return true;
      }
      return false;
    }));

    CDocTemplate* publications = app.Template(TemplateKind::Publication);
    ASSERT_NE(publications, nullptr);
    library->SelectQuietly(name);
    library->setFocus();

    // Enter steps into the name and the title, then opens the first issue.
    for (int i = 0; i < 3; ++i) QTest::keyClick(library, Qt::Key_Return);
    ASSERT_EQ(publications->Documents().size(), 1u);
    EXPECT_EQ(FileNameOf(publications->Documents().front()->PathName()), "RavikanSanomat.rvf");
    CChildFrame* active = app.MainFrame()->ActiveChild();
    ASSERT_NE(active, nullptr);
    EXPECT_NE(active->View(), static_cast<CView*>(library));
    app.ExitInstance();
  }
}

// Escape in an article closes it and returns to the window that was active before it, its table
// of contents; the windows left keep the state they had.
TEST(LibraryStart, EscapeInAnArticleReturnsToItsTableOfContents) {
  test::TestApp();
  test::FreshUser user("escape");
  test::FakePrompts prompts;
  auto log = std::make_shared<test::FakeEngine::Log>();
  {
    TemplateFactories templates;
    templates.make[static_cast<int>(TemplateKind::Publication)] = MakePublicationTemplate;
    templates.make[static_cast<int>(TemplateKind::Library)] = MakeLibraryTemplate;
    templates.make[static_cast<int>(TemplateKind::Article)] = MakeArticleTemplate;
    CRavikaApp app(test::TestApp(), ServicesWith(prompts), std::move(templates));
    test::InstallFakeEngines(app.Synth(), log);
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(app.LibraryView(), nullptr);
    CChildFrame* library = app.LibraryView()->Frame();

    ASSERT_TRUE(app.OpenPublication(ProgramFolder() + "samples/RavikanSanomat.rvf"));
    CChildFrame* toc = frame->ActiveChild();
    ASSERT_NE(toc, nullptr);
    ASSERT_NE(toc, library);
    auto* tree = dynamic_cast<CPublicationView*>(toc->View());
    ASSERT_NE(tree, nullptr);
    const bool libraryMaximized = library->isMaximized();
    const bool tocMaximized = toc->isMaximized();

    tree->SelectItem(tree->TopLevel(0));
    QTest::keyClick(tree, Qt::Key_Return);
    CChildFrame* article = frame->ActiveChild();
    ASSERT_NE(article, toc);
    ASSERT_NE(dynamic_cast<CArticleView*>(article->View()), nullptr);

    {
      std::lock_guard<std::mutex> g(log->lock);
      log->spoken.clear();
    }
    QTest::keyClick(article->View()->Widget(), Qt::Key_Escape);
    // The closed frame goes with the next pass of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(frame->ChildFrames().size(), 2) << frame->ChildFrames().size();
    EXPECT_EQ(frame->ActiveChild(), toc);
    EXPECT_EQ(toc->isMaximized(), tocMaximized);
    EXPECT_EQ(library->isMaximized(), libraryMaximized);
    // Back in the table of contents, the user hears where the keys now act.
    const std::u16string item = CTreeViewEx::ItemText(tree->TopLevel(0)).toStdU16String();
    EXPECT_TRUE(test::WaitFor([&] {
      std::lock_guard<std::mutex> g(log->lock);
      for (const std::u16string& s : log->spoken) {
        if (s.find(item) != std::u16string::npos) return true;
      }
      return false;
    }));
    app.ExitInstance();
  }
}

// The main frame fills the screen at its first showing whatever MaximizeMotherWnd says; the
// child frames read MaximizeChildWnd with their own default: 1 for the library, 0 for a
// publication.
TEST(LibraryStart, FramesShowMaximizedByTheirOwnDefaults) {
  struct Case {
    const char* name;
    const char* maximizeChildWnd;  // null: absent
    bool openSample;               // the sample named on the command line, no library
    bool libraryMaximized;
    bool publicationMaximized;
  };
  const Case cases[] = {
      {"library, key absent", nullptr, false, true, false},
      {"library, key 0", "0", false, false, false},
      {"publication, key absent", nullptr, true, false, false},
      {"publication, key 1", "1", true, false, true},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ++run;
    test::TestApp();
    test::FreshUser fresh("frames-" + std::to_string(run));
    // The shipped settings, told not to maximize the main window.
    const std::string user = fresh.userFolder();
    ASSERT_TRUE(CreateFolders(user));
    std::string shipped;
    ASSERT_TRUE(ReadWholeFile(ProgramFolder() + "RavikaOletus.ini", shipped));
    ASSERT_TRUE(WriteFileAtomically(user + "ravika.ini", shipped));
    const std::string zero = "0";
    const SettingKey& mother = setting::kMaximizeMotherWnd;
    const SettingKey& child = setting::kMaximizeChildWnd;
    ASSERT_TRUE(IniWriteString(user + "ravika.ini", mother.section, mother.key, &zero));
    const std::string childValue = c.maximizeChildWnd ? c.maximizeChildWnd : "";
    ASSERT_TRUE(IniWriteString(user + "ravika.ini", child.section, child.key,
                               c.maximizeChildWnd ? &childValue : nullptr));
    test::FakePrompts prompts;
    auto log = std::make_shared<test::FakeEngine::Log>();
    {
      TemplateFactories templates;
      templates.make[static_cast<int>(TemplateKind::Publication)] = MakePublicationTemplate;
      templates.make[static_cast<int>(TemplateKind::Library)] = MakeLibraryTemplate;
      CRavikaApp app(test::TestApp(), ServicesWith(prompts), std::move(templates));
      test::InstallFakeEngines(app.Synth(), log);
      std::vector<std::string> args;
      if (c.openSample) args.push_back(ProgramFolder() + "samples/RavikanSanomat.rvf");
      ASSERT_TRUE(app.InitInstance(args));
      EXPECT_TRUE(app.MainFrame()->isMaximized());
      if (c.openSample) {
        CDocTemplate* publications = app.Template(TemplateKind::Publication);
        ASSERT_EQ(publications->Documents().size(), 1u);
        CChildFrame* frame = publications->Documents().front()->FirstView()->Frame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->isMaximized(), c.publicationMaximized);
      } else {
        ASSERT_NE(app.LibraryView(), nullptr);
        ASSERT_NE(app.LibraryView()->Frame(), nullptr);
        EXPECT_EQ(app.LibraryView()->Frame()->isMaximized(), c.libraryMaximized);
      }
      app.ExitInstance();
    }
  }
}

}  // namespace
}  // namespace rv
