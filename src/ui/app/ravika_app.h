// The application object: start-up and shut-down, the single instance, the document templates,
// the wiring of the engine changes (CEngineSwitch) and of the dialog modules' commands,
// activation, and the application's own commands and open operations. Views reach it through the view environment it hands their templates.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/lang/lang_module.h"
#include "core/bookmarks/recent_files.h"
#include "core/reading/reading_session.h"
#include "core/shell/command_line.h"
#include "core/shell/shell_texts.h"
#include "core/speech/engine_switch.h"
#include "core/speech/synte_handler.h"
#include "ui/framework/app_services.h"
#include "ui/framework/command_target.h"
#include "ui/framework/dialog_commands.h"
#include "ui/framework/doc_view.h"
#include "ui/framework/view_environment.h"
#include "ui/speech/char_name_errors.h"

class QApplication;
class QMenu;

namespace RVBookmark {
class CBookmarks;
class IBookmarkMessages;
}
namespace ph {
class CVsaValReader;
}

namespace rv {

class CMainFrame;
class CTempDlg;
class CInstanceServer;
class CRavikaSettingHandler;
class IReadingSpeech;

enum class TemplateKind { Publication = 0, Library = 1, Article = 2, TextDocument = 3 };

// How the four document templates are made; a view module fills its entry (src/app). Each is
// handed the environment its views reach the program through.
struct TemplateFactories {
  std::function<std::unique_ptr<CDocTemplate>(IViewEnvironment&)> make[4];
};

class CRavikaApp : public QObject, public CommandTarget, private IEngineSwitchHost {
  Q_OBJECT
 public:
  // `dialogs`: the commands the dialog modules registered (none: those commands are not there).
  CRavikaApp(QApplication& qapp, AppServices services, TemplateFactories templates, DialogCommands dialogs = {});
  ~CRavikaApp() override;

  // Start-up. True: run the event loop. False: the process ends with ExitCode().
  bool InitInstance(const std::vector<std::string>& args);
  int ExitCode() const { return exitCode_; }
  // Shut-down, in order; safe to call once after InitInstance, whatever it answered.
  void ExitInstance();

  // ---- engine
  // Every change of engine goes through it (InitSynth).
  CEngineSwitch& Engines() { return engines_; }
  CSynteHandler& Synth() { return synth_; }
  // The application's speak operation (the dispatcher's, with the same arguments).
  bool Speak(const QString& text, int priority);

  // ---- activation
  void OnActivate(bool active);
  bool IsActive() const { return active_; }

  // ---- open operations
  bool OpenDocumentFile(const std::string& path);
  bool OpenPublication(const std::string& path);
  CView* OpenArticleWnd(const ArticleRequest& request);
  // `openMode` 2003/2004 opens a workbook copy (2004 for a search hit inside it).
  bool OpenRtfFile(const std::string* path, bool declaredUtf8 = false, int openMode = 0);
  // A plain document while the program has no text-document window.
  bool CannotOpenDocumentsYet(const std::string& path) const;
  CView* IsPublicationOpen(const std::string& path);
  CView* IsArticleOpen(const std::string& path, int articleNumber);
  CView* IsRtfFileOpen(const std::string& path);
  // Opens the document of a document-position bookmark and lets `goTo` move its view there.
  bool ExecuteRtfBM(const std::string& path, const std::function<void(CView*)>& goTo);
  // The library view: the existing one, or a new one.
  CView* LibraryView();
  // The file-open dialog: filter 0 publications, 1 library/article views, 2 text documents.
  void FileOpenDialog(const QString& startFolder, int filterIndex);
  // "Avoimia julkaisuja: ..." for the information dialog.
  std::string OpenWindowCounts();
  // Context help topic 1..8 from the help folder.
  void ShowContextHelp(int topic);
  // Every view that shows tree text rebuilds its font.
  void BroadcastFontUpdate();
  // Article temporary files, deleted at exit and when the first article window opens.
  void AddArticleTempFile(const std::string& path) { articleTempFiles_.push_back(path); }

  // ---- favourites
  // Reloads the sentence-boundary file and the bookmark file; false when that fails.
  bool ReloadBookmarks();
  std::vector<std::string> BookmarkNames() const;
  void RunFavourite(int index);
  // How a bookmark is run; set by the module that executes bookmarks.
  void SetBookmarkRunner(std::function<void(int index)> runner) { bookmarkRunner_ = std::move(runner); }

