// Start-up, shut-down, activation and the hand-off of second starts.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "core/lang/lang_module.h"
#include "core/log/log.h"
#include "core/log/log_trim.h"
#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/bookmarks/bookmark_startup.h"
#include "core/bookmarks/bookmarks.h"
#include "core/bookmarks/old_bookmark_file.h"
#include "core/pubfile/val_reader.h"
#include "core/reading/dispatcher_reading_speech.h"
#include "core/reading/poikkeusluettelo.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/ravika_setting_handler.h"
#include "core/settings/settings_setup.h"
#include "core/shell/file_type_registration.h"
#include "core/shell/handoff.h"
#include "core/speech/speech_functions.h"
#include "core/speech/speech_log.h"
#include "ui/framework/menu_bar_keys.h"
#include "ui/framework/app_events.h"
#include "ui/framework/lang_qt.h"
#include "ui/app/app_view_environment.h"
#include "ui/app/main_frame.h"
#include "ui/app/program_icon.h"
#include "ui/framework/message_box.h"
#include "ui/app/ravika_app.h"
#include "ui/app/single_instance.h"
#include "ui/framework/speak_qt.h"
#include "ui/framework/temp_dlg.h"
#include "core/settings/setting_access.h"
#include "core/shell/command_ids.h"

namespace rv {
namespace {

// Bookmark messages are spoken boxes like every other message of the program.
class BookmarkMessages : public RVBookmark::IBookmarkMessages {
 public:
  explicit BookmarkMessages(IPrompts& prompts) : prompts_(prompts) {}
  void ShowMessage(std::string_view text) override {
    // The string_view carries its own length and need not be null-terminated, so both the data
    // pointer and the size are passed on.
    ShowInfoText(prompts_, QString::fromUtf8(text.data(), static_cast<int>(text.size())));
  }

