// What a view needs of the rest of the program, in one interface. A template's factory is
// handed the environment and passes it to every document and view it makes, so a view never
// reaches for the application object and a test builds views with an environment of its own.
//
//     auto t = std::make_unique<CDocTemplate>(137, FrameKind::Tree,
//         [&env] { return new CPublicationDoc(env); },
//         [&env](CDocument* d) -> CView* { return new CPublicationView(d, env); });
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "ui/framework/doc_view.h"

class QKeyEvent;
class QWidget;

namespace RVBookmark {
class CBookmarks;
}
namespace ph {
class CVsaValReader;
}

namespace rv {

class CBackgroundTask;
class CRecentFileList;
class CTempDlg;
class IAccessibilityHelper;
class CReadingSession;
class IPrompts;
class IReadingSpeech;

// What an article window is opened with. It travels to the article document as the argument
// of the article template's open (CArticleTemplate::OpenArticle).
struct ArticleRequest {
  ph::CVsaValReader* reader = nullptr;
  std::string controlPath;
  int articleNumber = 0;
  std::intptr_t value1 = 0;
  std::intptr_t value2 = 0;
};

// Implemented by the article document so that the program can tell which article it shows.
class IArticleDocument {
 public:
  virtual ~IArticleDocument() = default;
  virtual int ArticleNumber() const = 0;
};

// Implemented by views that show tree text; told to rebuild their font after it changes.
class IRavikaFontUpdate {
 public:
  virtual ~IRavikaFontUpdate() = default;
  virtual void RebuildFont() = 0;
};

// Implemented by the library view: rebuilds its tree after the sort or grouping settings change.
class ILibraryRefresh {
 public:
  virtual ~ILibraryRefresh() = default;
  virtual void RebuildLibraryTree() = 0;
};

// The shared find dialog: one per program.
class IFindDialog {
 public:
  virtual ~IFindDialog() = default;
  // Shows the dialog modally (through the prompts); true after OK.
  virtual bool ShowFind(QWidget* parent) = 0;
  virtual QString FindWhat() const = 0;
  virtual bool MatchCase() const = 0;
  // Search also the texts of the later articles.
  virtual bool SearchInArticles() const = 0;
  virtual void BringToFront() = 0;
};

class IViewEnvironment {
 public:
  virtual ~IViewEnvironment() = default;

  // ---- opening windows
  virtual CView* IsPublicationOpen(const std::string& path) = 0;
  virtual bool OpenPublication(const std::string& path) = 0;
  virtual CView* IsArticleOpen(const std::string& path, int articleNumber) = 0;
  virtual CView* OpenArticleWnd(const ArticleRequest& request) = 0;
  // Whether the program has a window for text documents; OpenTextDocument opens one. `openMode`
  // is 0, or 2003/2004 for a workbook copy opened from a table of contents (2004: for a search
  // hit inside it).
  virtual bool CanOpenTextDocuments() = 0;
  virtual bool OpenTextDocument(const std::string& path, int openMode) = 0;
  // Opens the document of a document-position bookmark and lets `goTo` move its view there.
  virtual bool ExecuteRtfBM(const std::string& path, const std::function<void(CView*)>& goTo) = 0;
  // The library view: the open one, or a new one.
  virtual CView* LibraryView() = 0;
  // The library view when it is open, else null (never opens it).
  virtual CView* LibraryViewIfOpen() = 0;
  // The file-open dialog: filter 0 publications, 1 library/article views, 2 text documents.
  virtual void FileOpenDialog(const QString& startFolder, int filterIndex) = 0;

  // ---- the window around the views
  // Whether `view`'s frame is the current child window.
  virtual bool IsActiveChild(CView* view) = 0;
  virtual void Activate(CView* view) = 0;
  virtual void MaximizeMainFrame() = 0;
  // Runs a command as the main window's menu would; false when nobody took it or there is no
  // main window.
  virtual bool RouteCommand(int id) = 0;
  // Runs one of the program's own commands (those no window handles); false when not one.
  virtual bool RunProgramCommand(int id) = 0;
  // The status bar's pane `index`; nothing when the program has no status bar.
  virtual void SetStatusPane(int index, const QString& text) = 0;
  virtual void ContextHelp(int topic) = 0;
  // Every view that shows tree text rebuilds its font; false when the program keeps no views
  // (the caller then rebuilds its own).
  virtual bool BroadcastFontUpdate() = 0;
  // "Avoimia julkaisuja: ..." for the information dialogs.
  virtual std::string OpenWindowCounts() = 0;

  // ---- stores and services
  // Null when the program keeps no list.
  virtual CRecentFileList* RecentFiles() = 0;
  // The bookmark store, or null.
  virtual RVBookmark::CBookmarks* Bookmarks() = 0;
  // How the favourites menu runs bookmark `index`; set by the module that executes bookmarks.
  virtual void SetBookmarkRunner(std::function<void(int index)> runner) = 0;
  virtual IPrompts& Prompts() = 0;
  // The speech views and the dialogs they make speak through.
  virtual IReadingSpeech& Speech() = 0;
  // The reading every reading view takes part in (continuous mode, the speaking view).
  virtual CReadingSession& ReadingSession() = 0;
  // The shared find dialog, or null when the program has none.
  virtual IFindDialog* FindDialog() = 0;
  // The progress window of long operations, or null.
  virtual CTempDlg* Progress() = 0;
  // Where work runs on a thread of its own while the user goes on (audio-book exports).
  virtual CBackgroundTask& BackgroundTask() = 0;
  // The program's screen-reading helper while it runs, else null.
  virtual IAccessibilityHelper* AccessHelper() { return nullptr; }
};

// Runs the command that accelerator table `tableId` gives `key` in `view`: the view's own, else
// one of the program's, as a menu choice would go. False when the key is none of the table's.
bool RunViewAccelerator(int tableId, const QKeyEvent& key, CView& view, IViewEnvironment& env);

// The template of article windows: its documents are made with the request they show.
class CArticleTemplate : public CDocTemplate {
 public:
  using RequestDocumentFactory = std::function<CDocument*(const ArticleRequest&)>;
  CArticleTemplate(int resourceId, FrameKind frame, RequestDocumentFactory makeDocument, ViewFactory makeView);

  // Opens the article the request names in a new frame; null when the document refused it.
  CDocument* OpenArticle(const ArticleRequest& request);

 private:
  RequestDocumentFactory makeArticleDocument_;
};

// What a text document is opened with: the opener's UTF-8 decision for this open and the open
// mode. It travels to the document as the argument of the text-document template's open.
struct TextDocumentRequest {
  bool utf8 = false;
  int openMode = 0;
};

// The template of text-document windows: a ".txt" file gets its strongest claim (as
// CMultiDocTemplateTxt), and its documents are made with the request they are opened with.
class CTextDocTemplate : public CMultiDocTemplateTxt {
 public:
  using RequestDocumentFactory = std::function<CDocument*(const TextDocumentRequest&)>;
  CTextDocTemplate(int resourceId, FrameKind frame, RequestDocumentFactory makeDocument, ViewFactory makeView);

  // Opens `path` (empty: a new document) in a new frame; null when the document refused it.
  CDocument* OpenTextDocument(const std::string& path, const TextDocumentRequest& request);

 private:
  RequestDocumentFactory makeTextDocument_;
};

}  // namespace rv
