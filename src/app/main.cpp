// The ravika program: one application object on a Qt event loop. SIGTERM, SIGINT and the
// desktop session's close request end it as its exit command does, so the shut-down sequence
// always runs.
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include "app/dialog_commands.h"
#include "app/services.h"
#include "app/templates.h"
#include "core/log/crash_report.h"
#include "core/base/paths.h"
#include "ui/app/main_frame.h"
#include "ui/app/program_icon.h"
#include "ui/app/ravika_app.h"
#include "ui/app/toolkit_translation.h"

namespace {

int g_signalPipe[2] = {-1, -1};

void OnTerminate(int) {
  const char c = 1;
  const ssize_t n = write(g_signalPipe[1], &c, 1);
  (void)n;
}

// The crash report's error box, shown by a fresh copy of the program: the crashed process
// itself can no longer safely run a window.
int ShowCrashBox(int argc, char** argv) {
  QApplication qapp(argc, argv);
  QApplication::setWindowIcon(rv::ProgramIcon());
  QMessageBox::critical(nullptr, QString::fromUtf8(rv::kCrashCaption),
                        QString::fromUtf8(rv::kCrashMessage));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--crash-box") == 0) return ShowCrashBox(argc, argv);
  rv::InstallCrashHandler();
  rv::SetCrashNotifier({rv::ProgramFolder() + "ravika", "--crash-box"});

  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ravika"));
  rv::InstallToolkitTranslation(qapp);
  // The main window ends the program; closing the last dialog of a run without one does too.
  QApplication::setQuitOnLastWindowClosed(true);

  rv::AppServices services;
  rv::RegisterServices(services);
  rv::TemplateFactories templates;
  rv::RegisterTemplates(templates);
  rv::DialogCommands dialogs;
  rv::RegisterDialogCommands(dialogs);
  rv::CRavikaApp app(qapp, std::move(services), std::move(templates), std::move(dialogs));

  // Signals arrive through a socket pair and are handled on the event loop.
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
    struct sigaction sa {};
    sa.sa_handler = OnTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
  }
  QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, &qapp, [&app] {
    char c = 0;
    const ssize_t n = read(g_signalPipe[0], &c, 1);
    (void)n;
    if (app.MainFrame()) {
      app.MainFrame()->close();
    } else {
      QApplication::quit();
    }
  });
  QObject::connect(&qapp, &QGuiApplication::commitDataRequest, &qapp, [&app](QSessionManager&) {
    if (app.MainFrame()) app.MainFrame()->close();
  });

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  if (!app.InitInstance(args)) {
    app.ExitInstance();
    return app.ExitCode();
  }
  const int rc = qapp.exec();
  app.ExitInstance();
  return rc;
}