 private:
  IPrompts& prompts_;
};

// A file argument is made absolute here: the first instance runs in another folder.
std::string AbsoluteArgs(const std::vector<std::string>& args, const CommandLine& cl) {
  // With args {"ravika", "lehti.rvf"} and cl.file "lehti.rvf", the second entry becomes its
  // absolute path; only the first equal entry is replaced, and an empty cl.file leaves every
  // argument as it was.
  std::vector<std::string> out = args;
  for (std::string& a : out) {
    if (a == cl.file && !cl.file.empty()) {
      a = QFileInfo(QString::fromStdString(a)).absoluteFilePath().toStdString();
      break;
    }
  }
  return JoinArguments(out);
}

}  // namespace

// A null services_.prompts falls back to QtPrompts(); charNameErrors_ and bookmarkMessages_ are
// built from prompts_, so prompts_ must come before them.
CRavikaApp::CRavikaApp(QApplication& qapp, AppServices services, TemplateFactories templates, DialogCommands dialogs)
    : qapp_(qapp),
      services_(std::move(services)),
      prompts_(services_.prompts ? *services_.prompts : QtPrompts()),
      factories_(std::move(templates)),
      dialogs_(std::move(dialogs)),
      reading_(DispatcherReadingSpeech()),
      charNameErrors_(prompts_),
      bookmarkMessages_(std::make_unique<BookmarkMessages>(prompts_)) {
  // Built in the body because the environment takes *this, and views reach the application only
  // through it.
  environment_ = std::make_unique<CAppViewEnvironment>(*this, services_.findDialog);
  // Makes this object's synthesizer the speech dispatcher, which the destructor clears last.
  SetSpeechDispatcher(&synth_);
  // The words heard go to the sentence being read, whose view shows them.
  synth_.SetWordListener([](const std::u16string& written, int start, int end) {
    // The reading session is fetched on every call rather than captured.
    DispatcherReadingSpeech().WordSpoken(written, start, end);
  });
  // An engine given up on the worker is replaced on this thread.
  synth_.SetEngineFailureListener([this] {
    // The failure comes from the worker thread, so the replacement is queued onto this object's
    // thread; with this as the context object, Qt drops the queued call once the application
    // object is gone.
    QMetaObject::invokeMethod(this, [this] { engines_.EngineGivenUp(); }, Qt::QueuedConnection);
  });
  connect(&qapp_, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { OnActivate(state == Qt::ApplicationActive); });
  UseMenuBarAltKey(qapp_);
  UseContextMenuKey(qapp_);
}

CRavikaApp::~CRavikaApp() {
  // Cleared before ExitInstance releases the synthesizer, so no engine replacement is queued
  // during shut-down.
  synth_.SetEngineFailureListener(nullptr);
  ExitInstance();
  // The word listener and the dispatcher are cleared only after the engine has been released.
  synth_.SetWordListener(nullptr);
  SetSpeechDispatcher(nullptr);
}

bool CRavikaApp::InitInstance(const std::vector<std::string>& args) {
  initialised_ = true;
  // Every early return that sets no other code ends the process with 1; only the steps that finish
  // a run on purpose set 0.
  exitCode_ = 1;
  rawCommandLine_ = JoinArguments(args);
  // The raw line is kept for HandOverToFirstInstance, which shows its send-error box only when
  // there was a command line to deliver.
  commandLine_ = ParseCommandLine(rawCommandLine_);
  // Every window of the run, the first message box included, shows the program's own icon.
  QApplication::setWindowIcon(ProgramIcon());

  // Registration runs settle everything before settings, the single instance or any window are
  // touched.
  if (RunFileTypeRegistration()) return false;
  // Set before the hand-off so that every reader in this process uses the default DOS mode.
  if (commandLine_.dos) ph::CVsaValReader::SetDefaultDosMode(true);
  // The hand-off comes before settings are established, so a second start never touches the
  // settings file.
  if (HandOverToFirstInstance(args)) return false;
  if (!EstablishSettings()) return false;
  // Needs the user folder, which exists only once EstablishSettings has succeeded.
  LoadRecentFilesAndTrimLog();
  if (OpenUserFolderOnly()) return false;
  const std::string programFolder = CRavikaSettingHandler::Instance().GetProgramFolder();
  ExportProgramFolder(programFolder);
  if (!InstallLanguageModule()) return false;
  if (!ListenForSecondStarts()) return false;
  if (!CheckProgramFolder(programFolder)) return false;
  // A quick fetch builds no templates or main frame, yet still gets the shared objects and the
  // saved engine below.
  if (commandLine_.kind != RunKind::QuickFetch && !CreateTemplatesAndFrame()) return false;
  CreateSharedObjects();
  StartSavedEngine();
  if (commandLine_.kind == RunKind::QuickFetch) {
    RunQuickFetch();
    // RunQuickFetch has set exit code 0, so the process ends without running the event loop.
    return false;
  }
  // A failed update check ends the run with exit code 0, not as an error.
  if (!StartupUpdateCheck()) return false;
  if (!OpenFirstDocument()) return false;
  ShowMainFrame();
  // The bulletin check starts only after the main frame is shown.
  if (services_.network) services_.network->StartupBulletinCheck();
  exitCode_ = 0;
  return true;
}

bool CRavikaApp::RunFileTypeRegistration() {
  if (commandLine_.kind == RunKind::Register) {
    // On success the exit code is 0; on failure it is 1 and an error box is shown. Either way the
    // run then ends.
    const bool ok = RegisterFileType(DefaultFileTypeLocations(), QCoreApplication::applicationFilePath().toStdString());
    if (!ok) ShowErrorText(prompts_, QStringLiteral("Tiedostotyypin rvf rekisteröinti epäonnistui."));
    exitCode_ = ok ? 0 : 1;
    return true;
  }
  if (commandLine_.kind == RunKind::Unregister) {
    const bool ok = UnregisterFileType(DefaultFileTypeLocations());
    if (!ok) ShowErrorText(prompts_, QStringLiteral("Tiedostotyypin rvf rekisteröinnin poisto epäonnistui."));
    exitCode_ = ok ? 0 : 1;
    return true;
  }
  return false;
}

bool CRavikaApp::HandOverToFirstInstance(const std::vector<std::string>& args) {
  // Only normal runs look for a first instance; every other kind runs on its own.
  if (commandLine_.kind != RunKind::Normal) return false;
  int error = 0;
  const QString line = QString::fromStdString(AbsoluteArgs(args, commandLine_));
  switch (SendToFirstInstance(QString::fromStdString(HandoffServerName()), line, error)) {
    case HandoffResult::NoFirstInstance: return false;
    // A delivered line ends this start with 0; a refused or failed hand-off also ends it, with
    // exit code 1.
    case HandoffResult::Delivered: exitCode_ = 0; return true;
    case HandoffResult::ModalOpen:
      ShowInfoText(prompts_, QStringLiteral("Ohjelmassa on ilmoitus auki, en voi avata dokumenttia."));
      return true;
    case HandoffResult::SendFailed:
      // Without a command line the failure is not reported in a box.
      if (!rawCommandLine_.empty()) {
        ShowErrorText(prompts_, QString::fromStdString(Format("Dokumentin avauskäskyn lähetys epäonnistui: %d", error)));
      }
      return true;
  }
  return false;
}

bool CRavikaApp::EstablishSettings() {
  CRavikaSettingHandler& handler = CRavikaSettingHandler::Instance();
  const SettingsLocations where = DefaultSettingsLocations();
  // A failure ends start-up with the message from EstablishSettingsFile shown in a box.
  const EstablishResult established = EstablishSettingsFile(handler, where);
  if (!established.ok) {
    ShowErrorText(prompts_, QString::fromStdString(established.message));
    return false;
  }
  // Installs the handler globally before anything reads settings through Settings() or CRavikaReg.
  SetSettings(&handler);
  synth_.SetSpeechLog(SpeechLogPath(CRavikaReg(&handler)));
  // Only on the first start is an earlier installation taken over; its old bookmark file is
  // converted through the callback.
  if (established.firstStart) {
    TakeOverEarlierInstallation(handler, where, [](const std::string& from, const std::string& to) {
      return RVBookmark::ConvertOldBookmarkFile(from, to);
    });
  }
  return true;
}

void CRavikaApp::LoadRecentFilesAndTrimLog() {
  // The list file sits in the user folder; GetUserFolder's value is joined to the file name with
  // no separator added.
  recent_.Load(CRavikaSettingHandler::Instance().GetUserFolder() + "RavikaMRU.dat");
  TrimLog();
}

bool CRavikaApp::OpenUserFolderOnly() {
  if (commandLine_.kind != RunKind::BrowseSettings) return false;
  // The user folder is opened in the desktop's file browser, and the run then ends with 0 without
  // starting the event loop.
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(CRavikaSettingHandler::Instance().GetUserFolder())));
  exitCode_ = 0;
  return true;
}

