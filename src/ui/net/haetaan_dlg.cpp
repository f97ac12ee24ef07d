/*
 * Builds and drives the progress window: three labels, a 0..100 bar and a stop button, top to
 * bottom. Every setter ends in UpdateProgressText, so the bar's accessible name always holds the
 * caption and the three texts. Open resets the texts and the percent, disables the owner's
 * top-level window and shows this one maximised and application-modal; CloseWindow undoes the
 * disabling. Cancelling only sets a flag and emits cancelPressed, so the working code must call
 * Pump regularly: it handles waiting events for up to 20 ms and returns and clears that flag.
 */
#include "ui/net/haetaan_dlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/format.h"
#include "core/net/fetch_texts.h"

namespace rv {

namespace {

// Puts `insert` into the first insert of fetch text `id`; for example, SetSize(2048) passes "2048"
// into the kSize text.
QString Text(int id, const std::string& insert) {
  return QString::fromStdString(FormatInserts(FetchText(id), {insert}));
}

}  // namespace

CHaetaan::CHaetaan(QWidget* owner) : QDialog(nullptr), owner_(owner) {
  setObjectName(QStringLiteral("dialog30013"));
  setWindowTitle(QStringLiteral("Haetaan tiedostoja"));
  auto* layout = new QVBoxLayout(this);
  file_ = new QLabel(this);
  file_->setObjectName(QStringLiteral("ctrl30017"));
  size_ = new QLabel(this);
  size_->setObjectName(QStringLiteral("ctrl30018"));
  amount_ = new QLabel(this);
  amount_->setObjectName(QStringLiteral("ctrl30019"));
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ctrl30007"));
  bar_->setRange(0, 100);
  bar_->setFocusPolicy(Qt::StrongFocus);
  stop_ = new QPushButton(QStringLiteral("&Keskeytä"), this);
  stop_->setObjectName(QStringLiteral("ctrl2"));
  connect(stop_, &QPushButton::clicked, this, &CHaetaan::reject);
  layout->addWidget(file_);
  layout->addWidget(size_);
  layout->addWidget(amount_);
  layout->addWidget(bar_);
  layout->addWidget(stop_, 0, Qt::AlignLeft);
  layout->addStretch(1);
}

// Destroying the window re-enables an owner it disabled, even when CloseWindow was never called.
CHaetaan::~CHaetaan() { CloseWindow(); }

void CHaetaan::Open() {
  SetSize(0);
  SetFileText(QStringLiteral(" * * *"));
  // Set to -1 first so that SetPercent(0) differs from the stored value and really rewrites the
  // amount text and the bar; a 0 left over from an earlier run would make that call return early.
  percent_ = -1;
  SetPercent(0);
  cancel_ = false;
  // A window of its own, not a child of the owner, so that disabling the owner leaves it usable.
  QWidget* owner = owner_ ? owner_->window() : nullptr;
  // Only an owner that was enabled is disabled and remembered, so CloseWindow never enables a
  // window that was already disabled before the run.
  if (owner && owner->isEnabled()) {
    owner->setEnabled(false);
    disabledOwner_ = owner;
  }
  setWindowModality(Qt::ApplicationModal);
  showMaximized();
  raise();
  activateWindow();
  bar_->setFocus();
  // Lets the window paint before the caller goes on with its blocking work.
  QCoreApplication::processEvents();
}

void CHaetaan::CloseWindow() {
  if (disabledOwner_) disabledOwner_->setEnabled(true);
  disabledOwner_.clear();
  hide();
}

void CHaetaan::SetCaption(const QString& caption) {
  setWindowTitle(caption);
  UpdateProgressText();
}

void CHaetaan::SetFileText(const QString& name) {
  file_->setText(Text(fetch_text::kFile, name.toStdString()));
  UpdateProgressText();
}

void CHaetaan::SetSize(std::uint64_t bytes) {
  size_->setText(Text(fetch_text::kSize, std::to_string(bytes)));
  UpdateProgressText();
}

void CHaetaan::SetPercent(int percent) {
  if (percent == percent_) return;
  percent_ = percent;
  amount_->setText(Text(fetch_text::kLoaded, std::to_string(percent)));
  bar_->setValue(percent);
  UpdateProgressText();
}

QString CHaetaan::ProgressText() const {
  return QStringLiteral("%1. %2. %3. %4").arg(windowTitle(), file_->text(), size_->text(), amount_->text());
}

void CHaetaan::UpdateProgressText() { bar_->setAccessibleName(ProgressText()); }

bool CHaetaan::Pump() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  const bool requested = cancel_;
  cancel_ = false;
  return requested;
}

void CHaetaan::reject() {
  cancel_ = true;
  emit cancelPressed();
}

}  // namespace rv
