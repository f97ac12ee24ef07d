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
#include "core/reading/reading_state.h"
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

namespace rv {

const CommandEntry<CRavikaApp> CRavikaApp::kCommands[] = {
    {57600, 57600, &CRavikaApp::OnFileNew, nullptr},
    {57601, 57601, &CRavikaApp::OnFileOpen, nullptr},
    {57616, 57631, &CRavikaApp::OnOpenRecentFile, &CRavikaApp::OnUpdateRecentFile},
    {57664, 57664, &CRavikaApp::OnAppAbout, nullptr},
    {57665, 57665, &CRavikaApp::OnAppExit, nullptr},
    {3054, 3054, &CRavikaApp::OnOpenLibrary, nullptr},
    {3038, 3038, &CRavikaApp::OnSearchFolders, nullptr},
    {3015, 3015, &CRavikaApp::OnArchiveFolder, nullptr},
    {3080, 3080, &CRavikaApp::OnDocumentsFolder, nullptr},
    {3074, 3074, &CRavikaApp::OnWorkbookFolder, nullptr},
    {3064, 3064, &CRavikaApp::OnProgramSettings, nullptr},
    {3063, 3063, &CRavikaApp::OnSpeechSettings, nullptr},
    {3061, 3061, &CRavikaApp::OnRestoreDefaults, nullptr},
    {3049, 3049, &CRavikaApp::OnSpeakMikropuheNT, nullptr},
    {3050, 3050, &CRavikaApp::OnSpeakSapi, &CRavikaApp::OnUpdateSpeakSapi},
    {3014, 3014, &CRavikaApp::OnSpeakSapi5, nullptr},
    {3045, 3045, &CRavikaApp::OnSpeakNoSynth, nullptr},
    {3056, 3056, &CRavikaApp::OnChooseVoice, nullptr},
    {3041, 3041, &CRavikaApp::OnSpeedCommand, nullptr},
    {3043, 3043, &CRavikaApp::OnSpeedCommand, nullptr},
    {3016, 3016, &CRavikaApp::OnSpeakTime, nullptr},
    {3070, 3070, &CRavikaApp::OnDeleteBookmarks, nullptr},
    {kFirstFavouriteId, kLastFavouriteId, &CRavikaApp::OnFavourite, nullptr},
    {3124, 3124, &CRavikaApp::OnUserGuide, nullptr},
    {3125, 3125, &CRavikaApp::OnOpenUserFolder, nullptr},
    {3051, 3051, &CRavikaApp::OnUpdateCheck, nullptr},
    {3055, 3055, &CRavikaApp::OnShowBulletin, &CRavikaApp::OnUpdateShowBulletin},
    {3006, 3006, &CRavikaApp::OnNoAction, nullptr},
};

bool CRavikaApp::OnCmdMsg(int id, CmdUI* ui) { return DispatchCommand(this, kCommands, id, ui); }

namespace {

bool ChooseFolder(QWidget* parent, const QString& caption, std::string& path) {
  CSelectPath dlg(parent);
  dlg.SetCaption(caption);
  dlg.SetPath(QString::fromStdString(path));
  if (Prompts().Exec(dlg) != QDialog::Accepted) return false;
  path = dlg.Path().toStdString();
  return true;
}

}  // namespace

void CRavikaApp::OnFileNew(int) {
  if (firstNew_ && !documentOpened_) {
    firstNew_ = false;
    // A build without the library window starts with an empty main window.
    if (!Template(TemplateKind::Library)) {
      LogLine("Publication list failed!");
      return;
    }
    if (!LibraryView()) {
      LogLine("Publication list failed!");
      if (tempDlg_) tempDlg_->hide();
      ShowErrorText(QStringLiteral("Julkaisuluettelon lataaminen ei onnistunut!"));
    }
    return;
  }
  firstNew_ = false;
  OpenRtfFile(nullptr);
}

void CRavikaApp::OnFileOpen(int) {
  FileOpenDialog(QString(), 0);
  QDir::setCurrent(QString::fromStdString(ProgramFolder()));
}

void CRavikaApp::OnOpenRecentFile(int id) {
  const size_t index = static_cast<size_t>(id - kFirstRecentFileId);
  if (index >= recent_.Count()) return;
  recent_.OpenRecent(index, [this](const std::string& path) { return OpenDocumentFile(path); });
}

void CRavikaApp::OnUpdateRecentFile(CmdUI& ui) { ui.Enable(recent_.Count() > 0 && CRavikaReg().GetRecentFileCount() > 0); }

void CRavikaApp::OnAppAbout(int) {
  CAboutDlg dlg(mainFrame_.get());
  Prompts().Exec(dlg);
}

void CRavikaApp::OnAppExit(int) {
  if (mainFrame_) mainFrame_->close();
}

void CRavikaApp::OnOpenLibrary(int) {
  if (!LibraryView()) {
    LogLine("Publication list failed!");
    ShowErrorText(QStringLiteral("Julkaisuluettelon lataaminen ei onnistunut!"));
  }
}

void CRavikaApp::OnSearchFolders(int) {
  CHakupolutDlg dlg(mainFrame_.get());
  Prompts().Exec(dlg);
}

void CRavikaApp::OnArchiveFolder(int) {
  CRavikaReg reg;
  std::string path = reg.GetArchiveFolder();
  if (ChooseFolder(mainFrame_.get(), QString(), path)) reg.SetArchiveFolder(path);
}

void CRavikaApp::OnDocumentsFolder(int) {
  CRavikaReg reg;
  std::string path = reg.GetDocumentsFolder();
  if (ChooseFolder(mainFrame_.get(), LangQ(60049), path)) reg.SetDocumentsFolder(path);
}

void CRavikaApp::OnWorkbookFolder(int) {
  CRavikaReg reg;
  std::string path = reg.GetDizavDestinationFolder();
  if (path.empty()) path = reg.GetArchiveFolder();
  if (ChooseFolder(mainFrame_.get(), LangQ(60006), path)) reg.SetDizavDestinationFolder(path);
}

void CRavikaApp::OnProgramSettings(int) {
  CRavikaReg reg;
  const bool ascend = reg.GetSortAscend();
  const bool advanced = reg.GetAdvancedTOC(false);
  CAppSettings dlg(mainFrame_.get());
  Prompts().Exec(dlg);
  if (ascend == reg.GetSortAscend() && advanced == reg.GetAdvancedTOC(false)) return;
  CChildFrame* active = mainFrame_ ? mainFrame_->ActiveChild() : nullptr;
  if (!active || !active->View()) return;
  if (auto* library = dynamic_cast<ILibraryRefresh*>(active->View())) library->RebuildLibraryTree();
}

void CRavikaApp::OnSpeechSettings(int) {
  CSynthSettings dlg(mainFrame_.get());
  Prompts().Exec(dlg);
}

void CRavikaApp::OnRestoreDefaults(int) { CRavikaReg().RestoreDefaults(); }

void CRavikaApp::OnSpeakTime(int) {
  const QDateTime now = QDateTime::currentDateTime();
  std::tm tm{};
  tm.tm_hour = now.time().hour();
  tm.tm_min = now.time().minute();
  tm.tm_mday = now.date().day();
  tm.tm_mon = now.date().month() - 1;
  tm.tm_year = now.date().year() - 1900;
  Speak(QString::fromStdString(clock_.Next(tm, QDateTime::currentMSecsSinceEpoch())), 100);
}

void CRavikaApp::OnDeleteBookmarks(int) {
  if (!bookmarks_) return;
  CBookmarksDelete dlg(*bookmarks_, mainFrame_.get());
  Prompts().Exec(dlg);
}

void CRavikaApp::OnFavourite(int id) { RunFavourite(id - kFirstFavouriteId); }

void CRavikaApp::OnUserGuide(int) {
  const std::string guide = ProgramFolder() + "julkaisu/RavikaOhje.rvf";
  if (!FileExists(guide)) {
    ShowInfoText(QString::fromStdString(
        Format("En löydä käyttöohjetta asennuspaikastaan %s. Avaa ohjeet Käynnistä-valikosta.", guide.c_str())));
    return;
  }
  OpenDocumentFile(guide);
}

void CRavikaApp::OnOpenUserFolder(int) {
  if (ISettingHandler* s = Settings()) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(s->GetUserFolder())));
  }
}