void CRavikaApp::ExportProgramFolder(const std::string& programFolder) {
  // Programs the program starts find its folder through these variables.
  if (!programFolder.empty()) {
    // The last argument 1 makes setenv overwrite any value inherited from the parent process.
    setenv("RVSTARTPATH", programFolder.c_str(), 1);
    setenv("RVInit", "1", 1);
  } else {
    LogLine("rva. spath = null");
  }
}

bool CRavikaApp::InstallLanguageModule() {
  // Saved before loading, so that ExitInstance can restore it.
  previousLang_ = CurrentLangModule();
  const LangStartOutcome lang = LoadLangModuleAtStart();
  if (lang.result == LangStartResult::LoadFailed) {
    ShowErrorText(prompts_, QString::fromUtf8(kLangLoadFailedMessage));
    return false;
  }
  // Set only after a successful load, so ExitInstance restores previousLang_ only when this run
  // changed the module.
  langInstalled_ = true;
  // A marker mismatch only warns; start-up goes on with the module that was loaded.
  if (lang.result == LangStartResult::MarkerMismatch) {
    ShowInfoText(prompts_, QString::fromStdString(LangMarkerWarning(lang.path)));
  }
  return true;
}

bool CRavikaApp::ListenForSecondStarts() {
  // The per-user local server is how a second start finds this one.
  if (commandLine_.kind != RunKind::Normal) return true;
  // canOpen_ gives the answer sent back to the second start; the receiver runs only for accepted
  // lines.
  server_ = std::make_unique<CInstanceServer>([this] { return CanOpenHandedDocument(); },
                                              [this](const QString& line) { ProcessHandedLine(line); });
  if (!server_->Listen(QString::fromStdString(HandoffServerName()))) {
    LogLine("CRVA:OwnClassRegister: Own class not registered!!!");
    LogLine("Class Registration Failed");
    // A server that cannot listen is dropped, and start-up ends with exit code 1.
    server_.reset();
    return false;
  }
  return true;
}

bool CRavikaApp::CheckProgramFolder(const std::string& programFolder) {
  // An empty folder or a missing folder both fail, and both boxes are shown one after the other.
  if (!programFolder.empty() && FolderExists(programFolder)) return true;
  ShowErrorText(prompts_, QStringLiteral("Ohjelman käynnistyskansiota ei ole määritelty.\r\nAsenna ohjelma uudelleen."));
  ShowErrorText(prompts_, QStringLiteral("InitStartPath failed!"));
  return false;
}

