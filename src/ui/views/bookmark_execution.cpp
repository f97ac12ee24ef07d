/*
 * Carries out a saved bookmark according to its type, and adds new bookmarks from a view.
 * Table-of-contents and article bookmarks find or open the publication, then go through
 * RunPublicationBookmark. That function lets a publication view run the bookmark itself, or else
 * opens the article window and applies the position. Document bookmarks take the environment's RTF
 * route, and library bookmarks start a library search. InstallBookmarkExecution registers this
 * dispatch as the environment's runner by index, and AddBookmarkFromView asks for a unique name
 * before adding and saving.
 */
#include "ui/views/bookmark_execution.h"

#include <QDialog>

#include "core/log/log.h"
#include "core/base/text_convert.h"
#include "core/bookmarks/bookmarks.h"
#include "core/lang/lang_text.h"
#include "core/reading/reading_speech.h"
#include "core/speech/speech_priority.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/bookmarks/add_bookmark_dlg.h"
#include "ui/views/article_links.h"
#include "ui/views/article_strings.h"

namespace rv {

using RVBookmark::BookmarkType;
using RVBookmark::CBookmark;

namespace {

// The record keeps its path as UTF-16, while the environment calls take UTF-8.
std::string PathOf(const CBookmark& record) { return Utf16ToUtf8(record.GetFilePath()); }

// The publication's view, opening the publication first when it is not open. The log texts
// name the caller's route.
CView* FindOrOpenPublication(IViewEnvironment& env, const std::string& path, const char* openFailed, const char* activateFailed) {
  // OpenPublication reports only success, so the view is looked up again after opening. Each log
  // text takes the path through one %s.
  if (CView* view = env.IsPublicationOpen(path)) return view;
  if (!env.OpenPublication(path)) {
    LogLine(openFailed, path.c_str());
    return nullptr;
  }
  CView* view = env.IsPublicationOpen(path);
  if (!view) LogLine(activateFailed, path.c_str());
  return view;
}

}  // namespace

bool RunPublicationBookmark(IViewEnvironment& env, CView* view, const CBookmark& record) {
  if (!view) return false;
  // A view that can run bookmarks itself handles every type; the fallbacks below apply only to
  // other views.
  if (auto* publication = dynamic_cast<IArticlePublication*>(view)) return publication->RunBookmark(record);
  // A table of contents that cannot run bookmarks itself: go to the place directly.
  if (record.GetType() == BookmarkType::TocItem) {
    // For a table-of-contents bookmark, bringing the view forward is all that is done.
    env.Activate(view);
    return true;
  }
  // Types other than the two handled here fail when the view cannot run them itself.
  if (record.GetType() != BookmarkType::ArticlePosition) return false;
  ArticleRequest request;
  request.controlPath = PathOf(record);
  request.articleNumber = record.GetArticleNumber();
  CView* article = env.OpenArticleWnd(request);
  auto* target = dynamic_cast<IBookmarkPositionView*>(article);
  // The article window must accept positions; otherwise the article number is logged and false
  // returned.
  if (!target) {
    LogLine("cpv:RunBm, openin article %d failed", record.GetArticleNumber());
    return false;
  }
  target->ApplyBookmarkPosition(record);
  return true;
}

bool ExecutePublicationBM(IViewEnvironment& env, const CBookmark& record) {
  CView* view = FindOrOpenPublication(env, PathOf(record), "CRVA:ExecutePublicationBM, unable to open the publication: %s ",
                                      "CRVA:ExecutePublicationBM, unable to activate the publication: %s ");
  if (!view) return false;
  // The run's result is not passed on: this returns true once the publication view exists.
  RunPublicationBookmark(env, view, record);
  return true;
}

bool ExecuteArticle(IViewEnvironment& env, const CBookmark& record) {
  const std::string path = PathOf(record);
  // An article window that is already open gets the position at once, and the bookmark is still
  // run through the publication afterwards.
  if (auto* open = dynamic_cast<IBookmarkPositionView*>(env.IsArticleOpen(path, record.GetArticleNumber()))) {
    open->ApplyBookmarkPosition(record);
  }
  CView* view = FindOrOpenPublication(env, path, "CRVA:Execute, unable to open the publication: %s ",
                                      "CRVA:Execute, unable to activate the publication: %s ");
  if (!view) {
    LogLine("CRVA:BmExA, wnd = NULL!");
    return false;
  }
  return RunPublicationBookmark(env, view, record);
}

bool ExecuteBookmark(IViewEnvironment& env, const CBookmark& record) {
  switch (record.GetType()) {
    case BookmarkType::TocItem: return ExecutePublicationBM(env, record);
    case BookmarkType::ArticlePosition: return ExecuteArticle(env, record);
    case BookmarkType::DocumentPosition:
      // The record is copied into the callback, so the callback does not depend on the caller's
      // reference.
      return env.ExecuteRtfBM(PathOf(record), [record](CView* view) {
        if (auto* target = dynamic_cast<IBookmarkPositionView*>(view)) target->ApplyBookmarkPosition(record);
      });
    case BookmarkType::LibraryItem:
      // Without a searchable library view nothing happens, yet true is returned.
      if (auto* library = dynamic_cast<ILibraryBookmarkSearch*>(env.LibraryView())) {
        library->SearchLibraryItem(record.GetSearchText());
      }
      return true;
    default:
      // Unknown types are logged with their number and answered with an invalid-bookmark notice.
      LogLine("CRVA:ExecuteBookmark, invalid bookmark type! %d ", static_cast<int>(record.GetType()));
      ShowInfo(env.Prompts(), kStrInvalidBookmark);
      return false;
  }
}

void InstallBookmarkExecution(IViewEnvironment& env) {
  // The environment is captured by reference, so it must outlive the runner. Without a bookmark
  // store the call does nothing.
  env.SetBookmarkRunner([&env](int index) {
    if (RVBookmark::CBookmarks* store = env.Bookmarks()) ExecuteBookmark(env, store->GetAt(index));
  });
}

AddBookmarkResult AddBookmarkFromView(IViewEnvironment& env, CBookmark record, const QString& proposedName,
                                      QWidget* parent) {
  RVBookmark::CBookmarks* store = env.Bookmarks();
  if (!store) return AddBookmarkResult::NoStore;
  QString name = proposedName;
  // The loop repeats while the name exists. Yes overwrites, No asks again starting from the last
  // name, and Cancel or closing the box ends as Cancelled.
  for (;;) {
    CAddBookmarkDlg dialog(env.Prompts(), name, parent);
    if (env.Prompts().Exec(dialog) != QDialog::Accepted) return AddBookmarkResult::Cancelled;
    name = dialog.Name();
    if (!store->Exists(name.toStdU16String())) break;
    const QString question = QString::fromStdString(LangText(kStrBookmarkExists, {name.toStdString()}));
    const BoxAnswer answer = RavikaMessageBox(env.Prompts(), question, BoxKind::YesNoCancel, BoxIcon::Question, parent);
    if (answer == BoxAnswer::Yes) break;
    if (answer != BoxAnswer::No) return AddBookmarkResult::Cancelled;
  }
  record.SetName(name.toStdU16String());
  // Both adding and saving must succeed; either failing gives SaveFailed without the spoken
  // notice.
  if (!store->Add(record) || !store->Save()) return AddBookmarkResult::SaveFailed;
  env.Speech().SpeakPriority(Utf8ToUtf16(LangText(kStrBookmarkAdded)), kPriorityNotice);
  return AddBookmarkResult::Added;
}

}  // namespace rv
