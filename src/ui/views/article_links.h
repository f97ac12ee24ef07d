// How the article window meets the other views: its publication's table-of-contents view and
// the views a bookmark can be applied to. Each is a small interface so that the article window
// and bookmark execution depend on no other view's class; the rest of the program they reach
// through the view environment.
#pragma once

#include <string>

#include "core/views/publication_index.h"
#include "ui/framework/view_environment.h"

namespace RVBookmark {
class CBookmark;
class CBookmarks;
}

namespace rv {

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

}  // namespace rv
