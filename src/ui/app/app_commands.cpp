// The application's command table and the commands that are not about the speech engine or
// opening documents.
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include "core/lang/lang_module.h"
#include "core/log/log.h"
#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/bookmarks/bookmark_startup.h"
#include "core/bookmarks/bookmarks.h"
#include "core/reading/poikkeusluettelo.h"
#include "core/settings/ravika_reg.h"
#include "core/shell/menu_texts.h"
#include "core/speech/speech_functions.h"
#include "ui/framework/child_frame.h"
#include "ui/framework/lang_qt.h"
#include "ui/app/main_frame.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/app/ravika_app.h"
#include "ui/framework/temp_dlg.h"
#include "ui/bookmarks/bookmarks_delete.h"
#include "ui/settings/about_dlg.h"
#include "ui/settings/app_settings.h"
#include "ui/settings/hakupolut_dlg.h"
#include "ui/settings/select_path.h"
#include "ui/settings/synth_settings.h"
#include "core/speech/speech_priority.h"

namespace rv {

// Each entry gives a first and last command id, the handler run for ids in that range, and an
// optional update handler that sets whether the item is enabled. The recent files and the
// favourites each occupy a whole id range with one handler, which works out the item's index from
// the id. Speech faster and slower share OnSpeedCommand, which receives the id and tells them
// apart. The favourites heading is given a handler that does nothing.
const CommandEntry<CRavikaApp> CRavikaApp::kCommands[] = {
    {kCmdFileNew, kCmdFileNew, &CRavikaApp::OnFileNew, nullptr},
    {kCmdFileOpen, kCmdFileOpen, &CRavikaApp::OnFileOpen, nullptr},
    {kFirstRecentFileId, kLastRecentFileId, &CRavikaApp::OnOpenRecentFile, &CRavikaApp::OnUpdateRecentFile},
    {kCmdAppAbout, kCmdAppAbout, &CRavikaApp::OnAppAbout, nullptr},
    {kCmdAppExit, kCmdAppExit, &CRavikaApp::OnAppExit, nullptr},
    {kCmdLibrary, kCmdLibrary, &CRavikaApp::OnOpenLibrary, nullptr},
    {kCmdSearchFolders, kCmdSearchFolders, &CRavikaApp::OnSearchFolders, nullptr},
    {kCmdArchiveFolder, kCmdArchiveFolder, &CRavikaApp::OnArchiveFolder, nullptr},
    {kCmdDocumentsFolder, kCmdDocumentsFolder, &CRavikaApp::OnDocumentsFolder, nullptr},
    {kCmdWorkbookFolder, kCmdWorkbookFolder, &CRavikaApp::OnWorkbookFolder, nullptr},
    {kCmdProgramSettings, kCmdProgramSettings, &CRavikaApp::OnProgramSettings, nullptr},
    {kCmdSpeechSettings, kCmdSpeechSettings, &CRavikaApp::OnSpeechSettings, nullptr},
    {kCmdRestoreDefaults, kCmdRestoreDefaults, &CRavikaApp::OnRestoreDefaults, nullptr},
    {kCmdSpeakMikropuhe, kCmdSpeakMikropuhe, &CRavikaApp::OnSpeakMikropuheNT, nullptr},
    {kCmdSpeakSapi, kCmdSpeakSapi, &CRavikaApp::OnSpeakSapi, &CRavikaApp::OnUpdateSpeakSapi},
    {kCmdSpeakSapi5, kCmdSpeakSapi5, &CRavikaApp::OnSpeakSapi5, nullptr},
    {kCmdNoSpeech, kCmdNoSpeech, &CRavikaApp::OnSpeakNoSynth, nullptr},
    {kCmdChooseVoice, kCmdChooseVoice, &CRavikaApp::OnChooseVoice, nullptr},
    {kCmdSpeechFaster, kCmdSpeechFaster, &CRavikaApp::OnSpeedCommand, nullptr},
    {kCmdSpeechSlower, kCmdSpeechSlower, &CRavikaApp::OnSpeedCommand, nullptr},
    {kCmdSpeakTime, kCmdSpeakTime, &CRavikaApp::OnSpeakTime, nullptr},
    {kCmdDeleteBookmarks, kCmdDeleteBookmarks, &CRavikaApp::OnDeleteBookmarks, nullptr},
    {kFirstFavouriteId, kLastFavouriteId, &CRavikaApp::OnFavourite, nullptr},
    {kCmdUserGuide, kCmdUserGuide, &CRavikaApp::OnUserGuide, nullptr},
    {kCmdOpenUserFolder, kCmdOpenUserFolder, &CRavikaApp::OnOpenUserFolder, nullptr},
    {kCmdUpdateCheck, kCmdUpdateCheck, &CRavikaApp::OnUpdateCheck, nullptr},
    {kCmdShowBulletin, kCmdShowBulletin, &CRavikaApp::OnShowBulletin, &CRavikaApp::OnUpdateShowBulletin},
    {kCmdFetchPublications, kCmdFetchPublications, &CRavikaApp::OnFetchPublications, &CRavikaApp::OnUpdateFetchPublications},
    {kCmdFavouritesHeading, kCmdFavouritesHeading, &CRavikaApp::OnNoAction, nullptr},
};

// Passes this object, the table, the id and the update request to DispatchCommand and returns
// whatever it answers.
bool CRavikaApp::OnCmdMsg(int id, CmdUI* ui) { return DispatchCommand(this, kCommands, id, ui); }

namespace {

// Shows the folder chooser starting at `path`. Only an accepted dialog writes the chosen folder
// back into `path` and returns true. On cancel, the caller's value stays unchanged and nothing
// should be saved.
bool ChooseFolder(IPrompts& prompts, QWidget* parent, const QString& caption, std::string& path) {
  CSelectPath dlg(prompts, parent);
  dlg.SetCaption(caption);
  dlg.SetPath(QString::fromStdString(path));
  if (prompts.Exec(dlg) != QDialog::Accepted) return false;
  path = dlg.Path().toStdString();
  return true;
}

}  // namespace

void CRavikaApp::OnFileNew(int) {
  // Only the first New, and only while no document has been opened, shows the library window.
  // firstNew_ is cleared on every path, so each later New opens an empty text document through
  // OpenRtfFile(nullptr).
  if (firstNew_ && !documentOpened_) {
    firstNew_ = false;
    // A build without the library window starts with an empty main window.
    if (!Template(TemplateKind::Library)) {
      LogLine("Publication list failed!");
      return;
    }
    // LibraryView reuses an open library window or opens one. On failure, the temporary dialog, if
    // one exists, is hidden before the error text is shown.
    if (!LibraryView()) {
      LogLine("Publication list failed!");
      if (tempDlg_) tempDlg_->hide();
      ShowErrorText(prompts_, QStringLiteral("Julkaisuluettelon lataaminen ei onnistunut!"));
    }
    return;
  }
  firstNew_ = false;
  OpenRtfFile(nullptr);
}

void CRavikaApp::OnFileOpen(int) {
  FileOpenDialog(QString(), 0);
  // The current directory goes back to the program folder after the dialog in every case, chosen
  // file or not.
  QDir::setCurrent(QString::fromStdString(ProgramFolder()));
}

void CRavikaApp::OnOpenRecentFile(int id) {
  // The id minus the range start gives a zero-based index: kFirstRecentFileId + 2 gives 2. An id
  // below the start would wrap to a huge size_t, and the Count check rejects it like any index
  // past the list.
  const size_t index = static_cast<size_t>(id - kFirstRecentFileId);
  if (index >= recent_.Count()) return;
  recent_.OpenRecent(index, [this](const std::string& path) { return OpenDocumentFile(path); });
}

// Enabled only when the list holds at least one entry and the setting for how many recent files to
// show is above zero.
void CRavikaApp::OnUpdateRecentFile(CmdUI& ui) { ui.Enable(recent_.Count() > 0 && CRavikaReg().GetRecentFileCount() > 0); }

void CRavikaApp::OnAppAbout(int) {
  CAboutDlg dlg(environment_->Speech(), mainFrame_.get());
  prompts_.Exec(dlg);
}

void CRavikaApp::OnAppExit(int) {
  if (mainFrame_) mainFrame_->close();
}

void CRavikaApp::OnOpenLibrary(int) {
  if (!LibraryView()) {
    LogLine("Publication list failed!");
    ShowErrorText(prompts_, QStringLiteral("Julkaisuluettelon lataaminen ei onnistunut!"));
  }
}

void CRavikaApp::OnSearchFolders(int) {
  CHakupolutDlg dlg(prompts_, mainFrame_.get());
  prompts_.Exec(dlg);
}

void CRavikaApp::OnArchiveFolder(int) {
  CRavikaReg reg;
  std::string path = reg.GetArchiveFolder();
  // The archive folder chooser has an empty caption. The setting is written only when the dialog
  // was accepted.
  if (ChooseFolder(prompts_, mainFrame_.get(), QString(), path)) reg.SetArchiveFolder(path);
}

void CRavikaApp::OnDocumentsFolder(int) {
  CRavikaReg reg;
  std::string path = reg.GetDocumentsFolder();
  if (ChooseFolder(prompts_, mainFrame_.get(), LangQ(kStrChooseDocumentsFolder), path)) reg.SetDocumentsFolder(path);
}

void CRavikaApp::OnWorkbookFolder(int) {
  CRavikaReg reg;
  std::string path = reg.GetDizavDestinationFolder();
  // The workbook chooser starts from its own saved folder, or from the archive folder when none is
  // saved. Only the workbook setting is written back.
  if (path.empty()) path = reg.GetArchiveFolder();
  if (ChooseFolder(prompts_, mainFrame_.get(), LangQ(kStrChooseWorkbookFolder), path)) reg.SetDizavDestinationFolder(path);
}

void CRavikaApp::OnProgramSettings(int) {
  CRavikaReg reg;
  // Sort order and the advanced table-of-contents setting are read before the dialog. The library
  // tree is rebuilt only when one of them changed and the active child's view implements
  // ILibraryRefresh.
  const bool ascend = reg.GetSortAscend();
  const bool advanced = reg.GetAdvancedTOC(SettingReader::General);
  CAppSettings dlg(prompts_, mainFrame_.get());
  prompts_.Exec(dlg);
  if (ascend == reg.GetSortAscend() && advanced == reg.GetAdvancedTOC(SettingReader::General)) return;
  CChildFrame* active = mainFrame_ ? mainFrame_->ActiveChild() : nullptr;
  if (!active || !active->View()) return;
  if (auto* library = dynamic_cast<ILibraryRefresh*>(active->View())) library->RebuildLibraryTree();
}

void CRavikaApp::OnSpeechSettings(int) {
  CSynthSettings dlg(environment_->Speech(), mainFrame_.get(), AccessHelper());
  prompts_.Exec(dlg);
}

void CRavikaApp::OnRestoreDefaults(int) { CRavikaReg().RestoreDefaults(); }

void CRavikaApp::OnSpeakTime(int) {
  const QDateTime now = QDateTime::currentDateTime();
  // Only the hour, minute, day, month and year are copied into a zeroed tm, so the seconds stay 0.
  // tm_mon counts from 0 (month 3 becomes 2) and tm_year counts from 1900 (year Y becomes Y −
  // 1900). clock_.Next also gets the current milliseconds since the epoch, and its text is spoken
  // at normal priority.
  std::tm tm{};
  tm.tm_hour = now.time().hour();
  tm.tm_min = now.time().minute();
  tm.tm_mday = now.date().day();
  tm.tm_mon = now.date().month() - 1;
  tm.tm_year = now.date().year() - 1900;
  Speak(QString::fromStdString(clock_.Next(tm, QDateTime::currentMSecsSinceEpoch())), kPriorityNormal);
}

void CRavikaApp::OnDeleteBookmarks(int) {
  // Without a bookmark store the command does nothing.
  if (!bookmarks_) return;
  CBookmarksDelete dlg(prompts_, *bookmarks_, mainFrame_.get());
  prompts_.Exec(dlg);
}

// The id minus the range start is the zero-based bookmark index.
void CRavikaApp::OnFavourite(int id) { RunFavourite(id - kFirstFavouriteId); }

void CRavikaApp::OnUserGuide(int) {
  // The guide is looked for in the "julkaisu" folder under the program folder. If it is missing,
  // the user is told the full path it was looked for at.
  const std::string guide = ProgramFolder() + "julkaisu/RavikaOhje.rvf";
  if (!FileExists(guide)) {
    ShowInfoText(prompts_, QString::fromStdString(
        Format("En löydä käyttöohjetta asennuspaikastaan %s. Avaa ohjeet Käynnistä-valikosta.", guide.c_str())));
    return;
  }
  OpenDocumentFile(guide);
}

void CRavikaApp::OnOpenUserFolder(int) {
  // Opens the user folder through the desktop's file manager, only when a settings handler exists.
  if (ISettingHandler* s = Settings()) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(s->GetUserFolder())));
  }
}

