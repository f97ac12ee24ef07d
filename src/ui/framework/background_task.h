// Work that runs on a thread of its own while the user goes on with the program (an audio book
// being made while the user reads): one work at a time, with a small progress window that
// neither takes the keys nor disables the main window. The work reports through this object
// from its thread; the window and the messages are handled on the user-interface thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

namespace rv {

class CTempDlg;
class IPrompts;

class CBackgroundTask : public QObject {
  Q_OBJECT
 public:
  explicit CBackgroundTask(IPrompts& prompts);
  // A work still running is asked to stop and waited for; its end is not shown.
  ~CBackgroundTask() override;
  CBackgroundTask(const CBackgroundTask&) = delete;
  CBackgroundTask& operator=(const CBackgroundTask&) = delete;

  bool IsRunning() const { return running_; }
  // Shows the progress window beside `owner` with `text` and runs `work` on its thread; `done`
  // runs on this thread after the work has ended and the window is gone. False, with nothing
  // started, while another work runs.
  bool Start(QWidget* owner, const QString& text, std::function<void(CBackgroundTask&)> work,
             std::function<void()> done);
  // The Cancel button, Escape in the window, or the program asking: the work stops at its next
  // check.
  void RequestCancel();
  // Waits, handling events, until the work has ended and its end was shown; false when `ms`
  // passed first.
  bool WaitForEnd(int ms);

  // ---- for the work, from its thread
  void ShowText(const QString& text);
  bool IsCancelled() const { return cancelled_; }
  // A message box of the program, shown on the user-interface thread; the work goes on.
  void ShowMessage(const QString& text, bool error);

 signals:
  // The work has ended and its window is gone; its end is shown next.
  void Ended();

 private:
  void Finish();

  IPrompts& prompts_;
  // Belongs to the owner's window, so that it stays above it; gone with that window.
  QPointer<CTempDlg> window_;
  QPointer<QWidget> owner_;
  std::thread thread_;
  std::function<void()> done_;
  std::atomic<bool> cancelled_{false};
  bool running_ = false;
};

}  // namespace rv
