/*
 * Implements the library window's tree view. It shows the document's model, builds the tree from
 * the configured search folders under a progress window, opens publications through the
 * environment, and speaks what the user does. Commands arrive through the kCommands table, the
 * library's own accelerator table, keys handled directly, and a context menu built from the
 * language module's menu. Changes to the tree run with the view quiet, and the resulting item is
 * spoken once afterwards, so the burst of selection changes is not read out.
 */
#include "ui/library/ravika_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QProcess>

#include "core/bookmarks/recent_files.h"
#include "core/lang/lang_module.h"
#include "core/book/book.h"
#include "core/log/log.h"
#include "core/base/paths.h"
#include "core/library/library_info.h"
#include "core/library/library_settings.h"
#include "core/lang/lang_text.h"
#include "core/settings/ravika_reg.h"
#include "ui/framework/child_frame.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/library/library_progress_qt.h"
#include "ui/library/ravika_doc.h"
#include "ui/library/trash_remover.h"
#include "ui/settings/hakupolut_dlg.h"
#include "ui/framework/access_helper.h"
#include "core/speech/speech_priority.h"
#include "core/shell/command_ids.h"

namespace rv {

namespace {

// The library's accelerator table, which has the same number as the library template's resource.
constexpr int kLibraryKeys = 132;

QString Lang(int id) { return QString::fromStdString(LangText(id)); }

}  // namespace

// Both ids are the same in each entry. Entries that use OnUpdatePublication are enabled only while
// the current item is a publication.
const CommandEntry<CRavikaView> CRavikaView::kCommands[] = {
    {kCmdOpenPublication, kCmdOpenPublication, &CRavikaView::OnOpen, nullptr},
    {kCmdOpenFromStart, kCmdOpenFromStart, &CRavikaView::OnOpen, nullptr},
    {kCmdDeletePublication, kCmdDeletePublication, &CRavikaView::OnDelete, &CRavikaView::OnUpdatePublication},
    {kCmdMarkForDeletion, kCmdMarkForDeletion, &CRavikaView::OnMark, nullptr},
    {kCmdDeleteMarked, kCmdDeleteMarked, &CRavikaView::OnDeleteMarked, nullptr},
    {kCmdArchive, kCmdArchive, &CRavikaView::OnArchive, &CRavikaView::OnUpdatePublication},
    {kCmdExportText, kCmdExportText, &CRavikaView::OnExportText, &CRavikaView::OnUpdatePublication},
    {kCmdEditDataFile, kCmdEditDataFile, &CRavikaView::OnEditDataFile, nullptr},
    {kCmdAddBookmark, kCmdAddBookmark, &CRavikaView::OnAddFavourite, nullptr},
    {kCmdEditFind, kCmdEditFind, &CRavikaView::OnFind, nullptr},
    {kCmdFindNext, kCmdFindNext, &CRavikaView::OnFindNext, nullptr},
    {kCmdInformation, kCmdInformation, &CRavikaView::OnInformation, nullptr},
    {kCmdLibrary, kCmdLibrary, &CRavikaView::OnRebuild, nullptr},
    {kCmdRefresh, kCmdRefresh, &CRavikaView::OnClearMarks, nullptr},
    {kCmdAdvancedToc, kCmdAdvancedToc, &CRavikaView::OnAdvancedToc, &CRavikaView::OnUpdateAdvancedToc},
    {kCmdChooseFont, kCmdChooseFont, &CRavikaView::OnChooseFont, nullptr},
    {kCmdMaximizeWindow, kCmdMaximizeWindow, &CRavikaView::OnMaximize, nullptr},
    {kCmdContextHelp, kCmdContextHelp, &CRavikaView::OnContextHelp, nullptr},
    {kCmdSortChildren, kCmdSortChildren, &CRavikaView::OnSortChildren, nullptr},
    {kCmdFileOpen, kCmdFileOpen, &CRavikaView::OnFileOpen, nullptr},
    {kCmdFileSave, kCmdFileSave, &CRavikaView::OnNoAction, &CRavikaView::OnUpdateDisabled},
};

CRavikaView::CRavikaView(CDocument* document, IViewEnvironment& env, QWidget* parent)
    : CTreeViewEx(document, env, parent) {
  // The view shows the document's own model, so every change made through Doc()->Model() reaches
  // it.
  SetTreeModel(&Doc()->Model());
  trash_ = std::make_unique<CTrashRemover>();
  remover_ = trash_.get();
  // start_ launches an external program detached from this process and returns whether it started.
  start_ = [](const QString& program, const QStringList& args) { return QProcess::startDetached(program, args); };
  // Expanding and collapsing say the state the item is left in.
  // The answer to the key: what was being said stops.
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex&) {
    // Quiet mode covers the expansions the view makes itself, such as the one in Open, so only the
    // user's own expand or collapse is spoken.
    if (IsQuiet()) return;
    StopSpeech();
    SpeakText(Lang(currentIndex().isValid() ? kStrExpanded : kStrEmpty));
  });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex&) {
    if (IsQuiet()) return;
    StopSpeech();
    SpeakText(Lang(currentIndex().isValid() ? kStrCollapsed : kStrEmpty));
  });
}