void CRavikaApp::OnUpdateCheck(int) {
  // The main frame closes only when a network service exists and UpdateOnRequest returns true.
  if (services_.network && services_.network->UpdateOnRequest() && mainFrame_) mainFrame_->close();
}

void CRavikaApp::OnShowBulletin(int) {
  if (services_.network) services_.network->ShowBulletin();
}

void CRavikaApp::OnUpdateShowBulletin(CmdUI& ui) { ui.Enable(services_.network && services_.network->CanShowBulletin()); }

void CRavikaApp::OnFetchPublications(int) {
  if (!services_.network) return;
  // The library tree is rebuilt only when the fetch returned a count above zero and an open
  // library view implements ILibraryRefresh. The bulletin check runs after every fetch attempt.
  if (services_.network->FetchPublications(mainFrame_.get()) > 0) {
    if (auto* library = dynamic_cast<ILibraryRefresh*>(environment_->LibraryViewIfOpen())) library->RebuildLibraryTree();
  }
  services_.network->BulletinCheckAfterFetch();
}

void CRavikaApp::OnUpdateFetchPublications(CmdUI& ui) { ui.Enable(services_.network != nullptr); }

void CRavikaApp::OnNoAction(int) {}

// ---- menus rebuilt by the program

void CRavikaApp::RebuildRecentMenu(QMenu* top) {
  // The recent-files items may sit in the menu itself or in one of its submenus.
  QList<QMenu*> menus = {top};
  // findChildren searches recursively by default, so every nested submenu is searched, after the
  // top menu itself.
  menus += top->findChildren<QMenu*>();
  for (QMenu* menu : menus) {
    // The first pass finds whether this menu holds recent-file items and the first action after
    // them, which becomes the insertion point. If nothing follows them, `before` stays null and
    // insertAction appends at the end. An action with no valid data counts as id 0.
    QAction* before = nullptr;
    bool found = false;
    for (QAction* a : menu->actions()) {
      const int id = a->data().isValid() ? a->data().toInt() : 0;
      if (id >= kFirstRecentFileId && id <= kLastRecentFileId) {
        found = true;
        continue;
      }
      if (found && !before) before = a;
    }
    if (!found) continue;
    // actions() returns a copy of the list, so removing actions while looping over it leaves the
    // loop intact.
    for (QAction* a : menu->actions()) {
      const int id = a->data().isValid() ? a->data().toInt() : 0;
      if (id >= kFirstRecentFileId && id <= kLastRecentFileId) menu->removeAction(a);
    }
    std::vector<RecentEntryView> entries;
    for (size_t i = 0; i < recent_.Count(); ++i) entries.push_back({recent_.At(i).title, recent_.At(i).path});
    // EnsureAction may hand back an existing action for the id, so setText refreshes its label to
    // the current title.
    for (const MenuItemText& item : RecentFileMenuItems(entries, CRavikaReg().GetRecentFileCount())) {
      QAction* action = mainFrame_->EnsureAction(item.id, QString::fromStdString(item.text));
      action->setText(QString::fromStdString(item.text));
      menu->insertAction(before, action);
    }
    // Only the first menu found holding recent-file items is rebuilt.
    return;
  }
}

