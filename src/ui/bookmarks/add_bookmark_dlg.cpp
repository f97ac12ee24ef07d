/*
 * Asks for a bookmark's name in a dialog whose edit field starts with the proposed name selected,
 * so typing replaces it. Name reads the field after the dialog is accepted, and accept refuses an
 * empty name with a message box and keeps the dialog open.
 */
#include "ui/bookmarks/add_bookmark_dlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/lang/dialog_ids.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/settings/speaking_edit.h"

namespace rv {

CAddBookmarkDlg::CAddBookmarkDlg(IPrompts& prompts, const QString& proposedName, QWidget* parent)
    : CRavikaDialog(kDlgAddBookmark, parent), prompts_(prompts) {
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("&Kirjanmerkin nimi:"), this);
  edit_ = new CSpeakingEdit(prompts_.Speech(), this);
  // Names longer than 255 characters cannot be typed or pasted in.
  edit_->setMaxLength(255);
  SetControlId(edit_, 217);
  // The buddy lets the label's accelerator letter move focus to the field.
  label->setBuddy(edit_);
  edit_->setText(proposedName);
  edit_->selectAll();
  layout->addWidget(label);
  layout->addWidget(edit_);
  layout->addWidget(MakeOkCancel());
  edit_->setFocus();
}

QString CAddBookmarkDlg::Name() const { return edit_->text(); }

void CAddBookmarkDlg::accept() {
  // An empty name leaves the dialog open with focus back in the field; CRavikaDialog::accept is
  // reached only with some text.
  if (edit_->text().isEmpty()) {
    RavikaMessageBox(prompts_, QStringLiteral("Anna kirjanmerkille nimi."), BoxKind::Ok, BoxIcon::Information, this);
    edit_->setFocus();
    return;
  }
  CRavikaDialog::accept();
}

}  // namespace rv
