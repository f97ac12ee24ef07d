// The library window's commands that change files or ask the user: delete, marks, the archive,
// the external editor, favourites, find, information, fonts, sorting and the settings switch.
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QMainWindow>

#include "core/lang/lang_module.h"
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
#include "core/shell/shell_texts.h"
#include "ui/framework/child_frame.h"
#include "ui/framework/lang_qt.h"
#include "ui/app/main_frame.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/bookmarks/add_bookmark_dlg.h"
#include "ui/library/library_progress_qt.h"
#include "ui/library/ravika_doc.h"
#include "ui/library/ravika_view.h"
#include "ui/settings/tietoa_dlg.h"
#include "ui/views/find_dlg.h"
#include "core/speech/speech_priority.h"

namespace rv {

namespace {

QString Lang(int id, std::initializer_list<std::string_view> inserts = {}) {
  return QString::fromStdString(LangText(id, inserts));
}

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// ---- delete

void CRavikaView::RemoveIssueItem(QTreeWidgetItem* item) {
  LibraryNode* issue = NodeOf(item);
  if (!issue) return;
  // The neighbour the core chooses may be a group that goes with its last issue; its widget
  // item is found before the core tree frees it.
  LibraryNode* neighbour = NeighbourOf(issue);
  LibraryNode* neighbourParent = neighbour ? neighbour->parent : nullptr;
  QTreeWidgetItem* neighbourItem = ItemOf(neighbour);
  LibraryNode* select = RemoveIssueAndSelectNeighbour(Doc()->Tree(), issue);
  bool neighbourGone = neighbour != nullptr;
  if (neighbourParent) {
    for (const auto& child : neighbourParent->children) {
      if (child.get() == neighbour) neighbourGone = false;
    }
  }
  const bool was = IsQuiet();
  SetQuiet(true);
  delete item;
  if (neighbourGone) delete neighbourItem;
  if (QTreeWidgetItem* next = ItemOf(select)) SelectQuietly(next);
  SetQuiet(was);
  SpeakCurrentItem();
}

void CRavikaView::OnDelete(int) {
  QTreeWidgetItem* item = currentItem();
  if (!IsPublicationItem(item)) return;
  const bool permanent = ShiftHeld();
  const QString question = Lang(permanent ? kStrConfirmDelete : kStrConfirmTrash, {item->text(0).toStdString()});
  if (RavikaMessageBox(question, BoxKind::YesNo, BoxIcon::Question, this) != BoxAnswer::Yes) return;
  bool deleted = false;
  {
    WaitCursor wait;
    SpeakText(Lang(kStrDeletingPublication), kPriorityNormal);
    deleted = DeletePublicationFiles(PathOf(item), permanent ? DeleteMode::Permanent : DeleteMode::Trash, *remover_);
  }
  if (deleted) RemoveIssueItem(item);
}

void CRavikaView::OnMark(int) {
  QTreeWidgetItem* item = currentItem();
  if (!IsPublicationItem(item)) {
    QApplication::beep();
    return;
  }
  marks_.insert(static_cast<uint32_t>(ItemData(item)));
  SpeakText(Lang(kStrMarkedForDeletion), kPriorityNormal);
}

void CRavikaView::OnDeleteMarked(int) {
  if (marks_.empty()) return;
  const QString question = Lang(kStrConfirmDeleteMarked, {std::to_string(marks_.size())});
  if (RavikaMessageBox(question, BoxKind::YesNo, BoxIcon::Question, this) != BoxAnswer::Yes) return;
  CLibraryProgressWindow progress(this, Lang(kStrLibraryCaption), Lang(kStrDeletingMarked));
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
  QTreeWidgetItem* item = currentItem();
  if (!IsPublicationItem(item)) return;
  const bool move = ShiftHeld();
  const QString title = QString::fromStdString(LangString(kStrChooseFolder));
  if (title.isEmpty()) {
    LogLine("OnKopioiKohteeseen: String not loaded!");
    ShowInfo(kStrLangTextMissing);
    return;
  }
  const std::string archive = CRavikaReg().GetArchiveFolder();
  std::string folder;
  for (;;) {
    folder = Prompts().ExistingFolder(this, title, QString::fromStdString(archive)).toStdString();
    if (folder.empty()) {
      SpeakCurrentItem();
      return;
    }
    if (IsInsideArchiveFolder(folder, archive)) break;
    ShowInfo(kStrFolderNotInArchive);
  }
  bool done = false;
  {
    WaitCursor wait;
    std::string error;
    done = CopyIntoArchive(PathOf(item), folder, move, error);
    if (!done) LogLine("CRVV:OnKopioiKohteeseen, %s", error.c_str());
  }
  SpeakText(Lang(done ? kStrPublicationArchived : kStrCopyOrMoveFailed), kPriorityNormal);
  if (done && move) RemoveIssueItem(item);
}

// ---- external editor

void CRavikaView::OnEditDataFile(int) {
  const std::string path = PathOf(currentItem());
  ph::CVsaValReader reader;
  const std::string program = CRavikaReg().GetEditVal();
  if (path.empty() || !reader.Load(path) || program.empty() ||
      !start_(QString::fromStdString(program), {QString::fromStdString(path)})) {
    QApplication::beep();
  }
}

// ---- favourites

void CRavikaView::OnAddFavourite(int) {
  QTreeWidgetItem* item = currentItem();
  RVBookmark::CBookmarks* store = bookmarks_ ? bookmarks_ : (App() ? App()->Bookmarks() : nullptr);
  if (!item || !store) {
    QApplication::beep();
    return;
  }
  QString name = item->text(0);
  for (;;) {
    CAddBookmarkDlg dlg(name, this);
    if (Prompts().Exec(dlg) != QDialog::Accepted) return;
    name = dlg.Name();
    if (!store->Exists(name.toStdU16String())) break;
    const BoxAnswer answer =
        RavikaMessageBox(Lang(kStrBookmarkExists, {name.toStdString()}), BoxKind::YesNoCancel, BoxIcon::Question, this);
    if (answer == BoxAnswer::Yes) break;
    if (answer != BoxAnswer::No) return;
  }
  RVBookmark::CBookmark record;
  record.SetType(RVBookmark::BookmarkType::LibraryItem);
  record.SetName(name.toStdU16String());
  record.SetSearchText(item->text(0).toStdU16String());
  if (!store->Add(record) || !store->Save()) ShowError(kStrBookmarkSaveFailed);
}

// ---- find

bool CRavikaView::FindNext(const QString& text, bool matchCase) {
  CLibraryProgressWindow progress(this, Lang(kStrLibraryCaption), Lang(kStrSearching));
  const LibraryNode* hit = FindNextItem(Doc()->Tree(), NodeOf(currentItem()), text.toStdString(), matchCase);
  progress.Close();
  if (QTreeWidgetItem* item = ItemOf(hit)) {
    SelectQuietly(item);
    StopSpeech();
    SpeakCurrentItem();
    return true;
  }
  ShowInfo(kStrNotFound);
  return false;
}

void CRavikaView::OnFind(int) {
  CFindDlg& dlg = CFindDlg::Shared();
  if (dlg.Ask()) FindNext(dlg.FindText(), dlg.MatchCase());
}

void CRavikaView::OnFindNext(int) {
  CFindDlg& dlg = CFindDlg::Shared();
  if (dlg.FindText().isEmpty() && !dlg.Ask()) return;
  FindNext(dlg.FindText(), dlg.MatchCase());
}

// ---- information

void CRavikaView::OnInformation(int) {
  const std::string counts = App() ? App()->OpenWindowCounts() : std::string();
  const std::string versions =
      ModuleVersionList(ProgramFolder(), CRavikaReg().GetLangFile(), kProgramVersion);
  const std::string text =
      LibraryInfoText(static_cast<int>(Doc()->PathCount()), PathOf(currentItem()), counts, versions);
  CTietoaDlg dlg(this);
  dlg.SetCaption(LangQ(kStrLibraryCaption));
  dlg.SetText(QString::fromStdString(text));
  Prompts().Exec(dlg);
  SpeakCurrentItem();
}

// ---- rebuilding and settings

void CRavikaView::OnRebuild(int) { BuildTree(); }

void CRavikaView::OnClearMarks(int) {
  marks_.clear();
  BuildTree();
  if (QTreeWidgetItem* first = topLevelItem(0)) {
    Doc()->Tree().SortChildren(NodeOf(first));
    ReorderChildren(first);
  }
}

void CRavikaView::OnAdvancedToc(int) {
  CRavikaReg reg;
  reg.SetAdvancedTOC(!reg.GetAdvancedTOC(SettingReader::LibraryView));
  BuildTree();
}

void CRavikaView::OnUpdateAdvancedToc(CmdUI& ui) { ui.SetCheck(CRavikaReg().GetAdvancedTOC(SettingReader::LibraryView)); }

void CRavikaView::OnChooseFont(int) {
  CRavikaReg reg;
  const TocFontChoice start = reg.GetFontDialogStart();
  QFont font(QString::fromStdString(start.faceName), start.pointSize);
  font.setBold(start.weight >= 700);
  font.setItalic(start.italic);
  font.setUnderline(start.underline);
  if (!Prompts().ChooseFont(this, font)) return;
  TocFontChoice chosen;
  chosen.faceName = font.family().toStdString();
  chosen.pointSize = font.pointSize() > 0 ? font.pointSize() : start.pointSize;
  chosen.weight = font.bold() ? 700 : 400;
  chosen.italic = font.italic();
  chosen.underline = font.underline();
  reg.StoreFontDialogResult(chosen);
  if (App()) {
    App()->BroadcastFontUpdate();
  } else {
    RebuildFont();
  }
}

void CRavikaView::OnMaximize(int) {
  if (App() && App()->MainFrame()) App()->MainFrame()->showMaximized();
  if (Frame()) Frame()->showMaximized();
}

void CRavikaView::OnContextHelp(int) {
  if (App()) App()->ShowContextHelp(1);
}

void CRavikaView::OnSortChildren(int) {
  QTreeWidgetItem* item = currentItem();
  if (!item) return;
  QTreeWidgetItem* parent = item->childCount() > 0 ? item : item->parent();
  LibraryNode* node = parent ? NodeOf(parent) : Doc()->Tree().Root();
  if (!node) return;
  Doc()->Tree().SortChildren(node);
  ReorderChildren(parent);
}

void CRavikaView::OnFileOpen(int) {
  if (!App()) return;
  std::vector<std::string> folders;
  CRavikaReg().ReadSearchFolders(folders);
  QString start;
  for (const std::string& f : folders) {
    if (FolderExists(f)) {
      start = QString::fromStdString(f);
      break;
    }
  }
  App()->FileOpenDialog(start, 1);
}

void CRavikaView::OnNoAction(int) {}

void CRavikaView::OnUpdateDisabled(CmdUI& ui) { ui.Enable(false); }

}  // namespace rv
