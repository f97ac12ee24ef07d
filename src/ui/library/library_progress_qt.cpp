/*
 * Adapts the shared progress window to the library's progress interface. The constructor shows the
 * window, Poll and ProcessMessages process events and keep any cancel, and Close, which the
 * destructor also runs, takes the window down.
 */
#include "ui/library/library_progress_qt.h"

#include <QCoreApplication>

#include "ui/framework/temp_dlg.h"

namespace rv {

CLibraryProgressWindow::CLibraryProgressWindow(CTempDlg* window, QWidget* owner, const QString& caption,
                                               const QString& text)
    : dlg_(window) {
  if (!dlg_) return;
  dlg_->SetCaption(caption);
  dlg_->SetText(text);
  dlg_->ShowFor(owner);
}

CLibraryProgressWindow::~CLibraryProgressWindow() { Close(); }

void CLibraryProgressWindow::ShowText(const std::string& text) {
  if (dlg_) dlg_->SetText(QString::fromStdString(text));
}

void CLibraryProgressWindow::ProcessMessages() { Poll(); }

bool CLibraryProgressWindow::Poll() {
  if (dlg_) {
    // The window clears its own request on each poll, so the cancel is kept here and stays set
    // from then on.
    if (dlg_->Poll()) cancelled_ = true;
  } else {
    // Without a window no cancel can arrive, but waiting events are still handled.
    QCoreApplication::processEvents();
  }
  return cancelled_;
}

void CLibraryProgressWindow::Close() {
  if (dlg_ && dlg_->IsOpen()) dlg_->CloseWindow();
  dlg_ = nullptr;
}

}  // namespace rv
