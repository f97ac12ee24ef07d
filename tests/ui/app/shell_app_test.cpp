/*
 * Runs the real application object through start-up, menus, command routing, the hand-off between
 * two starts and the choice of speech engine, each test in a fresh per-user folder of its own. The
 * ShellApp fixture gives the application FakePrompts, whose boxes, dialog runs and chosen files
 * the tests read or set in place of a person, and fake engines that write what they speak into
 * log_. A test that sets engines_, voiceListers_ or dialogs_ must do so before Start, which reads
 * them. A test that starts again resets app_ first. TestDoc and TestView are a small document and
 * view with their own command tables, used to follow a command's route.
 */
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <thread>

#include "core/lang/lang_module.h"
#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/bookmarks/bookmarks.h"
#include "core/reading/poikkeusluettelo.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/setting_handler.h"
#include "core/shell/shell_texts.h"
#include "core/speech/char_names.h"
#include "core/speech/engine_texts.h"
#include "core/speech/sapi_synte.h"
#include "core/shell/handoff.h"
#include "ui/framework/child_frame.h"
#include "ui/app/main_frame.h"
#include "ui/framework/message_box.h"
#include "ui/app/ravika_app.h"
#include "ui/app/single_instance.h"
#include "ui/bookmarks/bookmark_commands.h"
#include "ui/settings/select_path.h"
#include "ui/settings/settings_commands.h"
#include "ui/speech/select_synth.h"
#include "core/settings/setting_access.h"
#include "support/fresh_user.h"
#include "support/speech_service_standin.h"
#include "support/ui_test_support.h"
#include "core/shell/command_ids.h"
#include "core/lang/lang_ids.h"
#include "ui/views/rtf_document.h"
#include "ui/views/rtf_template.h"
#include "ui/views/rtf_view.h"

namespace rv {
namespace {

// The application's services in a test: only prompts that answer without a person.
AppServices ServicesWith(IPrompts& prompts) {
  // Only the prompts are filled in here. Start adds the voice listers, and every other service
  // keeps its default.
  AppServices services;
  services.prompts = &prompts;
  return services;
}

using test::FakePrompts;

// Every test runs the real start-up against a fresh per-user folder of its own.
class ShellApp : public ::testing::Test {
 protected:
  void SetUp() override {
    test::TestApp();
    // The tests build their paths on root_ and userFolder_. userFolder_ is joined straight to file
    // names such as "ravika.ini", so it ends with a separator.
    user_ = std::make_unique<test::FreshUser>("shell");
    root_ = user_->root();
    userFolder_ = user_->userFolder();
  }
  // app_ goes before user_, so the application shuts down while its per-user folder still exists.
  // Tests that reset app_ themselves leave it null here, and resetting a null pointer does
  // nothing.
  void TearDown() override {
    app_.reset();
    user_.reset();
  }
  // Starts the application; templates come from `templates`.
  bool Start(std::vector<std::string> args = {}, TemplateFactories templates = {}) {
    // Each call builds a new application in app_. A test that starts twice resets the old one
    // first, so two are never alive at once.
    AppServices services = ServicesWith(prompts_);
    services.voiceListers = voiceListers_;
    app_ = std::make_unique<CRavikaApp>(test::TestApp(), std::move(services), std::move(templates), dialogs_);
    // The fake engines go in first and the test's own factories after them, so a factory that
    // engines_ gives for the same kind replaces the fake. Both are in place before InitInstance,
    // so the engine the settings name at start is made by them.
    test::InstallFakeEngines(app_->Synth(), log_);
    if (engines_) engines_(app_->Synth());
    return app_->InitInstance(args);
  }
  // The write's result is not checked. The path is returned whether or not the file was written.
  std::string MakeFile(const std::string& name, const std::string& text = "x") {
    const std::string path = root_ + "/" + name;
    WriteFileAtomically(path, text);
    return path;
  }
  // Positions count menu-bar actions from 0. An action with no menu gives null, which the loop at
  // 866 skips.
  QMenu* TopMenu(int position) {
    return app_->MainFrame()->menuBar()->actions().at(position)->menu();
  }
  // Only actions whose data holds a value, their command id, are kept as (id, text) pairs.
  // Separators and other actions without data drop out.
  std::vector<std::pair<int, QString>> Items(QMenu* menu) {
    std::vector<std::pair<int, QString>> out;
    for (QAction* a : menu->actions()) {
      if (a->data().isValid()) out.emplace_back(a->data().toInt(), a->text());
    }
    return out;
  }

