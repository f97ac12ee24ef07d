// CPublicationView: the table of contents of one open publication, a speaking tree whose menus
// are branch items and whose articles are leaf items with their article number as item data.
// Enter opens the selected article in an article window; the view also finds by title and
// text, keeps bookmarks and the last reading position, archives an article, and on its first
// showing returns to the item the user was at when the publication was last open.
//
// What article windows use (the tree window handed to them is this widget):
//   CPublicationView* toc = CPublicationView::FromTreeWindow(treeWindow);  // null when closed
//   toc->SelectArticle(n);                            // also event kTaskDoneEvent (1076)
//   toc->LevelAnnouncements(n);                       // "Taso 2: ...", "Artikkeli: ..."
//   toc->TakeOpenAnnouncements();                     // those of the last OpenSelected
//   toc->TakePendingBookmark();                       // the position to apply once loaded
//   toc->RunBookmark(record);                         // a TocItem or ArticlePosition record
// An article view that can go to a bookmark's range implements IBookmarkPositionView.
#pragma once

#include <QEvent>
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

#include "core/bookmarks/bookmark.h"
#include "core/views/article_last_position.h"
#include "core/views/toc_tree.h"
#include "ui/views/article_links.h"
#include "ui/views/tree_view_ex.h"

namespace rv {

class CPublicationDoc;

class CPublicationView : public CTreeViewEx, public IArticlePublication {
  Q_OBJECT
 public:
  CPublicationView(CDocument* document, IViewEnvironment& env, QWidget* parent = nullptr);
  ~CPublicationView() override;

  CPublicationDoc* Doc() const;
  static CPublicationView* FromTreeWindow(QWidget* treeWindow);

  void OnInitialUpdate() override;
  // Rebuilds the tree from the document's reader with the progress window.
  bool Refresh();
  // Opens the selected item: a menu expands to its first child, an article opens in an article
  // window (a workbook article as the user's text copy). `continueSearch` hands the current
  // search to the article window.
  void OpenSelected(bool continueSearch);
  // Find next by title and, when the find dialog says so, by article text.
  void FindNext();
  // Goes to what a TocItem or ArticlePosition record names.
  bool RunBookmark(const RVBookmark::CBookmark& record) override;
  ReaderHolder PublicationReader() override;
  // Selects the item of article n (quietly); false when there is none.
  bool SelectArticle(int articleNumber);

  // Level announcements for opening article n; the path to it is remembered for the next time.
  std::vector<std::u16string> LevelAnnouncements(int articleNumber);
  std::vector<std::u16string> TakeOpenAnnouncements();
  std::optional<RVBookmark::CBookmark> TakePendingBookmark();
  // Whether the current search matched in the text of the article being opened.
  bool TakeOpenFound();
  bool WorkbookHit() const { return workbookHit_; }

  const TocTree& Tree() const;
  // The item of a tree node (invalid for -1) and the node of an item (-1 for none).
  QModelIndex ItemOfNode(int node) const;
  int NodeOfItem(const QModelIndex& item) const;

  void OnSelChanged(const QModelIndex& item) override;
  void OnTopLevelBack() override;

  bool OnCmdMsg(int id, CmdUI* ui) override;
  static const CommandEntry<CPublicationView> kCommands[];

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void RestorePlace();
  bool OpenArticle(int node, bool continueSearch);
  // A workbook copy opens as a text document; `searchHit` when the current search found it.
  void OpenWorkbookArticle(int node, bool searchHit);
  std::string ControlPath() const;

  void OnOpen(int id);
  void OnUpdateOpen(CmdUI& ui);
  void OnContinuousFromHere(int id);
  void OnFindNext(int id);
  void OnFind(int id);
  void OnRefresh(int id);
  void OnWhereAmI(int id);
  void OnAddBookmark(int id);
  void OnSaveLastPosition(int id);
  void OnGoToLastPosition(int id);
  void OnRemoveLastPosition(int id);
  // 60060 when the control file cannot be opened, 60031 (spoken) when it holds no position.
  void TellLastPositionFailure(LastPositionStatus status);
  void OnArchive(int id);
  void OnInformation(int id);
  void OnLibrary(int id);
  void OnContextHelp(int id);
  void OnChooseFont(int id);
  void OnSaveAudio(int id);
  void OnUpdateSaveAudio(CmdUI& ui);
  void OnGoToPage(int id);
  void OnUpdateGoToPage(CmdUI& ui);

  std::vector<int> openedPath_;          // nodes from the top to the item opened last
  std::vector<std::u16string> openAnnouncements_;
  std::optional<RVBookmark::CBookmark> pendingBookmark_;
  bool openFound_ = false;
  bool workbookHit_ = false;
  bool restoring_ = false;
};

}  // namespace rv
