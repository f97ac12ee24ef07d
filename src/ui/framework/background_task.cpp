/*
 * Runs one work on a std::thread and reports back through queued calls to this object's thread.
 * Start shows the progress window and starts the thread; when the work returns, Finish runs on the
 * user-interface thread, joins, closes the window, emits Ended and then calls `done`. ShowText and
 * ShowMessage queue their display the same way, and cancelling only sets a flag the work polls.
 */
#include "ui/framework/background_task.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>

#include "ui/framework/message_box.h"
#include "ui/framework/temp_dlg.h"

namespace rv {

CBackgroundTask::CBackgroundTask(IPrompts& prompts) : prompts_(prompts) {}

// The flag is set before joining so that a work that checks it can end; the window is deleted
// directly, as it may be parented elsewhere.
CBackgroundTask::~CBackgroundTask() {
  cancelled_ = true;
  if (thread_.joinable()) thread_.join();
  delete window_.data();
}

bool CBackgroundTask::Start(QWidget* owner, const QString& text, std::function<void(CBackgroundTask&)> work,
                            std::function<void()> done) {
  if (running_) return false;
  // Assigning a new thread to a joinable std::thread would terminate the program, so any earlier
  // one is joined first.
  if (thread_.joinable()) thread_.join();
  running_ = true;
  cancelled_ = false;
  owner_ = owner;
  done_ = std::move(done);
  QWidget* top = owner ? owner->window() : nullptr;
  // The window is reused only when it already belongs to the same top-level window as the new
  // owner.
  if (window_ && window_->parentWidget() != top) delete window_.data();
  if (!window_) {
    window_ = new CTempDlg;
    if (top) window_->setParent(top, window_->windowFlags());
    connect(window_.data(), &CTempDlg::cancelRequested, this, &CBackgroundTask::RequestCancel);
  }
  window_->SetText(text);
  window_->ShowBeside(owner);
  thread_ = std::thread([this, work = std::move(work)] {
    work(*this);
    // The queued call carries Finish over to this object's thread, where the join cannot be on the
    // calling thread itself.
    QMetaObject::invokeMethod(this, [this] { Finish(); }, Qt::QueuedConnection);
  });
  return true;
}

void CBackgroundTask::Finish() {
  if (thread_.joinable()) thread_.join();
  if (window_) window_->CloseWindow();
  running_ = false;
  emit Ended();
  // The exchange empties `done_` before calling it, so it runs once even if it starts another
  // work.
  if (auto done = std::exchange(done_, nullptr)) done();
}

void CBackgroundTask::RequestCancel() { cancelled_ = true; }

bool CBackgroundTask::WaitForEnd(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (running_) {
    if (timer.elapsed() > ms) return false;
    // Events are handled while waiting, so the queued Finish can run and clear `running_`.
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

void CBackgroundTask::ShowText(const QString& text) {
  QMetaObject::invokeMethod(
      this, [this, text] { if (window_) window_->SetText(text, true); }, Qt::QueuedConnection);
}

void CBackgroundTask::ShowMessage(const QString& text, bool error) {
  QMetaObject::invokeMethod(
      this,
      [this, text, error] {
        RavikaMessageBox(prompts_, text, BoxKind::Ok, error ? BoxIcon::Error : BoxIcon::Information, owner_);
      },
      Qt::QueuedConnection);
}

}  // namespace rv
