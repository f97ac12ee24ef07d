/*
 * Builds the login dialog and fills both fields from the settings on construction; OK writes back
 * only what changed. AskLogin runs it through the prompts and hands the field values to the
 * caller. storedPassword_ is kept only to compare on OK and is wiped along with the dialog.
 */
#include "ui/framework/dialog_opening.h"
#include "ui/net/login_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/net/fetch_settings.h"
#include "ui/framework/prompts.h"
#include "ui/framework/ravika_dialog.h"

namespace rv {

CLoginDlg::CLoginDlg(IReadingSpeech& speech, QWidget* parent) : QDialog(parent), speech_(speech) {
  setObjectName(QStringLiteral("dialog30050"));
  setWindowTitle(QStringLiteral("Windows Ravika kirjautuminen"));
  auto* form = new QFormLayout(this);
  user_ = new QLineEdit(this);
  user_->setObjectName(QStringLiteral("ctrl30051"));
  password_ = new QLineEdit(this);
  password_->setObjectName(QStringLiteral("ctrl30052"));
  password_->setEchoMode(QLineEdit::Password);
  auto* userLabel = new QLabel(QStringLiteral("&Käyttäjätunnus:"), this);
  userLabel->setBuddy(user_);
  auto* passwordLabel = new QLabel(QStringLiteral("&Salasana:"), this);
  passwordLabel->setBuddy(password_);
  form->addRow(userLabel, user_);
  form->addRow(passwordLabel, password_);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this);
  form->addRow(buttons);

  const CRavikaReg reg;
  user_->setText(QString::fromStdString(reg.GetText(setting::kUserName)));
  // Kept so that accept can tell whether the entered password differs from the stored one.
  ReadFetchPassword(reg, storedPassword_);
  password_->setText(QString::fromStdString(storedPassword_));
}

CLoginDlg::~CLoginDlg() {
  WipeSecret(storedPassword_);
  // The field is first overwritten with as many spaces as it had characters, then cleared.
  password_->setText(QString(password_->text().size(), QLatin1Char(' ')));
  password_->clear();
}

std::string CLoginDlg::User() const { return user_->text().trimmed().toStdString(); }

std::string CLoginDlg::Password() const { return password_->text().toStdString(); }

void CLoginDlg::accept() {
  const CRavikaReg reg;
  const std::string user = User();
  // The trimmed user name is written only when it differs from the stored one.
  if (user != reg.GetText(setting::kUserName)) reg.SetText(setting::kUserName, user);
  std::string entered = Password();
  if (entered != storedPassword_) StoreFetchPassword(reg, entered);
  // Only the local copy is wiped; Password() still reads the field, which AskLogin does after the
  // dialog closes.
  WipeSecret(entered);
  QDialog::accept();
}

void CLoginDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The whole user name is selected, so typing replaces it.
  user_->setFocus();
  user_->selectAll();
  SpeakDialogOpening(speech_, this, QString());
}

bool AskLogin(IPrompts& prompts, QWidget* parent, std::string& user, std::string& password) {
  CLoginDlg dlg(prompts.Speech(), parent);
  if (prompts.Exec(dlg) != QDialog::Accepted) return false;
  user = dlg.User();
  password = dlg.Password();
  return true;
}

}  // namespace rv