void CRavikaApp::CreateSharedObjects() {
  tempDlg_ = std::make_unique<CTempDlg>();
  bookmarks_ = std::make_unique<RVBookmark::CBookmarks>();
  // Set before the bookmarks are loaded, so messages raised while loading are already shown as
  // boxes.
  bookmarks_->SetMessages(bookmarkMessages_.get());
  LoadSentenceBoundaries();
  // The sentence-boundary list is loaded first, in the same order ReloadBookmarks uses.
  RVBookmark::LoadBookmarksAtStartup(*bookmarks_, CRavikaSettingHandler::Instance());
}

void CRavikaApp::StartSavedEngine() {
  CRavikaReg reg(&CRavikaSettingHandler::Instance());
  // An engine starts only when the auto-load setting is on; the type and name are the saved ones.
  if (reg.GetAutoLoad(SettingReader::StartUp)) engines_.InitSynth(reg.GetSynthType(SettingReader::StartUp), false, reg.GetSynthName());
}

void CRavikaApp::RunQuickFetch() {
  if (services_.network) {
    // OnActivate is passed to the fetch so that activation changes during it still pause or mute
    // as usual.
    services_.network->RunQuickFetch([this](bool active) { OnActivate(active); });
  } else {
    ShowInfoText(prompts_, QStringLiteral("Julkaisujen haku ei ole käytettävissä tässä ohjelman versiossa."));
  }
  // The exit code is 0 whether or not the network service exists.
  exitCode_ = 0;
}

bool CRavikaApp::StartupUpdateCheck() {
  // Offline, or without a network service, no check runs and start-up goes on.
  if (services_.network && services_.network->IsOnline() && !services_.network->StartupUpdateCheck()) {
    exitCode_ = 0;
    return false;
  }
  return true;
}

bool CRavikaApp::OpenFirstDocument() {
  // The file named on the command line, or the new-document command.
  if (!commandLine_.file.empty()) {
    if (!OpenDocumentFile(commandLine_.file)) {
      // The user has been told that documents cannot be opened yet; the library stands in.
      if (!CannotOpenDocumentsYet(commandLine_.file)) return false;
      LibraryView();
    }
    return true;
  }
  // Without a file, the new-document command runs; firstNew_ makes the first one of a run open the
  // library window.
  OnFileNew(kCmdFileNew);
  return true;
}

void CRavikaApp::ShowMainFrame() {
  // Whether the frame starts maximised comes from the start-up setting.
  mainFrame_->ActivateFrame(CRavikaReg().GetMaximizeMotherWnd(SettingReader::StartUp));
}

bool CRavikaApp::CreateTemplatesAndFrame() {
  // A kind without a factory leaves its template slot null; Template() then answers null for that
  // kind.
  auto make = [this](TemplateKind kind) {
    auto& factory = factories_.make[static_cast<int>(kind)];
    if (factory) templates_[static_cast<int>(kind)] = factory(*environment_);
  };
  make(TemplateKind::Publication);
  // File-type registration is repeated on every normal start, between the first and second
  // templates.
  RegisterFileType(DefaultFileTypeLocations(), QCoreApplication::applicationFilePath().toStdString());
  make(TemplateKind::Library);
  // Only a Library factory that exists but returns null is an error; a missing factory is
  // accepted.
  if (factories_.make[static_cast<int>(TemplateKind::Library)] && !Template(TemplateKind::Library)) {
    LogLine("CRVA:InitInstance, Publicationlist object is NULL!!!");
    return false;
  }
  make(TemplateKind::Article);
  make(TemplateKind::TextDocument);

  mainFrame_ = std::make_unique<CMainFrame>(this, environment_->Speech());
  // A frame that fails to load is destroyed before the error return, so nothing keeps a half-built
  // frame.
  if (!mainFrame_->LoadFrame(129)) {
    ShowErrorText(prompts_, QStringLiteral("LoadMainFrame failed!"));
    LogLine("CRVA:InitInstance, main frame not loaded!");
    mainFrame_.reset();
    return false;
  }
  // Templates get their frame host only after the frame has loaded; empty slots are skipped.
  for (auto& t : templates_) {
    if (t) t->SetFrameHost(mainFrame_.get());
  }
  mainFrame_->setAcceptDrops(true);
  connect(mainFrame_.get(), &CMainFrame::handedCommandLine, this, [this](const QString& line) {
    // A handed line is parsed the same way as this process's own command line, and only its file
    // is used; other options in it are ignored.
    const CommandLine cl = ParseCommandLine(line.toStdString());
    if (!cl.file.empty()) OpenDocumentFile(cl.file);
  });
  connect(mainFrame_.get(), &CMainFrame::filesDropped, this, [this](const QStringList& paths) {
    // Each dropped path is opened on its own; a failed open does not stop the rest.
    for (const QString& p : paths) OpenDocumentFile(p.toStdString());
  });
  connect(mainFrame_.get(), &CMainFrame::menuOpened, this, [this](QMenu* menu, int position) {
    // Position 1 is the only menu whose recent-file entries are rebuilt before it is shown.
    if (position == 1) RebuildRecentMenu(menu);
    // Whichever menu the user opens, the reading stops so that the menu can be heard.
    reading_.SetReadingActive(false);
    FillBMMenu(menu, position);
  });
  return true;
}

