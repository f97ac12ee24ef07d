/*
 * Builds the program's one find dialog and keeps its choices between shows. CProgramFindDialog
 * creates the CFindDlg the first time any of its methods needs it and deletes it when the
 * application is about to quit. Ask loads the remembered text, the match-case flag and the stored
 * search-in-articles setting into the controls; accept copies the controls back into the fields
 * and writes the setting. An event filter on every child control speaks the control that gets the
 * focus, using FocusText, while the dialog is visible.
 */
#include "ui/views/find_dlg.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lang/dialog_ids.h"
#include "core/settings/ravika_reg.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/prompts.h"
#include "ui/framework/speak_qt.h"
#include "core/speech/speech_priority.h"
#include "core/lang/lang_ids.h"

namespace rv {

void CProgramFindDialog::BringToFront() {
  if (Dialog().isVisible()) Dialog().raise();
}

// dialog_ is a QPointer, so once deleteLater has run at shutdown it reads null; a later call then
// makes a new dialog instead of using a deleted one, and the destructor's delete of a null pointer
// does nothing.
CFindDlg& CProgramFindDialog::Dialog() const {
  if (!dialog_) {
    dialog_ = new CFindDlg(prompts_);
    // The dialog goes with the program's event loop; widgets must not outlive the application.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, dialog_.data(), &QObject::deleteLater);
  }
  return *dialog_;
}

CFindDlg::CFindDlg(IPrompts& prompts, QWidget* parent) : CRavikaDialog(kDlgFind, parent), prompts_(prompts) {
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(LangDialogText(kDlgFind, 202, QStringLiteral("&Etsittävä teksti")), this);
  edit_ = new QLineEdit(this);
  edit_->setMaxLength(128);
  SetControlId(edit_, 202);
  label->setBuddy(edit_);
  articlesBox_ = new QCheckBox(QStringLiteral("Etsi myös &artikkeleista"), this);
  SetControlId(articlesBox_, 216);
  matchCaseBox_ = new QCheckBox(QStringLiteral("Sama &kirjainkoko"), this);
  SetControlId(matchCaseBox_, 218);
  layout->addWidget(label);
  layout->addWidget(edit_);
  layout->addWidget(articlesBox_);
  layout->addWidget(matchCaseBox_);
  layout->addWidget(MakeOkCancel());
  // The filter goes only on the children that exist at this point, so a control added later is not
  // spoken when it gets the focus.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

bool CFindDlg::Ask() {
  edit_->setText(text_);
  edit_->selectAll();
  matchCaseBox_->setChecked(matchCase_);
  // The check box always starts from the stored setting, not from searchArticles_, so the setting
  // decides even before the first OK.
  articlesBox_->setChecked(CRavikaReg().GetSearchFromPublication());
  edit_->setFocus();
  const bool ok = prompts_.Exec(*this) == QDialog::Accepted;
  // An OK with an empty edit still gives false, so callers never start a search for nothing,
  // although accept has already stored the empty text.
  return ok && !text_.isEmpty();
}

void CFindDlg::accept() {
  // The cut to 128 characters matches the edit's maximum length and SetFindText, so text_ never
  // holds more than 128 characters.
  text_ = edit_->text().left(128);
  matchCase_ = matchCaseBox_->isChecked();
  searchArticles_ = articlesBox_->isChecked();
  CRavikaReg().SetSearchFromPublication(searchArticles_);
  CRavikaDialog::accept();
}

QString CFindDlg::FocusText(QWidget* control) {
  if (!control) return QString();
  const QString name = control->objectName();
  // QCheckBox is itself a QAbstractButton, so the check box test has to come before the general
  // button test or check boxes would be handled as buttons.
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    // The '&' of the mnemonic is removed so the label is spoken as it is shown.
    QString text = box->text().remove(QLatin1Char('&')) + QLatin1Char(' ') + LangQ(kStrCheckBox);
    if (box->isChecked()) text += QLatin1Char(' ') + LangQ(kStrChecked);
    return text;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    // Of the plain buttons only those named "ctrl1" and "ctrl2" are spoken; any other button gives
    // empty text.
    if (name != QLatin1String("ctrl1") && name != QLatin1String("ctrl2")) return QString();
    return button->text().remove(QLatin1Char('&')) + LangQ(kStrButton);
  }
  if (auto* edit = qobject_cast<QLineEdit*>(control); edit && name == QLatin1String("ctrl202")) {
    // Only the first line is spoken, at most 128 characters of it.
    return edit->text().section(QLatin1Char('\n'), 0, 0).left(128) + QLatin1Char(' ') + LangQ(kStrEditField);
  }
  return QString();
}

bool CFindDlg::eventFilter(QObject* watched, QEvent* event) {
  // The isVisible test keeps focus moves silent while the dialog is hidden, for example the focus
  // set in Ask before Exec shows the dialog.
  if (event->type() == QEvent::FocusIn && isVisible()) {
    const QString text = FocusText(qobject_cast<QWidget*>(watched));
    SpeakAt(prompts_.Speech(), text, kPriorityNormal);
  }
  // The event is passed on to the base class afterwards, so speaking never stops the focus change
  // itself.
  return CRavikaDialog::eventFilter(watched, event);
}

}  // namespace rv
