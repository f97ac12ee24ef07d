// The view environment of the running program: every answer comes from the application object
// and its main frame. The application makes one and hands it to each template factory.
#pragma once

#include <memory>

#include "ui/app/command_speech.h"
#include "ui/framework/background_task.h"
#include "ui/framework/view_environment.h"

namespace rv {

class CRavikaApp;

class CAppViewEnvironment : public IViewEnvironment {
 public:
  // `findDialog` (not owned) may be null: the program then has no find dialog.
  CAppViewEnvironment(CRavikaApp& app, IFindDialog* findDialog);

  CView* IsPublicationOpen(const std::string& path) override;
  bool OpenPublication(const std::string& path) override;
  CView* IsArticleOpen(const std::string& path, int articleNumber) override;
  CView* OpenArticleWnd(const ArticleRequest& request) override;
  bool CanOpenTextDocuments() override;
  bool OpenTextDocument(const std::string& path, int openMode) override;
  bool ExecuteRtfBM(const std::string& path, const std::function<void(CView*)>& goTo) override;
  CView* LibraryView() override;
  CView* LibraryViewIfOpen() override;
  void FileOpenDialog(const QString& startFolder, int filterIndex) override;

  bool IsActiveChild(CView* view) override;
  void Activate(CView* view) override;
  void MaximizeMainFrame() override;
  bool RouteCommand(int id) override;
  bool RunProgramCommand(int id) override;
  void SetStatusPane(int index, const QString& text) override;
  void ContextHelp(int topic) override;
  bool BroadcastFontUpdate() override;
  std::string OpenWindowCounts() override;

  CRecentFileList* RecentFiles() override;
  RVBookmark::CBookmarks* Bookmarks() override;
  void SetBookmarkRunner(std::function<void(int index)> runner) override;
  IPrompts& Prompts() override;
  IReadingSpeech& Speech() override;
  CReadingSession& ReadingSession() override;
  IFindDialog* FindDialog() override { return findDialog_; }
  CTempDlg* Progress() override;
  CBackgroundTask& BackgroundTask() override { return *backgroundTask_; }
  IAccessibilityHelper* AccessHelper() override;

 private:
  CRavikaApp& app_;
  IFindDialog* findDialog_;
  std::unique_ptr<CBackgroundTask> backgroundTask_;
  CommandSpeech speech_;
};

}  // namespace rv
