/*
 * Builds the update offer from the update record and reads it aloud when it is shown, while the
 * accessibility helper is held back for a short time. The constructor formats the offer text from
 * a language-module string and lays out the text field and the two buttons. showEvent starts the
 * suppression and the one-shot timer, then speaks the text with its hint; timerEvent lifts the
 * suppression when that timer fires.
 */
#include "ui/net/version_dlg.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

#include "core/base/format.h"
#include "core/lang/dialog_ids.h"
#include "core/speech/speech_functions.h"
#include "core/speech/speech_priority.h"
#include "ui/framework/access_helper.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/speak_qt.h"

namespace rv {

namespace {

// Milliseconds from showing the dialog until timerEvent lifts the suppression.
constexpr int kUnsuppressDelayMs = 100;
// Keyboard echo and window events stay quiet while the dialog speaks for itself.
constexpr unsigned kSuppressOwnSpeech = kSuppressKeyboardEcho | kSuppressWinEvents;

}  // namespace

CVersionDlg::CVersionDlg(IReadingSpeech& speech, const UpdateRecord& record, bool mandatory, QWidget* parent,
                         IAccessibilityHelper* helper)
    : CRavikaDialog(kDlgUpdateOffer, parent), speech_(speech), mandatory_(mandatory), helper_(helper) {
  // The four %s slots are filled in order: heading, version in use, latest version (empty when the
  // record has none), description.
  const QString format = LangDialogText(kDlgUpdateOffer, 1004, QStringLiteral("%sKäytössä oleva versio: %s\nUusin versio: %s\n\n%s"));
  text_ = QString::fromStdString(FormatLangText(format.toStdString(),
                                                {OfferHeading(mandatory), kProgramVersion,
                                                 record.latest.value_or(std::string()), OfferDescription(record)}));
  auto* layout = new QVBoxLayout(this);
  field_ = new QPlainTextEdit(text_, this);
  field_->setReadOnly(true);
  field_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  SetControlId(field_, 1004);
  field_->setAccessibleName(QStringLiteral("Päivitys"));
  layout->addWidget(field_, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("&Päivitä"), QDialogButtonBox::AcceptRole);
  cancel_ = buttons->addButton(QStringLiteral("&Ohita"), QDialogButtonBox::RejectRole);
  SetControlId(ok, 1);
  SetControlId(cancel_, 2);
  // Only the label changes; the button keeps its reject role, so the caller sees a rejection in
  // both cases.
  if (mandatory) cancel_->setText(QStringLiteral("Lopeta"));
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(520, 320);
}

void CVersionDlg::showEvent(QShowEvent* event) {
  CRavikaDialog::showEvent(event);
  if (helper_) {
    // The helper is silenced before the offer is spoken, so its keyboard echo and window events do
    // not talk over it.
    helper_->SuppressWindow(this, kSuppressOwnSpeech);
    unsuppress_.start(kUnsuppressDelayMs, this);
  }
  StopSpeech(1);
  // The spoken text is the shown text followed by the key hint, which depends on whether the
  // update is mandatory.
  SpeakAt(speech_, text_ + QString::fromStdString(OfferSpokenHint(mandatory_)), kPriorityAnnouncement);
}

void CVersionDlg::timerEvent(QTimerEvent* event) {
  // Any other timer goes to the base class.
  if (event->timerId() != unsuppress_.timerId()) {
    CRavikaDialog::timerEvent(event);
    return;
  }
  // Stopping the timer here makes it fire only once per showing.
  unsuppress_.stop();
  if (helper_) helper_->UnsuppressWindow(this);
}

}  // namespace rv