void CRavikaApp::LoadSentenceBoundaries() { LoadExceptionListAtStart(); }

bool CRavikaApp::CanOpenHandedDocument() const {
  // False before the main frame exists, while it is disabled, or while any modal widget is open.
  return mainFrame_ && mainFrame_->isEnabled() && !QApplication::activeModalWidget();
}

void CRavikaApp::ProcessHandedLine(const QString& line) {
  if (!mainFrame_) return;
  // Brought to the front whatever the line holds; opened later from the event loop.
  if (mainFrame_->isMinimized()) mainFrame_->showNormal();
  mainFrame_->raise();
  mainFrame_->activateWindow();
  // Posted rather than opened at once, so the open runs from the event loop after the connection
  // handler has replied and returned; the event queue takes ownership of the event.
  QCoreApplication::postEvent(mainFrame_.get(), new RavikaEvent(kOpenHandedFileEvent, 0, 0, line));
}

void CRavikaApp::OnActivate(bool active) {
  active_ = active;
  // The helper is paused only once it has been started.
  if (helper_ && helperStarted_) helper_->SetPaused(!active);
  ISettingHandler* s = Settings();
  // Without the mute setting, the synthesizer is left as it is whatever the activation.
  if (GetSettingFlag(s, setting::kMuteWhenNotActive)) {
    if (!active) StopSpeech(1);
    // With the setting on, speech is stopped and the synthesizer disabled when the window is left,
    // and enabled again on return.
    synth_.SetEnabled(active);
  }
}

void CRavikaApp::DeleteArticleTempFiles() {
  // A file that cannot be removed is skipped silently, and the list is emptied all the same.
  for (const std::string& path : articleTempFiles_) std::remove(path.c_str());
  articleTempFiles_.clear();
}

void CRavikaApp::ExitInstance() {
  // The guard lets both an explicit call and the destructor call this; the body runs once, and
  // only after InitInstance.
  if (!initialised_ || exited_) return;
  exited_ = true;
  // Saved only when Load ran, so a run that ended before settings existed writes no list.
  if (recent_.IsLoaded()) recent_.Save();
  DeleteArticleTempFiles();
  // The helper is paused before it is stopped, and a nonzero result is only logged.
  if (helper_) {
    helper_->SetPaused(true);
    if (const int rc = helper_->StopIt(); rc != 0) LogLine("vrva:ExitInstance, msaa:StopIt failed %ld", static_cast<long>(rc));
  }
  DoCleanup();
  // Templates go before the main frame they use as host, and the server goes after, so no hand-off
  // reaches a destroyed frame.
  for (auto& t : templates_) t.reset();
  mainFrame_.reset();
  server_.reset();
  // The module that was current before start-up is put back.
  if (langInstalled_) SetLangModule(previousLang_);
  // Cleared so that the restore runs only once.
  langInstalled_ = false;
}

void CRavikaApp::DoCleanup() {
  // Release runs between SetBusy(true) and SetBusy(false).
  synth_.SetBusy(true);
  synth_.Release();
  synth_.SetBusy(false);
  // The network service loses its helper pointer before the helper is destroyed.
  if (services_.network) services_.network->SetAccessHelper(nullptr);
  if (helper_) helper_->StopIt();
  helper_.reset();
  helperStarted_ = false;
  tempDlg_.reset();
}

}  // namespace rv
