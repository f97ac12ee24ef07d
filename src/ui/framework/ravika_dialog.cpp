/*
 * Builds the base of the program's dialogs. The constructor names the window after its template
 * and takes its caption from the language module. SetControlId gives each control the object name
 * "ctrl<id>", so Control can find it again by number, and gives it the template's text for that
 * id. MakeOkCancel builds the shared OK/Peruuta pair and then passes both buttons through
 * SetControlId, so the module can rename them. Messages by string id go out through
 * RavikaMessageBox with the prompts the caller passes in.
 */
#include "ui/framework/ravika_dialog.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "ui/framework/lang_qt.h"
#include "ui/framework/message_box.h"

namespace rv {

CRavikaDialog::CRavikaDialog(int templateId, QWidget* parent) : QDialog(parent), templateId_(templateId) {
  setObjectName(QStringLiteral("dialog%1").arg(templateId));
  ApplyDialogCaption(this, templateId);
  // Wide enough for its whole title beside the window buttons, so a reader with a magnifier
  // does not see it cut.
  setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 160);
}

// findChild searches every descendant by the "ctrl<id>" name that SetControlId gave, and an id
// that was never set gives null.
QWidget* CRavikaDialog::Control(int id) const { return findChild<QWidget*>(QStringLiteral("ctrl%1").arg(id)); }

void CRavikaDialog::SetControlId(QWidget* widget, int id) {
  widget->setObjectName(QStringLiteral("ctrl%1").arg(id));
  const QString text = LangDialogText(templateId_, id);
  if (text.isEmpty()) return;
  if (auto* b = qobject_cast<QAbstractButton*>(widget)) {
    b->setText(text);
  } else if (auto* l = qobject_cast<QLabel*>(widget)) {
    l->setText(text);
  } else if (auto* g = qobject_cast<QGroupBox*>(widget)) {
    g->setTitle(text);
  } else {
    // A widget with no text of its own carries the template's text as its accessible name. The '&'
    // mnemonic markers are removed, because nothing here underlines a letter.
    widget->setAccessibleName(QString(text).remove(QLatin1Char('&')));
  }
}

QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog) {
  auto* box = new QDialogButtonBox(dialog);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("ctrl1"));
  ok->setDefault(true);
  box->addButton(QStringLiteral("Peruuta"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("ctrl2"));
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

QDialogButtonBox* CRavikaDialog::MakeOkCancel() {
  QDialogButtonBox* box = MakeOkCancelButtons(this);
  // The module may name the buttons in the dialog's own words.
  for (QAbstractButton* button : box->buttons()) SetControlId(button, button->objectName().mid(4).toInt());
  return box;
}

void CRavikaDialog::ShowMessageId(IPrompts& prompts, int stringId) {
  RavikaMessageBox(prompts, LangQ(stringId), BoxKind::Ok, BoxIcon::Information, this);
}

}  // namespace rv
