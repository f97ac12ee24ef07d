/*
 * Answers the views' questions and requests by forwarding them to the application object, or to
 * its main frame for window activation, command routing and status panes. The constructor makes
 * the background task from the application's prompts and wraps the reading session's speech in a
 * CommandSpeech, so the views stop and queue speech through that wrapper. Each method that uses
 * the main frame checks it for null first and then does nothing or answers false.
 */
#include "ui/app/app_view_environment.h"

#include <QLabel>
#include <QMdiArea>
#include <QWidget>

#include "ui/app/main_frame.h"
#include "ui/app/ravika_app.h"
#include "ui/framework/child_frame.h"
#include "ui/framework/prompts.h"

namespace rv {

CAppViewEnvironment::CAppViewEnvironment(CRavikaApp& app, IFindDialog* findDialog)
    : app_(app),
      findDialog_(findDialog),
      backgroundTask_(std::make_unique<CBackgroundTask>(app.Prompts())),
      speech_(app.ReadingSession().Speech()) {}

CView* CAppViewEnvironment::IsPublicationOpen(const std::string& path) { return app_.IsPublicationOpen(path); }
bool CAppViewEnvironment::OpenPublication(const std::string& path) { return app_.OpenPublication(path); }
CView* CAppViewEnvironment::IsArticleOpen(const std::string& path, int n) { return app_.IsArticleOpen(path, n); }
CView* CAppViewEnvironment::OpenArticleWnd(const ArticleRequest& request) { return app_.OpenArticleWnd(request); }
// Text documents count as openable only while the application has a text document template.
bool CAppViewEnvironment::CanOpenTextDocuments() { return app_.Template(TemplateKind::TextDocument) != nullptr; }
bool CAppViewEnvironment::OpenTextDocument(const std::string& path, int openMode) {
  return app_.OpenRtfFile(&path, false, openMode);
}

bool CAppViewEnvironment::ExecuteRtfBM(const std::string& path, const std::function<void(CView*)>& goTo) {
  return app_.ExecuteRtfBM(path, goTo);
}

CView* CAppViewEnvironment::LibraryView() { return app_.LibraryView(); }

// Never opens the library. It returns the first view of the first library document that has one,
// and null when there is no template, no document or no view.
CView* CAppViewEnvironment::LibraryViewIfOpen() {
  CDocTemplate* t = app_.Template(TemplateKind::Library);
  if (!t) return nullptr;
  for (CDocument* d : t->Documents()) {
    if (CView* v = d->FirstView()) return v;
  }
  return nullptr;
}

void CAppViewEnvironment::FileOpenDialog(const QString& startFolder, int filterIndex) {
  app_.FileOpenDialog(startFolder, filterIndex);
}

bool CAppViewEnvironment::IsActiveChild(CView* view) {
  CMainFrame* frame = app_.MainFrame();
  // Without a main frame, or for a view with no child frame, the answer falls back to whether the
  // view's widget is visible. A null view gives false.
  if (!frame || !view || !view->Frame()) return view && view->Widget()->isVisible();
  return frame->MdiArea()->currentSubWindow() == view->Frame();
}

// MDI activation and raising apply only to a view inside a child frame. Keyboard focus always goes
// to the widget.
void CAppViewEnvironment::Activate(CView* view) {
  if (!view) return;
  if (view->Frame()) {
    if (CMainFrame* frame = app_.MainFrame()) frame->MdiArea()->setActiveSubWindow(view->Frame());
    view->Frame()->raise();
  }
  view->Widget()->setFocus();
}

void CAppViewEnvironment::MaximizeMainFrame() {
  if (app_.MainFrame()) app_.MainFrame()->showMaximized();
}

// Goes along the main frame's route, so the active child gets the command first. The result is
// false when there is no main frame.
bool CAppViewEnvironment::RouteCommand(int id) { return app_.MainFrame() && app_.MainFrame()->RouteCommand(id); }
// Goes straight to the application and skips the views and frames.
bool CAppViewEnvironment::RunProgramCommand(int id) { return app_.OnCmdMsg(id, nullptr); }

void CAppViewEnvironment::SetStatusPane(int index, const QString& text) {
  CMainFrame* frame = app_.MainFrame();
  // An index outside 0..2 gives a null pane, so nothing is set.
  if (QLabel* pane = frame ? frame->StatusPane(index) : nullptr) pane->setText(text);
}

void CAppViewEnvironment::ContextHelp(int topic) { app_.ShowContextHelp(topic); }
// Always reports success.
bool CAppViewEnvironment::BroadcastFontUpdate() {
  app_.BroadcastFontUpdate();
  return true;
}
std::string CAppViewEnvironment::OpenWindowCounts() { return app_.OpenWindowCounts(); }
CRecentFileList* CAppViewEnvironment::RecentFiles() { return &app_.RecentFiles(); }
RVBookmark::CBookmarks* CAppViewEnvironment::Bookmarks() { return app_.Bookmarks(); }

void CAppViewEnvironment::SetBookmarkRunner(std::function<void(int index)> runner) {
  app_.SetBookmarkRunner(std::move(runner));
}

IPrompts& CAppViewEnvironment::Prompts() { return app_.Prompts(); }
// Returns the CommandSpeech wrapper, not the session's own speech.
IReadingSpeech& CAppViewEnvironment::Speech() { return speech_; }
CReadingSession& CAppViewEnvironment::ReadingSession() { return app_.ReadingSession(); }
CTempDlg* CAppViewEnvironment::Progress() { return app_.TempDlg(); }
IAccessibilityHelper* CAppViewEnvironment::AccessHelper() { return app_.AccessHelper(); }

}  // namespace rv
