// The installer download: the progress window with a transport of its own. The transport's
// notifications come back as events (message 5309); a login request is answered with the login
// dialog while the transport waits.
#pragma once

#include <QEvent>
#include <QEventLoop>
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

  // Downloads `url` into `path` and returns when the transfer ends or the user cancels. False
  // after a failure (already shown) or a cancel; a partial file is gone either way.
  bool Run(const std::string& url, const std::string& path);

  // ITimeInetOwner, called on the transport's worker.
  void PostInetNotify(int message, int first, int second) override;
  int SendInetNotify(int message, int first, int second) override;
  void RemovePendingInetNotifies(int message) override;

 protected:
  void customEvent(QEvent* event) override;

 private:
  void OnNotify(int first, int second);
  void Finish(bool ok);

  IPrompts& prompts_;
  std::unique_ptr<CTimeInet> inet_;
  QEventLoop loop_;
  bool active_ = false;  // a transfer of Run() is under way
  bool done_ = false;
  bool ok_ = false;
  bool sizeShown_ = false;
};

}  // namespace rv
