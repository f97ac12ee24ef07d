// The library window's commands that change files or ask the user: delete, marks, the archive,
// the external editor, favourites, find, information, fonts, sorting and the settings switch.
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QMainWindow>

#include "core/lang/lang_module.h"
#include "core/book/book.h"
#include "core/log/log.h"
#include "core/base/paths.h"
#include "core/bookmarks/bookmark.h"
#include "core/bookmarks/bookmarks.h"
#include "core/library/archive_copy.h"
#include "core/library/library_info.h"
#include "core/library/library_tree_ops.h"
#include "core/pubfile/val_reader.h"
#include "core/lang/lang_text.h"
#include "core/settings/ravika_reg.h"
#include "core/shell/help_topics.h"
#include "core/shell/shell_texts.h"
#include "ui/framework/child_frame.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/message_box.h"
#include "ui/framework/font_choice.h"
#include "ui/framework/prompts.h"
#include "ui/bookmarks/add_bookmark_dlg.h"
#include "ui/library/library_progress_qt.h"
#include "ui/library/ravika_doc.h"
#include "ui/library/ravika_view.h"
#include "ui/settings/tietoa_dlg.h"
#include "core/speech/speech_priority.h"

namespace rv {

namespace {

// Looks up text `id` in the language module, fills in the inserts, and returns it as a QString for
// boxes and speech.
QString Lang(int id, std::initializer_list<std::string_view> inserts = {}) {
  return QString::fromStdString(LangText(id, inserts));
}

// Sets the wait cursor for one scope. The destructor restores it on every way out of that scope,
// early returns included.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---- delete

void CRavikaView::OnDelete(int) {
  const QModelIndex item = currentIndex();
  if (!IsPublicationItem(item)) return;
  if (IsBookItem(item)) {
    QApplication::beep();
    return;
  }
  // Whether Shift is held when the command runs decides between deleting for good and moving to
  // the Trash. The same flag picks both the question and the DeleteMode, so the user confirms what
  // will actually happen.
  const bool permanent = ShiftHeld();
  const QString question = Lang(permanent ? kStrConfirmDelete : kStrConfirmTrash, {ItemText(item).toStdString()});
  if (RavikaMessageBox(Env().Prompts(), question, BoxKind::YesNo, BoxIcon::Question, this) != BoxAnswer::Yes) return;
  bool deleted = false;
  {
    // The wait cursor lives only inside this block, so it is restored before the tree changes.
    WaitCursor wait;
    SpeakText(Lang(kStrDeletingPublication), kPriorityNormal);
    deleted = DeletePublicationFiles(PathOf(item), permanent ? DeleteMode::Permanent : DeleteMode::Trash, *remover_);
  }
  // The item leaves the tree, and its neighbour is selected, only when the files were removed;
  // otherwise the tree stays as it was.
  if (deleted) RemoveIssueItem(item);
}

void CRavikaView::OnMark(int) {
  const QModelIndex item = currentIndex();
  if (!IsPublicationItem(item) || IsBookItem(item)) {
    QApplication::beep();
    return;
  }
  // Marks are the items' data values in a set, so marking the same issue twice still counts once:
  // the confirmation would then say 1.
  marks_.insert(static_cast<uint32_t>(ItemData(item)));
  SpeakText(Lang(kStrMarkedForDeletion), kPriorityNormal);
}

void CRavikaView::OnDeleteMarked(int) {
  // With no marks the command does nothing, not even a beep.
  if (marks_.empty()) return;
  const QString question = Lang(kStrConfirmDeleteMarked, {std::to_string(marks_.size())});
  if (RavikaMessageBox(Env().Prompts(), question, BoxKind::YesNo, BoxIcon::Question, this) != BoxAnswer::Yes) return;
  CLibraryProgressWindow progress(Env().Progress(), this, Lang(kStrLibraryCaption), Lang(kStrDeletingMarked));
  // Each mark is turned back into a control-file path through the document and always goes to the
  // Trash, whatever the modifiers. If Poll reports a cancel, the loop stops before deleting the
  // shown path. The marks are cleared either way.
  for (uint32_t mark : marks_) {
    const std::string path = Doc()->PathOf(mark);
    progress.ShowText(LangText(kStrDeleting, {path}));
    if (progress.Poll()) break;
    DeletePublicationFiles(path, DeleteMode::Trash, *remover_);
  }
  marks_.clear();
  progress.Close();
}

// ---- archive

void CRavikaView::OnArchive(int) {
  const QModelIndex item = currentIndex();
  if (!IsPublicationItem(item)) return;
  if (IsBookItem(item)) {
    QApplication::beep();
    return;
  }
  // Shift moves the publication into the archive; without it the publication is copied.
  const bool move = ShiftHeld();
  const QString title = QString::fromStdString(LangString(kStrChooseFolder));
  // An empty title means the language module lacks the string, so the command logs it, tells the
  // user and stops.
  if (title.isEmpty()) {
    LogLine("OnKopioiKohteeseen: String not loaded!");
    ShowInfo(Env().Prompts(), kStrLangTextMissing);
    return;
  }
  const std::string archive = CRavikaReg().GetArchiveFolder();
  std::string folder;
  // Asks again until the chosen folder lies inside the archive folder. An empty choice (the user
  // cancelled) ends the command and repeats the current item.
  for (;;) {
    folder = Env().Prompts().ExistingFolder(this, title, QString::fromStdString(archive)).toStdString();
    if (folder.empty()) {
      SpeakCurrentItem();
      return;
    }
    if (IsInsideArchiveFolder(folder, archive)) break;
    ShowInfo(Env().Prompts(), kStrFolderNotInArchive);
  }
  bool done = false;
  {
    WaitCursor wait;
    std::string error;
    // `error` is filled only on failure and is only logged; the user hears the general failure
    // text.
    done = CopyIntoArchive(PathOf(item), folder, move, error);
    if (!done) LogLine("CRVV:OnKopioiKohteeseen, %s", error.c_str());
  }
  // Heard over the item that a move selects next, which follows it.
  SpeakText(Lang(done ? kStrPublicationArchived : kStrCopyOrMoveFailed), kPriorityNotice);
  // Only a successful move removes the item; a copy leaves it where it is.
  if (done && move) RemoveIssueItem(item);
}

// ---- external editor

void CRavikaView::OnEditDataFile(int) {
  const std::string path = PathOf(currentIndex());
  ph::CVsaValReader reader;
  const std::string program = CRavikaReg().GetEditVal();
  // The conditions short-circuit, so the editor starts only for a non-book issue whose control
  // file loads and when Path/EditVal names a program. Any failure, including a failed start, is
  // only a beep.
  if (path.empty() || IsBookPath(path) || !reader.Load(path) || program.empty() ||
      !start_(QString::fromStdString(program), {QString::fromStdString(path)})) {
    QApplication::beep();
  }
}

// ---- favourites

void CRavikaView::OnAddFavourite(int) {
  const QModelIndex item = currentIndex();
  RVBookmark::CBookmarks* store = Env().Bookmarks();
  if (!item.isValid() || !store) {
    QApplication::beep();
    return;
  }
  QString name = ItemText(item);
  // The dialog opens with the item's text, and after a No it opens with the name just typed. For a
  // name that already exists, Yes keeps it and goes on to Add, No asks again, and Cancel ends the
  // command.
  for (;;) {
    CAddBookmarkDlg dlg(Env().Prompts(), name, this);
    if (Env().Prompts().Exec(dlg) != QDialog::Accepted) return;
    name = dlg.Name();
    if (!store->Exists(name.toStdU16String())) break;
    const BoxAnswer answer =
        RavikaMessageBox(Env().Prompts(), Lang(kStrBookmarkExists, {name.toStdString()}), BoxKind::YesNoCancel,
                         BoxIcon::Question, this);
    if (answer == BoxAnswer::Yes) break;
    if (answer != BoxAnswer::No) return;
  }
  RVBookmark::CBookmark record;
  record.SetType(RVBookmark::BookmarkType::LibraryItem);
  record.SetName(name.toStdU16String());
  // The search text is always the item's own text, whatever the bookmark's name. SearchLibraryItem
  // later looks for this text.
  record.SetSearchText(ItemText(item).toStdU16String());
  // If Add fails, Save is not tried; either failure shows the same error.
  if (!store->Add(record) || !store->Save()) {
    ShowError(Env().Prompts(), kStrBookmarkSaveFailed);
    return;
  }
  SpeakText(Lang(kStrBookmarkAdded), kPriorityNotice);
}

// ---- find

bool CRavikaView::FindNext(const QString& text, bool matchCase) {
  // The progress window stays open only during the search and is closed before the result is shown
  // or spoken.
  CLibraryProgressWindow progress(Env().Progress(), this, Lang(kStrLibraryCaption), Lang(kStrSearching));
  CLibraryTreeModel& model = Doc()->Model();
  // The search starts from the current item's node. An index that isn't valid for the result means
  // nothing was found.
  const LibraryNode* hit = FindNextItem(Doc()->Tree(), model.NodeOf(currentIndex()), text.toStdString(), matchCase);
  progress.Close();
  if (const QModelIndex item = model.IndexOf(hit); item.isValid()) {
    SelectQuietly(item);
    // Stopping speech first means the found item is heard at once, not after what was already
    // being spoken.
    StopSpeech();
    SpeakCurrentItem();
    return true;
  }
  ShowInfo(Env().Prompts(), kStrNotFound);
  return false;
}

void CRavikaView::OnFind(int) {
  IFindDialog* find = Env().FindDialog();
  if (find && find->ShowFind(this)) FindNext(find->FindWhat(), find->MatchCase());
}

void CRavikaView::OnFindNext(int) {
  IFindDialog* find = Env().FindDialog();
  // Find next reuses the last text. Only when there is no text yet does it open the find dialog,
  // and cancelling that dialog ends the command.
  if (!find || (find->FindWhat().isEmpty() && !find->ShowFind(this))) return;
  FindNext(find->FindWhat(), find->MatchCase());
}

// ---- information

void CRavikaView::OnInformation(int) {
  const std::string counts = Env().OpenWindowCounts();
  const std::string versions =
      ModuleVersionList(ProgramFolder(), CRavikaReg().GetLangFile(), kProgramVersion);
  const std::string text =
      LibraryInfoText(static_cast<int>(Doc()->PathCount()), PathOf(currentIndex()), counts, versions);
  CTietoaDlg dlg(Env().Speech(), this);
  dlg.SetCaption(LangQ(kStrLibraryCaption));
  dlg.SetText(QString::fromStdString(text));
  Env().Prompts().Exec(dlg);
  SpeakCurrentItem();
}

// ---- rebuilding and settings

void CRavikaView::OnRebuild(int) { BuildTree(); }

void CRavikaView::OnClearMarks(int) {
  marks_.clear();
  BuildTree();
  // After the rebuild, only the children of the first top-level item are sorted.
  if (const QModelIndex first = TopLevel(0); first.isValid()) SortChildren(first);
}

void CRavikaView::OnAdvancedToc(int) {
  CRavikaReg reg;
  // The setting is read the way the library view reads it, then toggled. The tree is rebuilt so
  // that titles appear or disappear.
  reg.SetAdvancedTOC(!reg.GetAdvancedTOC(SettingReader::LibraryView));
  BuildTree();
}

void CRavikaView::OnUpdateAdvancedToc(CmdUI& ui) { ui.SetCheck(CRavikaReg().GetAdvancedTOC(SettingReader::LibraryView)); }

void CRavikaView::OnChooseFont(int) {
  if (!ChooseViewFont(Env().Prompts(), this)) return;
  // When the font change cannot be sent to all windows, only this view rebuilds its font.
  if (!Env().BroadcastFontUpdate()) RebuildFont();
}

void CRavikaView::OnMaximize(int) {
  Env().MaximizeMainFrame();
  if (Frame()) Frame()->showMaximized();
}

void CRavikaView::OnContextHelp(int) {
  Env().ContextHelp(kHelpLibrary);
}

void CRavikaView::OnSortChildren(int) {
  const QModelIndex item = currentIndex();
  if (!item.isValid()) return;
  // On a branch its own children are sorted; on a leaf its siblings are. For example, on an issue,
  // the issues of its publication are sorted.
  SortChildren(IsBranch(item) ? item : item.parent());
}

void CRavikaView::OnFileOpen(int) {
  std::string start;
  // Without a search folder the open dialog starts from an empty path.
  if (!GetFirstSearchFolder(CRavikaReg(), start)) start.clear();
  Env().FileOpenDialog(QString::fromStdString(start), kFilterNumberPublications);
}

void CRavikaView::OnNoAction(int) {}

void CRavikaView::OnUpdateDisabled(CmdUI& ui) { ui.Enable(false); }

}  // namespace rv