void CRavikaApp::OnUpdateCheck(int) {
  if (services_.network && services_.network->UpdateOnRequest() && mainFrame_) mainFrame_->close();
}

void CRavikaApp::OnShowBulletin(int) {
  if (services_.network) services_.network->ShowBulletin();
}

void CRavikaApp::OnUpdateShowBulletin(CmdUI& ui) { ui.Enable(services_.network && services_.network->CanShowBulletin()); }

void CRavikaApp::OnNoAction(int) {}

// ---- menus rebuilt by the program

void CRavikaApp::RebuildRecentMenu(QMenu* top) {
  SetReadingActive(false);
  // The recent-files items may sit in the menu itself or in one of its submenus.
  QList<QMenu*> menus = {top};
  menus += top->findChildren<QMenu*>();
  for (QMenu* menu : menus) {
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
    for (QAction* a : menu->actions()) {
      const int id = a->data().isValid() ? a->data().toInt() : 0;
      if (id >= kFirstRecentFileId && id <= kLastRecentFileId) menu->removeAction(a);
    }
    std::vector<RecentEntryView> entries;
    for (size_t i = 0; i < recent_.Count(); ++i) entries.push_back({recent_.At(i).title, recent_.At(i).path});
    for (const MenuItemText& item : RecentFileMenuItems(entries, CRavikaReg().GetRecentFileCount())) {
      QAction* action = mainFrame_->EnsureAction(item.id, QString::fromStdString(item.text));
      action->setText(QString::fromStdString(item.text));
      menu->insertAction(before, action);
    }
    return;
  }
}