  CMainFrame* MainFrame() const { return mainFrame_.get(); }
  CTempDlg* TempDlg() const { return tempDlg_.get(); }
  RVBookmark::CBookmarks* Bookmarks() const { return bookmarks_.get(); }
  CRecentFileList& RecentFiles() { return recent_; }
  CDocTemplate* Template(TemplateKind kind) const { return templates_[static_cast<int>(kind)].get(); }
  IViewEnvironment& ViewEnvironment() { return *environment_; }
  // The reading of every reading window: continuous mode and the view whose sentence is spoken.
  CReadingSession& ReadingSession() { return reading_; }
  // What the program's boxes and dialogs are shown through.
  IPrompts& Prompts() const { return prompts_; }
  // The screen-reading helper while it runs, else null.
  IAccessibilityHelper* AccessHelper() const { return helperStarted_ ? helper_.get() : nullptr; }
  const CommandLine& Command() const { return commandLine_; }

  bool OnCmdMsg(int id, CmdUI* ui) override;
  static const CommandEntry<CRavikaApp> kCommands[];

 private:
  // The steps of InitInstance, in order. A step answering false (or, for the ones that end a
  // run early, true) ends the start-up.
  bool RunFileTypeRegistration();
  bool HandOverToFirstInstance(const std::vector<std::string>& args);
  bool EstablishSettings();
  void LoadRecentFilesAndTrimLog();
  bool OpenUserFolderOnly();
  void ExportProgramFolder(const std::string& programFolder);
  bool InstallLanguageModule();
  bool ListenForSecondStarts();
  bool CheckProgramFolder(const std::string& programFolder);
  bool CreateTemplatesAndFrame();
  void CreateSharedObjects();
  void StartSavedEngine();
  void RunQuickFetch();
  bool StartupUpdateCheck();
  bool OpenFirstDocument();
  void ShowMainFrame();
  void ProcessHandedLine(const QString& line);
  void RebuildRecentMenu(QMenu* menu);
  void FillBMMenu(QMenu* menu, int position);
  void DeleteArticleTempFiles();
  // The library window, when it is the one in front, rebuilds its tree.
  void RebuildLibraryInFront();
  // IEngineSwitchHost: the accessibility helper starts once an engine speaks (it speaks
  // through it); failures are spoken boxes.
  void Beep() override;
  void EngineSpeaks() override;
  void ShowFailure(const std::string& text) override;
  void LoadSentenceBoundaries();
  bool CanOpenHandedDocument() const;
  void DoCleanup();

  // commands
  void OnFileNew(int id);
  void OnFileOpen(int id);
  void OnOpenRecentFile(int id);
  void OnUpdateRecentFile(CmdUI& ui);
  void OnOpenLibrary(int id);
  void OnRestoreDefaults(int id);
  void OnSpeakMikropuheNT(int id);
  void OnSpeakSapi(int id);
  void OnUpdateSpeakSapi(CmdUI& ui);
  void OnSpeakSapi5(int id);
  void OnSpeakNoSynth(int id);
  void OnChooseVoice(int id);
  void OnSpeedCommand(int id);
  void OnSpeakTime(int id);
  void OnFavourite(int id);
  void OnUserGuide(int id);
  void OnOpenUserFolder(int id);
  void OnUpdateCheck(int id);
  void OnShowBulletin(int id);
  void OnUpdateShowBulletin(CmdUI& ui);
  void OnFetchPublications(int id);
  void OnUpdateFetchPublications(CmdUI& ui);
  void OnNoAction(int id);
  void OnAppExit(int id);

  QApplication& qapp_;
  AppServices services_;
  IPrompts& prompts_;
  TemplateFactories factories_;
  DialogCommands dialogs_;
  // Before the templates and windows, so that it outlives every reading view.
  CReadingSession reading_;
  std::unique_ptr<IViewEnvironment> environment_;
  std::unique_ptr<CDocTemplate> templates_[4];
  CommandLine commandLine_;
  std::string rawCommandLine_;
  int exitCode_ = 0;
  bool initialised_ = false;
  bool exited_ = false;

  CSynteHandler synth_;
  CEngineSwitch engines_{synth_, *this};
  CCharNameErrorBox charNameErrors_;
  std::unique_ptr<IAccessibilityHelper> helper_;
  bool helperStarted_ = false;
  bool active_ = true;

  std::unique_ptr<CMainFrame> mainFrame_;
  std::unique_ptr<CTempDlg> tempDlg_;
  std::unique_ptr<RVBookmark::IBookmarkMessages> bookmarkMessages_;
  std::unique_ptr<RVBookmark::CBookmarks> bookmarks_;
  std::unique_ptr<CInstanceServer> server_;
  CRecentFileList recent_;
  std::vector<std::string> articleTempFiles_;
  std::function<void(int)> bookmarkRunner_;
  ClockAnnouncer clock_;

  std::shared_ptr<const LangModule> previousLang_;
  bool langInstalled_ = false;
  bool documentOpened_ = false;
  // The first new-document command of a run opens the library window.
  bool firstNew_ = true;
};

}  // namespace rv