CRavikaView::~CRavikaView() = default;

CRavikaDoc* CRavikaView::Doc() const { return static_cast<CRavikaDoc*>(Document()); }

bool CRavikaView::OnCmdMsg(int id, CmdUI* ui) {
  // The view's own table is tried first, and the tree base handles anything the table does not
  // take.
  return DispatchCommand(this, kCommands, id, ui) || CTreeViewEx::OnCmdMsg(id, ui);
}

void CRavikaView::OnInitialUpdate() {
  // When the saved setting asks for it, the main frame is maximized as well as the child frame.
  if (CRavikaReg().GetMaximizeChildWnd(SettingReader::LibraryView)) {
    Env().MaximizeMainFrame();
    if (Frame()) Frame()->showMaximized();
  } else if (Frame()) {
    Frame()->showNormal();
  }
  Doc()->SetTitle(LangQ(kStrLibraryCaption));
  // The name is spoken here with its own priority. BuildTree speaks it again only on later builds,
  // once built_ is set.
  SpeakText(Lang(kStrLibraryOpening), kPriorityLibraryOpening);
  OnClearMarks(kCmdRefresh);
}

// ---- items

bool CRavikaView::IsPublicationItem(const QModelIndex& item) {
  // A publication item is a leaf whose data is a path index other than 0, since paths are numbered
  // from 1.
  return item.isValid() && ItemData(item) != 0 && !IsBranch(item);
}

bool CRavikaView::IsBookItem(const QModelIndex& item) const { return IsBookPath(PathOf(item)); }

std::string CRavikaView::PathOf(const QModelIndex& item) const {
  if (!IsPublicationItem(item)) return std::string();
  return Doc()->PathOf(static_cast<uint32_t>(ItemData(item)));
}

void CRavikaView::RemoveIssueItem(const QModelIndex& item) {
  const bool was = IsQuiet();
  SetQuiet(true);
  // The view stays quiet while the model removes rows and the replacement is selected, and the
  // final current item is then spoken once. The earlier quiet state is restored, not cleared, so a
  // caller that was already quiet stays quiet.
  const QModelIndex next = Doc()->Model().RemoveIssue(item);
  if (next.isValid()) SelectQuietly(next);
  SetQuiet(was);
  SpeakCurrentItem();
}

void CRavikaView::SortChildren(const QModelIndex& parent) {
  const QModelIndex current = currentIndex();
  const bool was = IsQuiet();
  SetQuiet(true);
  Doc()->Model().SortChildren(parent);
  // The current index is persistent, so after the layout change it names the same node at its new
  // row. Selecting it again brings the view's selection to that row quietly.
  if (current.isValid()) SelectQuietly(currentIndex());
  SetQuiet(was);
}

// ---- build

