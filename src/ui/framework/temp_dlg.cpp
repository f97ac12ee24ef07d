#include "ui/framework/temp_dlg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lang/dialog_ids.h"
#include "core/lang/lang_module.h"
#include "ui/framework/access_helper.h"
#include "ui/framework/lang_qt.h"

namespace rv {

CTempDlg::CTempDlg() : QDialog(nullptr) {
  setObjectName(QStringLiteral("CTempDlg"));
  setProperty(kQuietWindowProperty, true);
  auto* layout = new QVBoxLayout(this);
  line_ = new QLabel(this);
  line_->setObjectName(QStringLiteral("ctrl203"));
  line_->setFocusPolicy(Qt::StrongFocus);
  line_->setWordWrap(true);
  cancel_ = new QPushButton(LangDialogText(kDlgProgress, 2, QStringLiteral("Peruuta")), this);
  cancel_->setObjectName(QStringLiteral("ctrl2"));
  layout->addWidget(line_, 1);
  layout->addWidget(cancel_, 0, Qt::AlignHCenter);
  connect(cancel_, &QPushButton::clicked, this, &CTempDlg::RequestCancel);
  caption_ = LangQ(kStrWait);
  text_ = LangQ(kStrWorkRunning);
}

void CTempDlg::ShowFor(QWidget* owner) {
  // The keys go back to the window the work is for (taken before the owner is disabled, which
  // takes the focus away from its controls).
  focusBefore_ = owner && owner->focusPolicy() != Qt::NoFocus ? owner : QApplication::focusWidget();
  QWidget* top = owner ? owner->window() : nullptr;
  if (top && top->isEnabled()) {
    top->setEnabled(false);
    disabledOwner_ = top;
  }
  cancelRequested_ = false;
  cancel_->setEnabled(true);
  open_ = true;
  setModal(false);
  showMaximized();
}

void CTempDlg::ShowBeside(QWidget* owner) {
  cancelRequested_ = false;
  cancel_->setEnabled(true);
  open_ = true;
  setModal(false);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Wide enough for its title and a progress line without wrapping.
  setMinimumWidth(qMax(400, fontMetrics().horizontalAdvance(caption_) + 160));
  adjustSize();
  // In the top corner of the owner's window, where it hides little of the text being read.
  if (QWidget* top = owner ? owner->window() : nullptr) move(top->geometry().topRight() - QPoint(width() + 20, -60));
  show();
}

void CTempDlg::showEvent(QShowEvent* event) {
  // The stored caption and text are applied when the window first appears.
  setWindowTitle(caption_);
  line_->setText(text_);
  QDialog::showEvent(event);
}

void CTempDlg::SetText(const QString& text, bool repaint) {
  text_ = text;
  if (line_->isVisible() || repaint) line_->setText(text);
  if (repaint) this->repaint();
}

void CTempDlg::SetCaption(const QString& caption) {
  caption_ = caption;
  if (isVisible()) setWindowTitle(caption);
}

void CTempDlg::RequestCancel() {
  cancelRequested_ = true;
  emit cancelRequested();
  line_->setFocus();
  cancel_->setEnabled(false);
}

bool CTempDlg::Poll() {
  QApplication::processEvents(QEventLoop::AllEvents);
  const bool cancel = cancelRequested_;
  cancelRequested_ = false;
  return cancel;
}

void CTempDlg::CloseWindow() {
  if (disabledOwner_) disabledOwner_->setEnabled(true);
  disabledOwner_ = nullptr;
  open_ = false;
  hide();
  // Hiding the active window leaves the keys to the window manager's choice, which may be no
  // window of the program at all.
  if (QWidget* back = focusBefore_.data()) {
    back->activateWindow();
    back->setFocus(Qt::OtherFocusReason);
  }
  focusBefore_ = nullptr;
}

}  // namespace rv
