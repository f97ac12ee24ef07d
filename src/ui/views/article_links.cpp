/*
 * Keeps two program-wide hooks for the article window: the shared find dialog and the environment
 * through which it reaches the application. The environment starts as an adapter whose every call
 * forwards to App() and answers null, false or nothing when App() is null. SetArticleEnvironment
 * swaps in another implementation and hands back the previous one, so a caller can restore it;
 * passing null returns to the adapter.
 */
#include "ui/views/article_links.h"

#include <QMdiArea>
#include <QWidget>

#include "ui/framework/child_frame.h"
#include "ui/app/main_frame.h"

namespace rv {
namespace {

// Not owned here; stays null until SetSharedFindDialog stores one.
IFindDialog* g_findDialog = nullptr;

class AppEnvironment : public IArticleEnvironment {
 public:
  CView* IsPublicationOpen(const std::string& path) override { return App() ? App()->IsPublicationOpen(path) : nullptr; }
  bool OpenPublication(const std::string& path) override { return App() && App()->OpenPublication(path); }
  CView* IsArticleOpen(const std::string& path, int n) override { return App() ? App()->IsArticleOpen(path, n) : nullptr; }
  CView* OpenArticleWnd(const ArticleRequest& request) override {
    return App() ? App()->OpenArticleWnd(request) : nullptr;
  }
  ArticleRequest TakeArticleRequest() override { return CRavikaApp::TakeArticleRequest(); }
  CRecentFileList* RecentFiles() override { return App() ? &App()->RecentFiles() : nullptr; }
  // With no main frame, or a view outside any MDI frame, activeness falls back to the widget being
  // visible; a null view is never active.
  bool IsActiveChild(CView* view) override {
    CMainFrame* frame = App() ? App()->MainFrame() : nullptr;
    if (!frame || !view || !view->Frame()) return view && view->Widget()->isVisible();
    return frame->MdiArea()->currentSubWindow() == view->Frame();
  }
  // The frame is raised first and focus set after, so keys go to the view's widget; a view without
  // a frame only gets focus.
  void Activate(CView* view) override {
    if (!view) return;
    CMainFrame* frame = App() ? App()->MainFrame() : nullptr;
    if (frame && view->Frame()) frame->MdiArea()->setActiveSubWindow(view->Frame());
    view->Widget()->setFocus();
  }
  void ContextHelp(int topic) override {
    if (App()) App()->ShowContextHelp(topic);
  }
  CView* LibraryView() override { return App() ? App()->LibraryView() : nullptr; }
  RVBookmark::CBookmarks* Bookmarks() override { return App() ? App()->Bookmarks() : nullptr; }
  bool ExecuteRtfBM(const std::string& path, const std::function<void(CView*)>& goTo) override {
    return App() && App()->ExecuteRtfBM(path, goTo);
  }
};

AppEnvironment g_appEnvironment;
// Never null: SetArticleEnvironment replaces null with the adapter.
IArticleEnvironment* g_environment = &g_appEnvironment;

}  // namespace

IFindDialog* SharedFindDialog() { return g_findDialog; }

// Returns the dialog it replaces so the caller can put it back later.
IFindDialog* SetSharedFindDialog(IFindDialog* dialog) {
  IFindDialog* previous = g_findDialog;
  g_findDialog = dialog;
  return previous;
}

IArticleEnvironment& ArticleEnvironment() { return *g_environment; }

// Example: passing null after installing another environment returns that one and restores the
// adapter.
IArticleEnvironment* SetArticleEnvironment(IArticleEnvironment* environment) {
  IArticleEnvironment* previous = g_environment;
  g_environment = environment ? environment : &g_appEnvironment;
  return previous;
}

}  // namespace rv