bool CRavikaView::BuildTree() {
  LibraryBuildOptions options;
  std::string error;
  // The build options come from the settings, and a read error is shown before anything is built.
  if (!ReadLibraryBuildOptions(options, error)) {
    ShowErrorText(Env().Prompts(), QString::fromStdString(error));
    return false;
  }
  if (options.searchFolders.empty()) {
    // With no search folders the user is told and given the folder dialog, and the options are
    // read again once it closes.
    ShowInfo(Env().Prompts(), kStrNoSearchFolders);
    CHakupolutDlg dlg(Env().Prompts(), this);
    Env().Prompts().Exec(dlg);
    if (!ReadLibraryBuildOptions(options, error) || options.searchFolders.empty()) {
      // Nothing to build from: the library stays empty.
      const bool was = IsQuiet();
      SetQuiet(true);
      HelperSuppression helperQuiet(Env().AccessHelper(), this);
      // Emptying the tree runs with the view quiet and the helper suppressed, so nothing is
      // spoken.
      Doc()->Clear();
      SetQuiet(was);
      return false;
    }
  }
  options.searchFolders = LibrarySearchFolders(options.searchFolders, ProgramFolder());

  // The progress window lives as long as this object, and its destructor closes it on every return
  // below.
  CLibraryProgressWindow progress(Env().Progress(), this, Lang(kStrLibraryCaption), Lang(kStrLibraryLoading));
  // The window's opening has said the name already.
  if (built_) SpeakText(Lang(kStrLibraryOpening), kPriorityNormal);
  ForgetSpokenLevel();
  LibraryBuildReport report;
  {
    // The refill's burst of item events is not for the helper to speak.
    HelperSuppression helperQuiet(Env().AccessHelper(), this);
    // The new tree is built into a separate LibraryTree and swapped in whole. The view therefore
    // keeps the old tree while progress handles events during the build.
    Doc()->Refill([&](LibraryTree& tree) { report = BuildLibraryTree(options, tree, &progress); });
  }
  if (report.result != LibraryBuildResult::kOk) {
    // Closing first enables the owner window again before the error box appears.
    progress.Close();
    ShowErrorText(Env().Prompts(), QString::fromStdString(report.message));
    return false;
  }
  // The first top-level item becomes current at the top of the view, and an empty tree leaves no
  // item current.
  if (const QModelIndex first = TopLevel(0); first.isValid()) {
    scrollTo(first, QAbstractItemView::PositionAtTop);
    SelectQuietly(first);
  }
  progress.Close();
  built_ = true;
  // The keys are back in the tree; the user hears where they are.
  SpeakCurrentItem();
  return true;
}

// ---- keys

bool CRavikaView::ShiftHeld() const {
  // During a command started by a key, the modifiers recorded from that key count. Otherwise the
  // live keyboard state is queried, as happens for a menu choice.
  if (fromKey_) return keyModifiers_ & Qt::ShiftModifier;
  return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

int CRavikaView::AcceleratorFor(const QKeyEvent* event) { return AcceleratorCommand(kLibraryKeys, *event); }

bool CRavikaView::RunAccelerator(QKeyEvent* event) {
  const int id = AcceleratorFor(event);
  if (id == 0) return false;
  keyModifiers_ = event->modifiers();
  fromKey_ = true;
  // The main window's routing is tried first, then the view's own table. fromKey_ is set only for
  // this call, so ShiftHeld reads this key's modifiers.
  const bool ran = Env().RouteCommand(id) || OnCmdMsg(id, nullptr);
  fromKey_ = false;
  return ran;
}

bool CRavikaView::event(QEvent* e) {
  // The library's own keys come before the main window's (F1 is context help here, not the
  // user guide).
  if (e->type() == QEvent::ShortcutOverride && AcceleratorFor(static_cast<QKeyEvent*>(e)) != 0) {
    e->accept();
    return true;
  }
  return CTreeViewEx::event(e);
}

void CRavikaView::keyPressEvent(QKeyEvent* event) {
  // Only Ctrl, Alt and Shift are kept, so a keypad Enter still counts as a plain key.
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  const int key = event->key();
  // Control stops speech as soon as it goes down, whatever else is held.
  if (key == Qt::Key_Control) StopSpeech();
  if (mods == Qt::NoModifier) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Open(false);
      return;
    }
    if (key == Qt::Key_Delete) {
      // OnDelete reads the modifiers through ShiftHeld, so they are recorded from this key event
      // exactly as RunAccelerator does.
      keyModifiers_ = event->modifiers();
      fromKey_ = true;
      OnDelete(kCmdDeletePublication);
      fromKey_ = false;
      return;
    }
  }
  // Space, Home, End, Backspace, Escape and Ctrl alone as every speaking tree has them.
  if (HandleTreeKey(event)) return;
  if (RunAccelerator(event)) return;
  // A key that none of the handlers took gets the tree's default handling.
  QTreeView::keyPressEvent(event);
}

void CRavikaView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex item = indexAt(event->position().toPoint());
  // A double click on a branch keeps the tree's default expand and collapse, while on a leaf it
  // opens the item.
  if (item.isValid() && !IsBranch(item)) {
    SelectQuietly(item);
    Open(false);
    return;
  }
  CTreeViewEx::mouseDoubleClickEvent(event);
}

// ---- context menu

