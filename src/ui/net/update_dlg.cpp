/*
 * Downloads one file through a transport of its own while the progress window is shown, and turns
 * the transport's worker-thread notifications into Qt events handled on the window thread. Run()
 * sets up the transport, starts the read and runs a local event loop until Finish() quits it.
 * Notifications are posted as InetEvent, unpacked in customEvent and passed to OnNotify. A failed
 * read after the worker noted a login request leads to RetryWithLogin, which asks for a login and
 * reads again. Any outcome but success deletes the file at the target path.
 */
#include "ui/net/update_dlg.h"

#include <QCoreApplication>
#include <unistd.h>

#include "core/net/fetch_settings.h"
#include "core/net/update_credentials.h"
#include "ui/framework/message_box.h"
#include "ui/net/login_dlg.h"

namespace rv {

namespace {

// A single event type is registered for the process, so customEvent can tell transport
// notifications apart and removePostedEvents can drop them by type.
const QEvent::Type kInetEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class InetEvent : public QEvent {
 public:
  InetEvent(int first, int second) : QEvent(kInetEvent), first(first), second(second) {}
  int first;
  int second;
};

}  // namespace

CUpdateDlg::CUpdateDlg(IPrompts& prompts, QWidget* owner)
    : CHaetaan(owner), prompts_(prompts), inet_(std::make_unique<CTimeInet>()) {
  // The transport is cancelled before the loop ends with failure; Run then deletes the partial
  // file.
  connect(this, &CHaetaan::cancelPressed, this, [this] {
    inet_->Cancel();
    Finish(false);
  });
}

CUpdateDlg::~CUpdateDlg() {
  inet_->Stop();
  QCoreApplication::removePostedEvents(this, kInetEvent);
}

bool CUpdateDlg::Run(const std::string& url, const std::string& path) {
  const CRavikaReg reg;
  url_ = url;
  path_ = path;
  // This flag decides whether the stored login is sent, whether worker login requests are noted,
  // and whether a retry may happen.
  loginAllowed_ = CredentialsAllowedFor(url, reg.GetText(setting::kServer, SettingReader::Fetching));
  logins_ = 0;
  loginWanted_ = false;
  inet_->SetCaFile(reg.GetText(setting::kCAFile));
  const bool started = inet_->Init(this, kNotifyMessage, false, true);
  if (started && loginAllowed_) {
    std::string password;
    // The stored password reaches the transport only after a successful init, and the local copy
    // is wiped at once.
    ReadFetchPassword(reg, password);
    inet_->SetCredentials(reg.GetText(setting::kUserName), password);
    WipeSecret(password);
  }
  // OnNotify ignores every notification unless active_ is set and done_ is not.
  active_ = true;
  done_ = false;
  ok_ = false;
  if (!started || !inet_->ReadFile(url, path, false)) {
    active_ = false;
    ShowErrorText(prompts_, QStringLiteral("Internet-yhteyden alustus epäonnistui: %1").arg(QString::fromStdString(inet_->GetErrorText())));
    ::unlink(path.c_str());
    return false;
  }
  Open();
  SetFileText(QString::fromStdString(url));
  // The done_ check keeps exec() from waiting for a quit that has already happened.
  if (!done_) loop_.exec();
  active_ = false;
  CloseWindow();
  inet_->Stop();
  if (!ok_) ::unlink(path.c_str());
  return ok_;
}

// Setting done_ also makes OnNotify ignore any later notifications for this download.
void CUpdateDlg::Finish(bool ok) {
  ok_ = ok;
  done_ = true;
  loop_.quit();
}

void CUpdateDlg::PostInetNotify(int, int first, int second) {
  QCoreApplication::postEvent(this, new InetEvent(first, second));
}

int CUpdateDlg::SendInetNotify(int, int first, int) {
  // Answered at once: the window thread may be waiting for this worker to end (a cancel).
  if (first == kInetNotifyCredentials && loginAllowed_) loginWanted_ = true;
  return 0;
}

// The message number is ignored, so every queued InetEvent for this window is dropped.
void CUpdateDlg::RemovePendingInetNotifies(int) { QCoreApplication::removePostedEvents(this, kInetEvent); }

void CUpdateDlg::customEvent(QEvent* event) {
  if (event->type() != kInetEvent) {
    CHaetaan::customEvent(event);
    return;
  }
  // The cast is valid because only kInetEvent passes the check above.
  const auto* e = static_cast<InetEvent*>(event);
  OnNotify(e->first, e->second);
}

void CUpdateDlg::OnNotify(int first, int second) {
  if (!active_ || done_) return;
  if (first == kInetNotifyReadFile) {
    // exchange() clears the flag, so each login request gives at most one retry; logins_ caps the
    // retries at kMaxLoginAttempts, after which the failure is shown.
    if (second != 0 && loginWanted_.exchange(false) && logins_ < kMaxLoginAttempts) {
      RetryWithLogin();
      return;
    }
    if (second != 0) {
      ShowErrorText(prompts_, QStringLiteral("Tiedoston lataus epäonnistui: %1").arg(QString::fromStdString(inet_->GetErrorText())));
    }
    Finish(second == 0);
    return;
  }
  if (first == kInetNotifyProgress) {
    // Progress is ignored until the transport knows the total size; the size is shown once, and
    // the percentage is computed in 64 bits, e.g. 512 of 2048 bytes gives 25.
    const std::uint64_t total = inet_->ExpectedTotal();
    if (total == 0) return;
    if (!sizeShown_) {
      SetSize(total);
      sizeShown_ = true;
    }
    SetPercent(static_cast<int>(inet_->BytesSoFar() * 100 / total));
  }
}

void CUpdateDlg::RetryWithLogin() {
  // The attempt is counted before asking, so a cancelled login still uses one.
  ++logins_;
  std::string user, password;
  const bool entered = AskLogin(prompts_, this, user, password);
  // The progress window's cancel may have ended the download while the login was asked.
  if (done_ || !entered) {
    WipeSecret(password);
    if (!done_) Finish(false);
    return;
  }
  // The new login replaces the one in the transport, and the read restarts on the same URL and
  // path while Run's loop keeps running.
  inet_->SetCredentials(user, password);
  WipeSecret(password);
  if (!inet_->ReadFile(url_, path_, false)) {
    ShowErrorText(prompts_, QStringLiteral("Tiedoston lataus epäonnistui: %1").arg(QString::fromStdString(inet_->GetErrorText())));
    Finish(false);
  }
}

}  // namespace rv
