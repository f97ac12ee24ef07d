// CRavikaView: the library window. A speaking tree (CTreeViewEx) of every publication in the
// search folders and the archive: names, titles (with Settings/AdvancedTOC), issues and the
// archive's folders. From here publications are opened, found, marked and deleted (to the
// Trash, or for good with Shift), copied or moved into the archive, edited with the external
// program of Path/EditVal, and kept as favourites.
//
// The tree is the document's LibraryTree (core), shown through the document's item model;
// every change (delete, move, sort, rebuild) goes through that model, which changes the core
// tree and tells the view.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core/library/publication_delete.h"
#include "ui/views/article_links.h"
#include "ui/views/tree_view_ex.h"

class QMenu;

namespace RVBookmark {
class CBookmarks;
}

namespace rv {

class CRavikaDoc;

class CRavikaView : public CTreeViewEx, public ILibraryRefresh, public ILibraryBookmarkSearch {
  Q_OBJECT
 public:
  CRavikaView(CDocument* document, IViewEnvironment& env, QWidget* parent = nullptr);
  ~CRavikaView() override;

  CRavikaDoc* Doc() const;

  // Maximizes when Settings/MaximizeChildWnd (default 1 here) is set, titles the window,
  // announces it and builds the tree (command 3032).
  void OnInitialUpdate() override;
  SettingReader FrameReader() const override { return SettingReader::LibraryView; }

  // Builds the tree from the search folders and the archive. False when nothing was built
  // (no search folders, or a failure that was shown to the user).
  bool BuildTree();
  void RebuildLibraryTree() override { BuildTree(); }

  // Favourites of the library kind: find the next item holding the text.
  bool SearchLibraryItem(const std::u16string& searchText) override;

  // ---- what the commands act on
  // An issue: an item with data and no children.
  static bool IsPublicationItem(const QModelIndex& item);
  // A book's item: opened, read and exported as a publication is, never deleted, marked or archived
  // (its files are the user's own book, not a publication the program fetched).
  bool IsBookItem(const QModelIndex& item) const;
  // The control-file path of an issue item; empty for any other item.
  std::string PathOf(const QModelIndex& item) const;
  const std::set<uint32_t>& Marks() const { return marks_; }

  // The context menu (menu 237, first popup) for the current selection; the caller shows it.
  std::unique_ptr<QMenu> MakeContextMenu();

  // ---- outside programs and files (tests put their own)
  // Removes files for the delete commands; the Trash remover by default.
  void SetFileRemover(IFileRemover* remover) { remover_ = remover; }
  // Starts the external editor; QProcess::startDetached by default.
  void SetProgramStarter(std::function<bool(const QString&, const QStringList&)> start) {
    start_ = std::move(start);
  }

  bool OnCmdMsg(int id, CmdUI* ui) override;
  static const CommandEntry<CRavikaView> kCommands[];

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Removes an issue from the tree and selects the neighbour; speaks the selected item.
  void RemoveIssueItem(const QModelIndex& item);
  // Orders the children of `parent` (invalid: the top level) alphabetically.
  void SortChildren(const QModelIndex& parent);
  // The command of the library's key table (132) for a key, 0 when it has none.
  static int AcceleratorFor(const QKeyEvent* event);
  // Runs the command of the key table when the key has one.
  bool RunAccelerator(QKeyEvent* event);
  bool ShiftHeld() const;
  void Open(bool fromBeginning);
  bool FindNext(const QString& text, bool matchCase);

  // commands
  void OnOpen(int id);
  void OnUpdatePublication(CmdUI& ui);
  void OnDelete(int id);
  void OnMark(int id);
  void OnDeleteMarked(int id);
  void OnArchive(int id);
  void OnExportText(int id);  // text_export_command.cpp
  void OnEditDataFile(int id);
  void OnAddFavourite(int id);
  void OnFind(int id);
  void OnFindNext(int id);
  void OnInformation(int id);
  void OnRebuild(int id);
  void OnClearMarks(int id);
  void OnAdvancedToc(int id);
  void OnUpdateAdvancedToc(CmdUI& ui);
  void OnChooseFont(int id);
  void OnMaximize(int id);
  void OnContextHelp(int id);
  void OnSortChildren(int id);
  void OnFileOpen(int id);
  void OnNoAction(int id);
  void OnUpdateDisabled(CmdUI& ui);

  std::set<uint32_t> marks_;
  std::function<bool(const QString&, const QStringList&)> start_;
  std::unique_ptr<IFileRemover> trash_;
  IFileRemover* remover_ = nullptr;
  // Modifiers of the key that started the running command.
  Qt::KeyboardModifiers keyModifiers_;
  bool fromKey_ = false;
  // The tree has been built once: a rebuild says the library's name, the opening has said it.
  bool built_ = false;
};

}  // namespace rv
