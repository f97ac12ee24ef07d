// The installer download: the progress window with a transport of its own. The transport's
// notifications come back as events (message 5309). The worker never waits for this window (the
// window waits for the worker when it cancels): a login request is refused at once and noted,
// the read ends with the 401, and the window then asks for the login and reads again.
// The stored login goes only to the download server itself over https.
#pragma once

#include <QEvent>
#include <QEventLoop>
#include <atomic>
#include <memory>
#include <string>

#include "core/net/time_inet.h"
#include "ui/net/haetaan_dlg.h"

namespace rv {

class IPrompts;

class CUpdateDlg : public CHaetaan, public ITimeInetOwner {
  Q_OBJECT
 public:
  static constexpr int kNotifyMessage = 5309;

  // Failures and the login are shown through `prompts`.
  CUpdateDlg(IPrompts& prompts, QWidget* owner);
  ~CUpdateDlg() override;

  // Downloads `url` into `path` and returns when the transfer ends or the user cancels (the
  // progress window or the login). False after a failure (already shown) or a cancel; a partial
  // file is gone either way.
  bool Run(const std::string& url, const std::string& path);

  // ITimeInetOwner, called on the transport's worker.
  void PostInetNotify(int message, int first, int second) override;
  int SendInetNotify(int message, int first, int second) override;
  void RemovePendingInetNotifies(int message) override;

 protected:
  void customEvent(QEvent* event) override;

 private:
  void OnNotify(int first, int second);
  // After a read the server refused for want of a login: asks for it and reads again, or ends
  // the download when the user cancels.
  void RetryWithLogin();
  void Finish(bool ok);

  IPrompts& prompts_;
  std::unique_ptr<CTimeInet> inet_;
  QEventLoop loop_;
  std::string url_;
  std::string path_;
  bool active_ = false;  // a transfer of Run() is under way
  bool done_ = false;
  bool ok_ = false;
  bool sizeShown_ = false;
  bool loginAllowed_ = false;  // the URL is the download server's own, over https
  int logins_ = 0;
  // Set by the worker when the server asked for a login during the running read.
  std::atomic<bool> loginWanted_{false};
};

}  // namespace rv