std::unique_ptr<QMenu> CRavikaView::MakeContextMenu() {
  const auto module = CurrentLangModule();
  // Menu 237 of the language module supplies the menu, and the items of its first popup become the
  // actions. Without a module, a menu or a popup, contextMenuEvent shows nothing.
  const LangMenu* menu = module ? module->Menu(237) : nullptr;
  if (!menu) return nullptr;
  const auto popup = std::find_if(menu->items.begin(), menu->items.end(),
                                  [](const LangMenuItem& i) { return i.kind == LangMenuItem::Kind::Popup; });
  if (popup == menu->items.end()) return nullptr;
  auto context = std::make_unique<QMenu>(this);
  // The menu is heard by its name.
  context->setTitle(QString::fromStdString(popup->text).remove(QLatin1Char('&')));
  const bool publication = IsPublicationItem(currentIndex());
  const std::string path = PathOf(currentIndex());
  CRecentFileList* recent = Env().RecentFiles();
  const bool remembered = publication && recent && recent->Contains(path);
  for (const LangMenuItem& i : popup->items) {
    if (i.kind == LangMenuItem::Kind::Separator) {
      context->addSeparator();
      continue;
    }
    // Only commands are kept, and kCmdSaveAudioFile is left out of this menu.
    if (i.kind != LangMenuItem::Kind::Command || i.commandId == kCmdSaveAudioFile) continue;
    QString text = MenuTextWithoutKey(QString::fromStdString(i.text));
    // When the recent list remembers this publication, the open item says that it resumes from the
    // saved reading point.
    if (i.commandId == kCmdOpenPublication && remembered) text = QStringLiteral("&Avaa tallennetusta lukukohdasta");
    QAction* action = context->addAction(text);
    action->setData(i.commandId);
    CmdUI ui(i.commandId);
    // Each action's state comes from the same command routing, through an update-only CmdUI, and a
    // command nobody handles ends up disabled.
    OnCmdMsg(i.commandId, &ui);
    bool enabled = ui.handled && ui.enabled;
    // The open and delete commands also need a publication item, whatever their update handler
    // says.
    if (i.commandId == kCmdOpenPublication || i.commandId == kCmdOpenFromStart || i.commandId == kCmdDeletePublication) enabled = enabled && publication;
    action->setEnabled(enabled);
    const int id = i.commandId;
    connect(action, &QAction::triggered, this, [this, id] { OnCmdMsg(id, nullptr); });
  }
  return context;
}

void CRavikaView::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> context = MakeContextMenu();
  if (!context) return;
  QPoint at = event->globalPos();
  if (event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid()) {
    // Opened from the keyboard, the menu appears at the current item's bottom-right corner instead
    // of at the mouse position.
    at = viewport()->mapToGlobal(visualRect(currentIndex()).bottomRight());
  }
  // exec waits until the menu closes, and the menu with its actions is deleted when `context` goes
  // out of scope.
  context->exec(at);
}

// ---- opening

void CRavikaView::OnOpen(int id) { Open(id == kCmdOpenFromStart); }

void CRavikaView::Open(bool fromBeginning) {
  const QModelIndex item = currentIndex();
  if (!item.isValid()) {
    QApplication::beep();
    return;
  }
  if (IsBranch(item)) {
    // The first child is what the user hears; "avattu" would only be cut by it.
    const bool was = IsQuiet();
    SetQuiet(true);
    expand(item);
    SetQuiet(was);
    // The branch's first child is then selected with SelectItem, not the quiet variant used
    // elsewhere.
    SelectItem(model()->index(0, 0, item));
    return;
  }
  if (!IsPublicationItem(item)) {
    QApplication::beep();
    return;
  }
  StopSpeech();
  const std::string path = PathOf(item);
  // A missing file is reported and logged, and nothing is opened.
  if (path.empty() || !FileExists(path)) {
    ShowInfo(Env().Prompts(), kStrFileNotFound);
    LogLine("CRVV:OnSelectPublication, file not found: %s", path.c_str());
    return;
  }
  CRecentFileList* recent = Env().RecentFiles();
  // Opening from the start turns off the recent list's restore for this one open. It is turned
  // back on afterwards even when opening throws, because the exception is caught below.
  if (fromBeginning && recent) recent->SetRestoreDisabled(true);
  try {
    // An exception from opening is logged and goes no further.
    Env().OpenPublication(path);
  } catch (const std::exception& e) {
    LogLine("CRVV: Load publication failed! %s ", e.what());
  }
  if (fromBeginning && recent) recent->SetRestoreDisabled(false);
}

void CRavikaView::OnUpdatePublication(CmdUI& ui) { ui.Enable(IsPublicationItem(currentIndex())); }

// ---- favourites of the library kind

bool CRavikaView::SearchLibraryItem(const std::u16string& searchText) {
  return FindNext(QString::fromStdU16String(searchText), false);
}

}  // namespace rv