bool CRavikaApp::ReloadBookmarks() {
  // The exception list is reloaded first, then the bookmarks. The result is false when there is no
  // bookmark store, no settings handler, or the load fails.
  LoadExceptionListAtStart();
  ISettingHandler* s = Settings();
  return bookmarks_ && s && RVBookmark::LoadBookmarksAtStartup(*bookmarks_, *s);
}

std::vector<std::string> CRavikaApp::BookmarkNames() const {
  std::vector<std::string> names;
  if (!bookmarks_) return names;
  for (int i = 0; i < bookmarks_->Count(); ++i) {
    // Bookmark names are stored as UTF-16 and are converted to UTF-8 strings for the menu builder.
    names.push_back(QString::fromStdU16String(bookmarks_->GetAt(i).GetName()).toStdString());
  }
  return names;
}

void CRavikaApp::FillBMMenu(QMenu* menu, int position) {
  if (!mainFrame_) return;
  // value() returns null for a position past the menu bar's actions, so a bad position ends here
  // with a log line.
  QAction* top = mainFrame_->menuBar() ? mainFrame_->menuBar()->actions().value(position) : nullptr;
  if (!top) {
    LogLine("MainFrame:OnkoBmkMenu, unable to get menubar object !");
    return;
  }
  QString title = LangQ(kStrFavouritesMenu);
  if (title.isEmpty()) title = QStringLiteral("&Suosikit");
  // The menu is refilled only when the top-level item's text matches the favourites title. That
  // title is the language string, or "&Suosikit" when the string is empty.
  if (top->text() != title) return;
  const QList<QAction*> items = menu->actions();
  // The first four actions are fixed and kept. Everything from the fifth onward is removed before
  // refilling, so a menu of seven items loses items 4 to 6.
  for (int i = 4; i < items.size(); ++i) menu->removeAction(items[i]);
  // With no bookmarks, or when the reload fails, the menu keeps only its fixed items.
  if (!bookmarks_ || bookmarks_->Count() < 1 || !ReloadBookmarks()) return;
  for (const MenuItemText& item : FavouriteMenuItems(BookmarkNames())) {
    QAction* action = mainFrame_->EnsureAction(item.id, QString::fromStdString(item.text));
    action->setText(QString::fromStdString(item.text));
    menu->addAction(action);
  }
}

void CRavikaApp::RunFavourite(int index) {
  if (!bookmarks_ || !bookmarks_->IsIndexValid(index)) return;
  const RVBookmark::CBookmark bm = bookmarks_->GetAt(index);
  const auto type = bm.GetType();
  // Only these three bookmark types point at a file. If that file is gone, the bookmark is
  // removed, the store is saved and the user is told. Other types go straight to the runner.
  const bool namesFile = type == RVBookmark::BookmarkType::TocItem || type == RVBookmark::BookmarkType::ArticlePosition ||
                         type == RVBookmark::BookmarkType::DocumentPosition;
  if (namesFile && !FileExists(QString::fromStdU16String(bm.GetFilePath()).toStdString())) {
    bookmarks_->RemoveAt(index);
    bookmarks_->Save();
    ShowInfo(prompts_, kStrFavouriteFileGone);
    return;
  }
  // The runner is called only when one has been set.
  if (bookmarkRunner_) bookmarkRunner_(index);
}

}  // namespace rv