bool CRavikaApp::ReloadBookmarks() {
  LoadExceptionListAtStart();
  ISettingHandler* s = Settings();
  return bookmarks_ && s && RVBookmark::LoadBookmarksAtStartup(*bookmarks_, *s);
}

std::vector<std::string> CRavikaApp::BookmarkNames() const {
  std::vector<std::string> names;
  if (!bookmarks_) return names;
  for (int i = 0; i < bookmarks_->Count(); ++i) {
    names.push_back(QString::fromStdU16String(bookmarks_->GetAt(i).GetName()).toStdString());
  }
  return names;
}

void CRavikaApp::FillBMMenu(QMenu* menu, int position) {
  if (!mainFrame_) return;
  QAction* top = mainFrame_->menuBar() ? mainFrame_->menuBar()->actions().value(position) : nullptr;
  if (!top) {
    LogLine("MainFrame:OnkoBmkMenu, unable to get menubar object !");
    return;
  }
  QString title = LangQ(60261);
  if (title.isEmpty()) title = QStringLiteral("&Suosikit");
  if (top->text() != title) return;
  const QList<QAction*> items = menu->actions();
  for (int i = 4; i < items.size(); ++i) menu->removeAction(items[i]);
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
  const bool namesFile = type == RVBookmark::BookmarkType::TocItem || type == RVBookmark::BookmarkType::ArticlePosition ||
                         type == RVBookmark::BookmarkType::DocumentPosition;
  if (namesFile && !FileExists(QString::fromStdU16String(bm.GetFilePath()).toStdString())) {
    bookmarks_->RemoveAt(index);
    bookmarks_->Save();
    ShowInfo(60305);
    return;
  }
  if (bookmarkRunner_) bookmarkRunner_(index);
}

}  // namespace rv
