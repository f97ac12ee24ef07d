// How the article window meets the rest of the program: its publication's table-of-contents
// view, the shared find dialog, the views a bookmark can be applied to, and the application.
// Each is a small interface so that the article window and bookmark execution depend on no
// other view's class.
#pragma once

#include <QString>
#include <string>

#include "core/views/publication_index.h"
#include "ui/app/ravika_app.h"

namespace RVBookmark {
class CBookmark;
class CBookmarks;
}

namespace rv {

class CRecentFileList;

// Implemented by the publication's table-of-contents view (CPublicationView). The article
// window also posts it message 1076 (kTaskDoneEvent, wParam = article number) to have that
// article's item selected without speaking.
class IArticlePublication {
 public:
  virtual ~IArticlePublication() = default;
  // The counted reader of the publication, shared with its article windows.
  virtual ReaderHolder PublicationReader() = 0;
  // Selects or opens what a TocItem or ArticlePosition record names in this publication.
  virtual bool RunBookmark(const RVBookmark::CBookmark& record) = 0;
};

// The shared find dialog (CFindDlg): one per program, registered by its module.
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
IFindDialog* SharedFindDialog();
// Registers the program's find dialog (not owned); null removes it. Returns the previous one.
IFindDialog* SetSharedFindDialog(IFindDialog* dialog);

// A reading view that can go to the place an ArticlePosition or DocumentPosition record names.
class IBookmarkPositionView {
 public:
  virtual ~IBookmarkPositionView() = default;
  virtual void ApplyBookmarkPosition(const RVBookmark::CBookmark& record) = 0;
};

// The library view: finds a LibraryItem record's search text in its tree.
class ILibraryBookmarkSearch {
 public:
  virtual ~ILibraryBookmarkSearch() = default;
  virtual bool SearchLibraryItem(const std::u16string& searchText) = 0;
};

// What the article window and bookmark execution ask of the application. The program answers
// through CRavikaApp (the default); tests install their own.
class IArticleEnvironment {
 public:
  virtual ~IArticleEnvironment() = default;
  virtual CView* IsPublicationOpen(const std::string& path) = 0;
  virtual bool OpenPublication(const std::string& path) = 0;
  virtual CView* IsArticleOpen(const std::string& path, int articleNumber) = 0;
  virtual CView* OpenArticleWnd(const ArticleRequest& request) = 0;
  virtual ArticleRequest TakeArticleRequest() = 0;
  // Null when the program keeps no list.
  virtual CRecentFileList* RecentFiles() = 0;
  // Whether `view`'s frame is the current child window.
  virtual bool IsActiveChild(CView* view) = 0;
  virtual void Activate(CView* view) = 0;
  virtual void ContextHelp(int topic) = 0;
  virtual CView* LibraryView() = 0;
  // The bookmark store, or null.
  virtual RVBookmark::CBookmarks* Bookmarks() = 0;
  virtual bool ExecuteRtfBM(const std::string& path, const std::function<void(CView*)>& goTo) = 0;
};
IArticleEnvironment& ArticleEnvironment();
// Installs `environment` (not owned); null puts the application's back. Returns the previous.
IArticleEnvironment* SetArticleEnvironment(IArticleEnvironment* environment);

}  // namespace rv
