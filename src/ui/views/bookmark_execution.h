// Going to the place a bookmark names (ExecuteBookmark and its routes), and adding a bookmark
// from a view. The favourites menu and the bookmark list run bookmarks through here.
#pragma once

#include <QString>

#include "core/bookmarks/bookmark.h"

class QWidget;

namespace rv {

class CView;
class IViewEnvironment;

// Type 1 goes to ExecutePublicationBM, type 2 to ExecuteArticle, type 3 to the plain document,
// type 4 to the library's search. Another type is logged and shows message 60029.
bool ExecuteBookmark(IViewEnvironment& env, const RVBookmark::CBookmark& record);
bool ExecutePublicationBM(IViewEnvironment& env, const RVBookmark::CBookmark& record);
bool ExecuteArticle(IViewEnvironment& env, const RVBookmark::CBookmark& record);
// Lets the publication's table-of-contents view `view` select or open what `record` names.
bool RunPublicationBookmark(IViewEnvironment& env, CView* view, const RVBookmark::CBookmark& record);

// Makes the program run its favourites through ExecuteBookmark.
void InstallBookmarkExecution(IViewEnvironment& env);

enum class AddBookmarkResult { Added, Cancelled, SaveFailed, NoStore };
// The protocol every view follows: ask the name (proposing `proposedName`), confirm replacing
// a bookmark of the same name, then add the record under that name and save the store.
AddBookmarkResult AddBookmarkFromView(IViewEnvironment& env, RVBookmark::CBookmark record, const QString& proposedName,
                                      QWidget* parent);

}  // namespace rv