  std::unique_ptr<test::FreshUser> user_;
  std::string root_;
  std::string userFolder_;
  FakePrompts prompts_;
  VoiceListers voiceListers_;
  // Every fake engine installed by every Start of this test writes into this one log. It keeps
  // what was spoken across restarts unless it is cleared, as at 1194.
  std::shared_ptr<test::FakeEngine::Log> log_ = std::make_shared<test::FakeEngine::Log>();
  // The dialog commands the application starts with.
  DialogCommands dialogs_;
  // Engines of a test's own, put in after the fake ones before the start.
  std::function<void(CSynteHandler&)> engines_;
  std::unique_ptr<CRavikaApp> app_;
};

// The kind "SAPI4" as the program has it, over whatever SPEECHD_ADDRESS names.
void UseRealServiceEngine(CSynteHandler& synth) {
  synth.SetEngineFactory(kSynteSapi4, [](ISynteEvent* events) { return std::make_unique<CSapiSynte>(events, false); });
}

// A fake engine of `kind` that cannot be opened.
void UseFailingEngine(CSynteHandler& synth, int kind) {
  // All engines this factory makes share one log with failInit set, so each of them fails to open.
  // That log is not log_, so nothing they record reaches the test's log.
  auto failing = std::make_shared<test::FakeEngine::Log>();
  failing->failInit = true;
  synth.SetEngineFactory(kind, [failing](ISynteEvent* events) { return std::make_unique<test::FakeEngine>(events, failing); });
}

// Builds the exact box text a test compares against. With fellBack false it is the start-failed
// text alone. With true, a newline and the espeak line follow it.
QString FailureText(bool fellBack) {
  QString text = QString::fromStdString(LangString(kStrSynthStartFailed));
  if (fellBack) text += QStringLiteral("\n") + QString::fromUtf8(kSpeechGoesOnWithEspeakText);
  return text;
}

TEST_F(ShellApp, StartUpBuildsFinnishWindowAndPerUserFiles) {
  ASSERT_TRUE(Start());
  // ravika.ini is written during start-up. RavikaMRU.dat is checked only after ExitInstance, at
  // 746, where the recent-file list is saved.
  EXPECT_TRUE(FileExists(userFolder_ + "ravika.ini"));
  EXPECT_TRUE(FileExists(root_ + "/data/applications/ravika-julkaisu.desktop"));
  CMainFrame* frame = app_->MainFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  ASSERT_GE(frame->menuBar()->actions().size(), 4);
  EXPECT_EQ(frame->menuBar()->actions().at(1)->text(), QStringLiteral("&Tiedosto"));
  EXPECT_GT(frame->ToolBar()->actions().size(), 0);
  EXPECT_EQ(frame->StatusPane(0)->text(), QString::fromStdString(LangString(kStrReady)));
  // Without a library window in this build the start leaves the main window empty and quiet.
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_TRUE(frame->ChildFrames().isEmpty());
  app_->ExitInstance();
  EXPECT_TRUE(FileExists(userFolder_ + "RavikaMRU.dat"));
}

// RAVIKA_PROGRAM_DIR points at an empty folder, so the default settings file cannot be found. The
// variable is removed straight after Start so later tests see the usual program folder. The start
// must fail with exit code 1, no main window and exactly one box naming RavikaOletus.ini.
TEST_F(ShellApp, MissingDefaultSettingsStopsBeforeAnyWindow) {
  const std::string emptyProgram = root_ + "/prog/";
  CreateFolders(emptyProgram);
  setenv("RAVIKA_PROGRAM_DIR", emptyProgram.c_str(), 1);
  const bool started = Start();
  unsetenv("RAVIKA_PROGRAM_DIR");
  EXPECT_FALSE(started);
  EXPECT_EQ(app_->ExitCode(), 1);
  EXPECT_EQ(app_->MainFrame(), nullptr);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_TRUE(prompts_.boxes[0].text.contains(QStringLiteral("RavikaOletus.ini")));
}

TEST_F(ShellApp, SecondProcessHandsItsFileToTheFirst) {
  ASSERT_TRUE(Start());
  QStringList handed;
  QObject::connect(app_->MainFrame(), &CMainFrame::handedCommandLine, [&](const QString& l) { handed << l; });
  QProcess second;
  second.setWorkingDirectory(QString::fromStdString(root_));
  // The second process is the built program from ProgramFolder(), given a relative name holding a
  // blank and run from root_ as its working folder.
  second.start(QString::fromStdString(ProgramFolder() + "ravika"), {QStringLiteral("lehti uusi.rvf")});
  QEventLoop loop;
  QObject::connect(&second, &QProcess::finished, &loop, &QEventLoop::quit);
  // Waits until the process finishes, or at most 15 seconds. If time ran out the process is still
  // running, and the assertion at 773 fails.
  QTimer::singleShot(15000, &loop, &QEventLoop::quit);
  loop.exec();
  ASSERT_EQ(second.state(), QProcess::NotRunning);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  // The handed line reaches the frame's signal through this process's event loop, which may be
  // after the second process has already ended, so the test waits for it.
  ASSERT_TRUE(test::WaitFor([&] { return !handed.isEmpty(); }));
  // A relative name arrives absolute, quoted because it holds a blank.
  EXPECT_EQ(handed[0], QStringLiteral("\"%1/lehti uusi.rvf\"").arg(QString::fromStdString(root_)));
}

TEST_F(ShellApp, SecondStartOnAnotherDisplayOpensItsOwnWindow) {
  const char* display = getenv("DISPLAY");
  const std::string savedDisplay = display ? display : "";
  // The first instance runs under display :71 and the second under :72. The DISPLAY found at the
  // start is saved and restored at 805.
  setenv("DISPLAY", ":71", 1);
  ASSERT_TRUE(Start());
  QStringList handed;
  QObject::connect(app_->MainFrame(), &CMainFrame::handedCommandLine, [&](const QString& l) { handed << l; });
  QProcess second;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":72"));
  // The offscreen platform lets the second process run without a real screen.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("RAVIKA_AUDIO"), QStringLiteral("null"));
  second.setProcessEnvironment(env);
  second.setWorkingDirectory(QString::fromStdString(root_));
  second.start(QString::fromStdString(ProgramFolder() + "ravika"), {});
  ASSERT_TRUE(second.waitForStarted(5000));
  // A first instance of its own keeps running; a hand-off would have ended it at once.
  QEventLoop loop;
  QTimer::singleShot(3000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(second.state(), QProcess::Running);
  EXPECT_TRUE(handed.isEmpty());
  // The second process is asked to stop first and killed only if it has not finished within 10
  // seconds.
  second.terminate();
  if (!second.waitForFinished(10000)) second.kill();
  if (savedDisplay.empty()) unsetenv("DISPLAY"); else setenv("DISPLAY", savedDisplay.c_str(), 1);
}

TEST_F(ShellApp, ModalDialogRefusesTheHandOff) {
  ASSERT_TRUE(Start());
  bool modalOpen = true;
  // The server accepts a line only when its predicate returns true. With modalOpen set, the first
  // send is refused. After the flip at 824, the second send is delivered.
  CInstanceServer server([&] { return !modalOpen; }, [](const QString&) {});
  // The "-modal" suffix keeps this server's name apart from the one HandoffServerName() gives the
  // running application.
  const QString name = QString::fromStdString(HandoffServerName()) + QStringLiteral("-modal");
  ASSERT_TRUE(server.Listen(name));
  HandoffResult results[2];
  for (int i = 0; i < 2; ++i) {
    std::atomic<bool> done{false};
    // The send waits for the server's answer, and the server answers on this thread, so the send
    // runs on a thread of its own. `i` is captured by reference, which is sound only because the
    // thread is joined before `i` changes.
    std::thread sender([&] {
      int error = 0;
      results[i] = SendToFirstInstance(name, QStringLiteral("/tmp/a.rvf"), error);
      done = true;
    });
    test::WaitFor([&] { return done.load(); });  // serves the connection meanwhile
    sender.join();
    modalOpen = false;
  }
  EXPECT_EQ(results[0], HandoffResult::ModalOpen);
  EXPECT_EQ(results[1], HandoffResult::Delivered);
  int error = 0;
  // A name that no server listens on gives NoFirstInstance.
  EXPECT_EQ(SendToFirstInstance(name + QStringLiteral("-none"), QString(), error), HandoffResult::NoFirstInstance);
}

TEST_F(ShellApp, RecentFilesMenuNumbersAndPlaceholder) {
  ASSERT_TRUE(Start());
  QMenu* fileMenu = TopMenu(1);
  // The menu fills its recent-file items when it is about to show, so the signal is emitted by
  // hand before its items are read.
  emit fileMenu->aboutToShow();
  auto items = Items(fileMenu);
  auto recent = std::find_if(items.begin(), items.end(), [](auto& p) { return p.first == kFirstRecentFileId; });
  ASSERT_NE(recent, items.end());
  // With no files opened yet, a single disabled placeholder stands at the first recent-file id.
  EXPECT_EQ(recent->second, QStringLiteral("(Viimeksi käytetyt)"));
  EXPECT_FALSE(app_->MainFrame()->CommandAction(kFirstRecentFileId)->isEnabled());

  // The count is raised to 20 so that all 11 files below are kept.
  PutSetting(Settings(), setting::kRecentFileCount, 20);
  // Files are opened from 11 down to 1, so lehti1 is the newest and comes first. File 3 has an
  // empty title, so its item shows the file name instead.
  for (int i = 11; i >= 1; --i) {
    app_->RecentFiles().PublicationOpened(MakeFile("lehti" + std::to_string(i) + ".rvf"), i == 3 ? "" : "Lehti " + std::to_string(i));
  }
  emit fileMenu->aboutToShow();
  items = Items(fileMenu);
  std::vector<std::pair<int, QString>> recentItems;
  for (auto& p : items) {
    if (p.first >= kFirstRecentFileId && p.first <= kLastRecentFileId) recentItems.push_back(p);
  }
  ASSERT_EQ(recentItems.size(), 11u);
  // Items 1 to 9 get the mnemonics &1 to &9, the tenth gets &0, and the eleventh gets none. Each
  // item is the title, then the full path in brackets.
  EXPECT_EQ(recentItems[0].second, QStringLiteral("&1. Lehti 1 (%1/lehti1.rvf)").arg(QString::fromStdString(root_)));
  EXPECT_EQ(recentItems[2].second, QStringLiteral("&3. lehti3.rvf (%1/lehti3.rvf)").arg(QString::fromStdString(root_)));
  EXPECT_TRUE(recentItems[9].second.startsWith(QStringLiteral("&0. Lehti 10")));
  EXPECT_TRUE(recentItems[10].second.startsWith(QStringLiteral("Lehti 11 (")));
  EXPECT_TRUE(app_->MainFrame()->CommandAction(kFirstRecentFileId)->isEnabled());
}

TEST_F(ShellApp, OpeningAnyMenuOfTheMenuBarStopsReading) {
  ASSERT_TRUE(Start());
  const int menus = app_->MainFrame()->menuBar()->actions().size();
  ASSERT_GE(menus, 3);
  for (int position = 0; position < menus; ++position) {
    QMenu* menu = TopMenu(position);
    if (!menu) continue;
    // Reading is switched on again before each menu, so each menu is shown to stop it by itself.
    app_->ReadingSession().SetReadingActive(true);
    emit menu->aboutToShow();
    EXPECT_FALSE(app_->ReadingSession().IsReadingActive()) << "menu " << position;
  }
}

TEST_F(ShellApp, PlainDocumentWithoutItsWindowIsToldAndTheProgramStaysOpen) {
  const QString told = QString::fromUtf8(kNoDocumentWindowText);
  // The upper-case "KIRJE.RTF" shows that the extension is matched regardless of case. Each round
  // starts a new application with the file on its command line and resets it at the end.
  for (const char* name : {"muistio.txt", "KIRJE.RTF"}) {
    const std::string path = MakeFile(name, "teksti");
    prompts_.boxes.clear();
    ASSERT_TRUE(Start({path})) << name;
    ASSERT_EQ(prompts_.boxes.size(), 1u) << name;
    EXPECT_TRUE(prompts_.boxes[0].text.startsWith(told)) << name;
    EXPECT_TRUE(prompts_.boxes[0].text.contains(QString::fromStdString(path))) << name;
    app_.reset();
  }
  // Chosen in the open dialog, and handed over by a second start.
  ASSERT_TRUE(Start());
  prompts_.boxes.clear();
  // The open dialog of FakePrompts answers with this file, so the command goes through the same
  // refusal as a file given on the command line.
  prompts_.chosenFile = QString::fromStdString(MakeFile("toinen.txt", "teksti"));
  app_->MainFrame()->RouteCommand(kCmdFileOpen);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_TRUE(prompts_.boxes[0].text.startsWith(told));
  // A refused document makes OpenDocumentFile return false, adds a second box and leaves the main
  // window in place.
  EXPECT_FALSE(app_->OpenDocumentFile(MakeFile("kolmas.rtf", "{\\rtf1 x}")));
  EXPECT_EQ(prompts_.boxes.size(), 2u);
  EXPECT_TRUE(app_->MainFrame() != nullptr);
}

TEST_F(ShellApp, FavouritesMenuListsBookmarksAndDropsOnesWithoutFile) {
  ASSERT_TRUE(Start());
  RVBookmark::CBookmarks& store = *app_->Bookmarks();
  for (int i = 0; i < 12; ++i) {
    RVBookmark::CBookmark bm;
    bm.SetType(RVBookmark::BookmarkType::LibraryItem);
    bm.SetName(u"Kirjanmerkki " + QString::number(i).toStdU16String());
    bm.SetSearchText(u"x");
    store.Add(bm);
  }
  ASSERT_TRUE(store.Save());
  int favourites = -1;
  const QList<QAction*> tops = app_->MainFrame()->menuBar()->actions();
  for (int i = 0; i < tops.size(); ++i) {
    if (tops[i]->text() == QString::fromStdString(LangString(kStrFavouritesMenu))) favourites = i;
  }
  ASSERT_GE(favourites, 0);
  QMenu* menu = TopMenu(favourites);
  emit menu->aboutToShow();
  const QList<QAction*> actions = menu->actions();
  // The menu holds four fixed items and then one item per bookmark. With 12 bookmarks that is 16
  // actions.
  ASSERT_EQ(actions.size(), 4 + 12);
  // Bookmark items take consecutive ids: index 4 has 1125 and index 15 has 1136, eleven apart. The
  // first ten items get &0 to &9, and the eleventh and twelfth have no mnemonic.
  EXPECT_EQ(actions[4]->data().toInt(), 1125);
  EXPECT_EQ(actions[4]->text(), QStringLiteral("&0 Kirjanmerkki 0"));
  EXPECT_EQ(actions[13]->text(), QStringLiteral("&9 Kirjanmerkki 9"));
  EXPECT_EQ(actions[15]->text(), QStringLiteral("Kirjanmerkki 11"));
  EXPECT_EQ(actions[15]->data().toInt(), 1136);

  RVBookmark::CBookmark gone;
  gone.SetType(RVBookmark::BookmarkType::TocItem);
  gone.SetName(u"Poistettu lehti");
  gone.SetFilePath(QString::fromStdString(root_ + "/poissa.rvf").toStdU16String());
  // The thirteenth bookmark names a file that was never made. It is added after the menu was
  // built, and the command twelve past the first favourite id reaches it.
  store.Add(gone);
  prompts_.boxes.clear();
  app_->MainFrame()->RouteCommand(kFirstFavouriteId + 12);
  // Following a bookmark whose file is gone removes it, brings the count back to 12 and tells the
  // user once.
  EXPECT_EQ(store.Count(), 12);
  EXPECT_FALSE(store.Exists(u"Poistettu lehti"));
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_EQ(prompts_.boxes[0].text, QString::fromStdString(LangString(kStrFavouriteFileGone)));
}

TEST_F(ShellApp, Sapi5MenuCommandOpensEngineSpeaksGreetingAndStoresType) {
  ASSERT_TRUE(Start());
  app_->MainFrame()->RouteCommand(kCmdSpeakSapi5);
  EXPECT_TRUE(app_->Synth().IsLoaded());
  EXPECT_TRUE(test::WasSpoken(log_, QString::fromStdString(LangString(kStrGreeting)).toStdU16String()));
  // The engine's name is stored beside its type. Only that the name is not empty is checked.
  EXPECT_EQ(GetSettingText(Settings(), setting::kSynthType), "SAPI5");
  EXPECT_FALSE(GetSettingText(Settings(), setting::kSynthName).empty());
  app_->MainFrame()->RouteCommand(kCmdNoSpeech);
  EXPECT_FALSE(app_->Synth().IsLoaded());
}

// The engine of the settings failing at the start: speech goes on with espeak-ng where it
// opens, the user is told once, and AutoLoad and the chosen engine stay for the next start.
TEST_F(ShellApp, EngineThatCannotOpenAtStartFallsBackAndKeepsAutoLoad) {
  struct Case {
    const char* name;
    bool everyEngineFails;
  };
  // In the first case only the SAPI4 kind fails, and speech falls back. In the second, the shared
  // log's failInit makes every fake engine fail as well, so nothing loads.
  for (const Case& c : {Case{"the service fails", false}, Case{"every engine fails", true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Start());
    PutSetting(Settings(), setting::kAutoLoad, 1);
    const std::string sapi4 = "SAPI4";
    PutSettingText(Settings(), setting::kSynthType, sapi4);
    // The settings are written in one run and read by the next Start, so the application is reset
    // in between.
    app_.reset();
    log_->failInit = c.everyEngineFails;
    engines_ = [](CSynteHandler& synth) { UseFailingEngine(synth, kSynteSapi4); };
    prompts_.boxes.clear();
    ASSERT_TRUE(Start());
    int engineMessages = 0;
    // Each box equal to the exact failure text adds one, so a message shown twice fails the count.
    for (const auto& b : prompts_.boxes) engineMessages += b.text == FailureText(!c.everyEngineFails);
    EXPECT_EQ(engineMessages, 1);
    EXPECT_EQ(GetSettingOr(Settings(), setting::kAutoLoad, 0), 1);
    EXPECT_EQ(GetSettingText(Settings(), setting::kSynthType), "SAPI4");
    if (c.everyEngineFails) {
      EXPECT_FALSE(app_->Synth().IsLoaded());
    } else {
      EXPECT_EQ(app_->Synth().EngineKind(), kSynteSapi5);
      EXPECT_TRUE(test::WasSpoken(log_, FailureText(true).toStdU16String()));
    }
    // failInit and engines_ are put back at the end of each case, so the next case starts from the
    // plain fake engines.
    app_.reset();
    log_->failInit = false;
    engines_ = nullptr;
  }
}

// A speech service that accepts and never answers fails the start's engine within the time
// limit; the program speaks with espeak-ng and says so.
TEST_F(ShellApp, SpeechServiceThatNeverAnswersAtStartFallsBackToEspeak) {
  ASSERT_TRUE(Start());
  const std::string sapi4 = "SAPI4";
  PutSettingText(Settings(), setting::kSynthType, sapi4);
  app_.reset();
  test::SpeechServiceStandIn service(test::SpeechServiceStandIn::Kind::Silent);
  // The watchdog fails the test after 60 seconds instead of letting a hung start stop the whole
  // run.
  test::HangWatchdog watchdog(std::chrono::seconds(60), "a start over a silent speech service");
  // The application made in the first Start is gone before engines_ is set, so only the second
  // Start opens SAPI4 through the real service over the silent service.
  engines_ = UseRealServiceEngine;
  prompts_.boxes.clear();
  ASSERT_TRUE(Start());
  EXPECT_EQ(app_->Synth().EngineKind(), kSynteSapi5);
  ASSERT_FALSE(prompts_.boxes.empty());
  EXPECT_EQ(prompts_.boxes.front().text, FailureText(true));
  EXPECT_TRUE(test::WasSpoken(log_, FailureText(true).toStdU16String()));
  EXPECT_EQ(GetSettingOr(Settings(), setting::kAutoLoad, 0), 1);
  app_.reset();
}

// A speech service that opens but never begins speaking is given up while in use: speech goes
// on with espeak-ng, and the user hears why.
TEST_F(ShellApp, SpeechServiceThatNeverSpeaksIsReplacedByEspeak) {
  test::SpeechServiceStandIn service(test::SpeechServiceStandIn::Kind::Mute);
  test::HangWatchdog watchdog(std::chrono::seconds(60), "speech through a mute speech service");
  engines_ = UseRealServiceEngine;
  ASSERT_TRUE(Start());
  prompts_.boxes.clear();
  // The engine opens at first and SAPI4 is in use. The failure comes later, while it is in use, so
  // the test waits for the box.
  ASSERT_TRUE(app_->Engines().InitSynth(kSynteSapi4, true, std::string()));
  EXPECT_EQ(app_->Synth().EngineKind(), kSynteSapi4);
  ASSERT_TRUE(test::WaitFor([&] { return !prompts_.boxes.empty(); }));
  EXPECT_EQ(prompts_.boxes.back().text, FailureText(true));
  EXPECT_EQ(app_->Synth().EngineKind(), kSynteSapi5);
  EXPECT_TRUE(test::WasSpoken(log_, FailureText(true).toStdU16String()));
  // The fallback changes the engine in use but not the settings. SAPI4 stays named for the next
  // start.
  EXPECT_EQ(GetSettingText(Settings(), setting::kSynthType), "SAPI4");
  EXPECT_EQ(GetSettingOr(Settings(), setting::kAutoLoad, 0), 1);
  app_.reset();
}

TEST_F(ShellApp, ToolBarToggleWritesSettingAndFollowsCheckMark) {
  ASSERT_TRUE(Start());
  CMainFrame* frame = app_->MainFrame();
  EXPECT_TRUE(frame->QueryCommand(kCmdViewToolBar).checked);
  frame->RouteCommand(kCmdViewToolBar);
  // A missing setting would read as the default 1 here, so reading 0 proves the toggle wrote it.
  EXPECT_EQ(GetSettingOr(Settings(), setting::kToolBar, 1), 0);
  EXPECT_FALSE(frame->ToolBar()->isVisible());
  EXPECT_FALSE(frame->QueryCommand(kCmdViewToolBar).checked);
  frame->RouteCommand(kCmdViewToolBar);
  EXPECT_TRUE(frame->ToolBar()->isVisible());
}

// A small document and view with their own command tables, to follow a command's route.
class TestDoc : public CDocument {
 public:
  // The one entry covers the range from kCmdFavouritesHeading to itself and has no update handler.
  // DispatchCommand runs OnDocCommand for that id alone.
  bool OnCmdMsg(int id, CmdUI* ui) override;
  void OnDocCommand(int) { ++docRuns; }
  static const CommandEntry<TestDoc> kCommands[];
  int docRuns = 0;
};
const CommandEntry<TestDoc> TestDoc::kCommands[] = {{kCmdFavouritesHeading, kCmdFavouritesHeading, &TestDoc::OnDocCommand, nullptr}};
bool TestDoc::OnCmdMsg(int id, CmdUI* ui) { return DispatchCommand(this, kCommands, id, ui); }

// A QLabel gives the view a widget to place in its frame, and Widget returns the view itself.
class TestView : public QLabel, public CView {
 public:
  explicit TestView(CDocument* d) : CView(d) {}
  QWidget* Widget() override { return this; }
  bool OnCmdMsg(int id, CmdUI* ui) override;
  void OnViewCommand(int) { ++runs; }
  // enabled starts false, so the command is disabled until a test sets it. That shows the view's
  // answer is used ahead of the application's.
  void OnUpdateViewCommand(CmdUI& ui) { ui.Enable(enabled); }
  void OnActivateView(bool active) override {
    if (activations) activations->emplace_back(this, active);
  }
  static const CommandEntry<TestView> kCommands[];
  int runs = 0;
  bool enabled = false;
  // Null unless a test supplies a shared list. When present, every activation and deactivation of
  // this view is appended to it in order.
  std::shared_ptr<std::vector<std::pair<CView*, bool>>> activations;
};
const CommandEntry<TestView> TestView::kCommands[] = {
    {kCmdSpeakTime, kCmdSpeakTime, &TestView::OnViewCommand, &TestView::OnUpdateViewCommand}};
// The view's own table is tried first. Any other id goes on to CView::OnCmdMsg.
bool TestView::OnCmdMsg(int id, CmdUI* ui) { return DispatchCommand(this, kCommands, id, ui) || CView::OnCmdMsg(id, ui); }

TEST_F(ShellApp, CommandsGoToTheActiveViewAndDocumentBeforeTheApplication) {
  TemplateFactories templates;
  // The slot for text documents makes TestDoc and TestView, so the .TXT file given at start opens
  // in them.
  templates.make[static_cast<int>(TemplateKind::TextDocument)] = [](IViewEnvironment&) {
    return std::make_unique<CMultiDocTemplateTxt>(155, FrameKind::Article, [] { return new TestDoc; },
                                                  [](CDocument* d) -> CView* { return new TestView(d); });
  };
  const std::string text = MakeFile("muistio.TXT", "hei");
  ASSERT_TRUE(Start({text}, std::move(templates)));
  CDocTemplate* t = app_->Template(TemplateKind::TextDocument);
  ASSERT_EQ(t->Documents().size(), 1u);
  auto* doc = static_cast<TestDoc*>(t->Documents()[0]);
  auto* view = static_cast<TestView*>(doc->FirstView());
  CMainFrame* frame = app_->MainFrame();
  EXPECT_EQ(frame->ActiveChild(), view->Frame());
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Ravika - [muistio.TXT]"));

  EXPECT_FALSE(frame->QueryCommand(kCmdSpeakTime).enabled);  // the view's rule wins over the application's
  view->enabled = true;
  EXPECT_TRUE(frame->QueryCommand(kCmdSpeakTime).enabled);
  frame->RouteCommand(kCmdSpeakTime);
  EXPECT_EQ(view->runs, 1);
  frame->RouteCommand(kCmdFavouritesHeading);
  EXPECT_EQ(doc->docRuns, 1);
  EXPECT_TRUE(frame->QueryCommand(kCmdFileOpen).handled);  // on to the application

  // Opening the same file again activates its window; closing the window closes the document.
  EXPECT_TRUE(app_->OpenDocumentFile(text));
  EXPECT_EQ(t->Documents().size(), 1u);
  // Deleting the child frame closes its document and empties the template's list.
  delete view->Frame();
  EXPECT_TRUE(t->Documents().empty());
}

// A window left may stop speech: it is told before the window reached speaks.
TEST_F(ShellApp, TheWindowLeftIsToldBeforeTheWindowReached) {
  auto activations = std::make_shared<std::vector<std::pair<CView*, bool>>>();
  TemplateFactories templates;
  templates.make[static_cast<int>(TemplateKind::TextDocument)] = [activations](IViewEnvironment&) {
    return std::make_unique<CMultiDocTemplateTxt>(155, FrameKind::Article, [] { return new TestDoc; },
                                                  [activations](CDocument* d) -> CView* {
                                                    auto* view = new TestView(d);
                                                    view->activations = activations;
                                                    return view;
                                                  });
  };
  const std::string first = MakeFile("eka.txt", "a");
  const std::string second = MakeFile("toka.txt", "b");
  ASSERT_TRUE(Start({first}, std::move(templates)));
  ASSERT_TRUE(app_->OpenDocumentFile(second));
  const std::vector<CDocument*> docs = app_->Template(TemplateKind::TextDocument)->Documents();
  ASSERT_EQ(docs.size(), 2u);
  // Both windows are open, and the second is active. The list is emptied before the first file is
  // opened again.
  activations->clear();
  ASSERT_TRUE(app_->OpenDocumentFile(first));
  QApplication::processEvents();
  // Reopening the first file activates its window. The second view's deactivation must come before
  // the first view's activation.
  const std::vector<std::pair<CView*, bool>> expected = {{docs[1]->FirstView(), false}, {docs[0]->FirstView(), true}};
  EXPECT_EQ(*activations, expected);
}

TEST_F(ShellApp, SpeechHistoryGoesWhereTheEnvironmentOrTheSettingSays) {
  for (const bool fromEnvironment : {true, false}) {
    SCOPED_TRACE(fromEnvironment ? "RAVIKA_SPEECH_LOG" : "[Settings] SpeechLog");
    std::string path;
    if (fromEnvironment) {
      path = root_ + "/kuultu.log";
      // The environment names an absolute path directly.
      setenv("RAVIKA_SPEECH_LOG", path.c_str(), 1);
      ASSERT_TRUE(Start());
    } else {
      unsetenv("RAVIKA_SPEECH_LOG");
      ASSERT_TRUE(Start());
      // The setting holds a relative name, written in one start and read after a restart. The
      // history file then lies under the user folder.
      const std::string relative = "puhe.log";
      PutSettingText(Settings(), setting::kSpeechLog, relative);
      app_.reset();
      ASSERT_TRUE(Start());
      path = userFolder_ + relative;
    }
    ASSERT_TRUE(app_->Engines().InitSynth(2, false, std::string()));
    const std::string greeting = "1000\t" + LangString(kStrGreeting) + "\n";
    // The history may fill after InitSynth returns, so the test waits for the greeting line to
    // appear in the file.
    EXPECT_TRUE(test::WaitFor([&] {
      std::string history;
      return ReadWholeFile(path, history) && history.find(greeting) != std::string::npos;
    }));
    app_.reset();
  }
  // The variable is removed after both rounds so it does not reach later tests.
  unsetenv("RAVIKA_SPEECH_LOG");
}

// An engine that cannot be opened leaves the one in use speaking, and the settings naming it.
TEST_F(ShellApp, FailedEngineChangeReturnsToThePreviousEngine) {
  struct Case {
    const char* name;
    int failingKind;
    std::function<void()> change;
  };
  // Two listers give one voice each, so the voice chooser has voices to offer without a real
  // service.
  voiceListers_ = {[] { return std::vector<std::string>{"fi-palvelu"}; },
                   [] { return std::vector<std::string>{"Finnish"}; }};
  const std::vector<Case> cases = {
      {"speak with Mikropuhe", kSynteMpnt, [this] { app_->MainFrame()->RouteCommand(kCmdSpeakMikropuhe); }},
      {"a voice of the speech service chosen", kSynteSapi4, [this] {
         // The chooser gathers its voices on its own thread. The handler waits for that, picks the
         // first voice under the first top item and accepts.
         prompts_.onExec = [](QDialog& d) {
           auto& chooser = static_cast<CSelectSynth&>(d);
           // The voices are gathered on a thread of their own.
           EXPECT_TRUE(test::WaitFor([&chooser] { return !chooser.IsLoading(); }));
           chooser.Tree()->setCurrentItem(chooser.Tree()->topLevelItem(0)->child(0));
           chooser.accept();
           return chooser.result();
         };
         app_->MainFrame()->RouteCommand(kCmdChooseVoice);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Start());
    const QString failure = QString::fromStdString(LangString(kStrSynthStartFailed));
    app_->MainFrame()->RouteCommand(kCmdSpeakSapi5);
    ASSERT_EQ(app_->Synth().EngineKind(), kSynteSapi5);
    // The four engine settings are recorded once SAPI5 is in use. A failed change must leave each
    // of them exactly as it was.
    std::vector<std::pair<const SettingKey*, std::string>> stored;
    for (const SettingKey* key : {&setting::kSynthType, &setting::kSynthName, &setting::kSapiSynth, &setting::kSapiSynthName}) {
      stored.emplace_back(key, GetSettingText(Settings(), *key));
    }
    UseFailingEngine(app_->Synth(), c.failingKind);
    prompts_.boxes.clear();
    c.change();
    ASSERT_TRUE(test::WaitFor([&] { return !prompts_.boxes.empty(); }));
    EXPECT_EQ(prompts_.boxes.back().text, failure);
    EXPECT_TRUE(test::WasSpoken(log_, failure.toStdU16String()));
    EXPECT_EQ(app_->Synth().EngineKind(), kSynteSapi5);
    for (const auto& [key, before] : stored) EXPECT_EQ(GetSettingText(Settings(), *key), before) << key->key;
    EXPECT_EQ(GetSettingOr(Settings(), setting::kAutoLoad, 0), 1);
    prompts_.onExec = nullptr;
    // The next start speaks with the engine the settings name.
    app_.reset();
    {
      // The log is emptied before the restart, so the greeting found afterwards was spoken by the
      // new start.
      std::lock_guard<std::mutex> g(log_->lock);
      log_->spoken.clear();
    }
    ASSERT_TRUE(Start());
    EXPECT_EQ(app_->Synth().EngineKind(), kSynteSapi5);
    EXPECT_TRUE(test::WasSpoken(log_, QString::fromStdString(LangString(kStrGreeting)).toStdU16String()));
    app_.reset();
  }
}

TEST_F(ShellApp, FavouritesMenuReloadReplacesTheAbbreviationList) {
  ASSERT_TRUE(Start());
  const std::size_t loaded = ExceptionList().Entries().size();
  ASSERT_GT(loaded, 0u);
  RVBookmark::CBookmark bm;
  bm.SetType(RVBookmark::BookmarkType::LibraryItem);
  bm.SetName(u"Lehti");
  bm.SetSearchText(u"x");
  app_->Bookmarks()->Add(bm);
  ASSERT_TRUE(app_->Bookmarks()->Save());
  QMenu* favourites = nullptr;
  for (QAction* top : app_->MainFrame()->menuBar()->actions()) {
    if (top->text() == QString::fromStdString(LangString(kStrFavouritesMenu))) favourites = top->menu();
  }
  ASSERT_NE(favourites, nullptr);
  // Opening the menu three times leaves both the item count and the size of the exception list
  // unchanged. Each reload replaces the list instead of adding to it.
  for (int opening = 0; opening < 3; ++opening) {
    emit favourites->aboutToShow();
    ASSERT_EQ(favourites->actions().size(), 4 + 1);
    EXPECT_EQ(ExceptionList().Entries().size(), loaded);
  }
}

TEST_F(ShellApp, NamesFileErrorsAreShownInAMessageBox) {
  ASSERT_TRUE(Start());
  const std::string names = MakeFile("NamesUtf8.txt", "% #32;prosenttia#32; prosenttimerkki\nabc\n");
  SetNameTableFile(names);
  prompts_.boxes.clear();
  // The table is read again before the next utterance; the box comes when the window thread
  // is free again.
  std::u16string text = u"10 %";
  SubstituteNames(text);
  // "%" is replaced by the entry's words from the first line, giving "10  prosenttia ".
  EXPECT_EQ(text, u"10  prosenttia ");
  const bool shown = test::WaitFor([&] { return !prompts_.boxes.empty(); });
  // The table is reset before the assertion, so a box that never came does not leave this file in
  // use for later tests.
  SetNameTableFile("");
  ASSERT_TRUE(shown);
  const QString& box = prompts_.boxes[0].text;
  EXPECT_TRUE(box.startsWith(QString::fromStdString("Merkistötiedostossa " + names + " on virheitä:\n\n")));
  EXPECT_TRUE(box.contains(QStringLiteral("huono rivi 2 ohitettu"))) << box.toStdString();
}

TEST_F(ShellApp, EveryWindowShowsTheProgramsOwnIcon) {
  TemplateFactories templates;
  templates.make[static_cast<int>(TemplateKind::TextDocument)] = [](IViewEnvironment&) {
    return std::make_unique<CMultiDocTemplateTxt>(155, FrameKind::Article, [] { return new TestDoc; },
                                                  [](CDocument* d) -> CView* { return new TestView(d); });
  };
  ASSERT_TRUE(Start({MakeFile("muistio.txt", "hei")}, std::move(templates)));
  const QIcon icon = QApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
  EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
  CMainFrame* frame = app_->MainFrame();
  ASSERT_EQ(frame->ChildFrames().size(), 1);
  QDialog dialog(frame);
  for (QWidget* w : {static_cast<QWidget*>(frame), static_cast<QWidget*>(frame->ChildFrames()[0]),
                     static_cast<QWidget*>(&dialog)}) {
    // The same cacheKey shows that the main frame, the child frame and a dialog made afterwards
    // all carry the one application icon.
    EXPECT_EQ(w->windowIcon().cacheKey(), icon.cacheKey()) << w->metaObject()->className();
  }
  // The file type's desktop entry points at the same picture.
  std::string entry;
  ASSERT_TRUE(ReadWholeFile(root_ + "/data/applications/ravika-julkaisu.desktop", entry));
  EXPECT_NE(entry.find("\nIcon=" + ProgramFolder() + "icons/fi.ravika.Ravika-256.png\n"), std::string::npos)
      << entry;
}

TEST_F(ShellApp, UserGuideMissingNamesItsPlace) {
  ASSERT_TRUE(Start());
  const std::string guide = ProgramFolder() + "julkaisu/RavikaOhje.rvf";
  // The test only has something to check when the guide is not in the program folder.
  if (FileExists(guide)) GTEST_SKIP() << "the guide is packed in this build";
  prompts_.boxes.clear();
  app_->MainFrame()->RouteCommand(kCmdUserGuide);
  ASSERT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_TRUE(prompts_.boxes[0].text.contains(QString::fromStdString(guide)));
}

}  // namespace
}  // namespace rv

namespace rv {
namespace {

// The program's own document window behind the command line, the open dialog and Ctrl+N.
TEST_F(ShellApp, PlainDocumentsOpenInTheDocumentWindow) {
  TemplateFactories templates;
  templates.make[static_cast<int>(TemplateKind::TextDocument)] = MakeRtfTemplate;
  // The file starts with a UTF-8 byte order mark. The view shows the text without it, and the
  // document is marked as Unicode text.
  const std::string letter = MakeFile("kirje.txt", "\xEF\xBB\xBFHyvä Aino.\n");
  ASSERT_TRUE(Start({letter}, std::move(templates)));
  EXPECT_TRUE(prompts_.boxes.empty());
  CDocTemplate* t = app_->Template(TemplateKind::TextDocument);
  ASSERT_EQ(t->Documents().size(), 1u);
  auto* view = dynamic_cast<CRtfView*>(t->Documents()[0]->FirstView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->toPlainText(), QStringLiteral("Hyvä Aino.\n"));
  EXPECT_TRUE(view->GetDocument()->Doc().isUnicodeText);

  // The same file again goes to its window; the eighth filter of the open dialog declares UTF-8.
  EXPECT_TRUE(app_->OpenDocumentFile(letter));
  EXPECT_EQ(t->Documents().size(), 1u);
  const std::string plain = MakeFile("muistio.txt", "caf\xC3\xA9");
  prompts_.chosenFile = QString::fromStdString(plain);
  prompts_.chosenFilter = 8;
  // Asks with filter 2, and the prompts answer with filter 8, so the file opens declared as UTF-8.
  app_->FileOpenDialog(QString(), 2);
  // Each filter shows its patterns once, as Qt reads them.
  for (const QString& filter : prompts_.filters) EXPECT_EQ(filter.count(QLatin1Char('(')), 1) << filter.toStdString();
  ASSERT_EQ(t->Documents().size(), 2u);
  auto* declared = dynamic_cast<CRtfView*>(t->Documents()[1]->FirstView());
  ASSERT_NE(declared, nullptr);
  EXPECT_TRUE(declared->GetDocument()->Doc().isUnicodeText);
  EXPECT_EQ(declared->toPlainText(), QStringLiteral("café"));

  // Ctrl+N (57600) makes a new empty document once a document has been opened.
  app_->MainFrame()->RouteCommand(57600);
  ASSERT_EQ(t->Documents().size(), 3u);
  EXPECT_FALSE(t->Documents()[2]->FirstView() == nullptr);
  // The new document has no file behind it yet.
  EXPECT_FALSE(dynamic_cast<CRtfView*>(t->Documents()[2]->FirstView())->GetDocument()->Doc().hasFile);
}

// The commands of the settings and bookmark dialogs come from the modules of those dialogs: the
// application started with what they register opens each dialog from the main window, and an
// accepted folder choice is kept.
TEST_F(ShellApp, DialogCommandsOpenTheDialogsOfTheModulesThatRegisterThem) {
  // dialogs_ goes to the application when it is built, so the commands are registered before
  // Start.
  RegisterSettingsCommands(dialogs_);
  RegisterBookmarkCommands(dialogs_);
  ASSERT_TRUE(Start());
  const std::pair<int, const char*> cases[] = {
      {kCmdAppAbout, "rv::CAboutDlg"},           {kCmdSearchFolders, "rv::CHakupolutDlg"},
      {kCmdArchiveFolder, "rv::CSelectPath"},    {kCmdDocumentsFolder, "rv::CSelectPath"},
      {kCmdWorkbookFolder, "rv::CSelectPath"},   {kCmdProgramSettings, "rv::CAppSettings"},
      {kCmdSpeechSettings, "rv::CSynthSettings"}, {kCmdDeleteBookmarks, "rv::CBookmarksDelete"},
  };
  for (const auto& [id, dialog] : cases) {
    SCOPED_TRACE(dialog);
    CmdUI ui(id);
    // The query through OnCmdMsg must find each command handled and enabled before it is run.
    EXPECT_TRUE(app_->MainFrame()->OnCmdMsg(id, &ui));
    EXPECT_TRUE(ui.handled && ui.enabled);
    prompts_.execs.clear();
    EXPECT_TRUE(app_->MainFrame()->RouteCommand(id));
    // FakePrompts records the class name of each dialog it is asked to run. Each command must run
    // exactly one dialog, of the class listed.
    EXPECT_EQ(prompts_.execs, std::vector<std::string>{dialog});
  }

  const std::string chosen = root_ + "/Asiakirjat";
  ASSERT_TRUE(CreateFolders(chosen));
  prompts_.onExec = [&](QDialog& dialog) {
    static_cast<CSelectPath&>(dialog).SetPath(QString::fromStdString(chosen));
    return QDialog::Accepted;
  };
  app_->MainFrame()->RouteCommand(kCmdDocumentsFolder);
  // rfind from position 0 is a prefix test: the stored folder must begin with the chosen path,
  // whatever follows it.
  EXPECT_EQ(CRavikaReg().GetDocumentsFolder().rfind(chosen, 0), 0u) << CRavikaReg().GetDocumentsFolder();
}

}  // namespace
}  // namespace rv
