/*
 * Edits the list of search folders. It loads the list from the registry, lets the user add a
 * folder through the folder chooser, and removes the current entry by button or by the language
 * module's delete-entry key. OK writes the whole list back in list order; cancel writes nothing.
 */
#include "ui/settings/hakupolut_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/lang/dialog_ids.h"
#include "core/lang/lang_module.h"
#include "core/settings/ravika_reg.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/prompts.h"
#include "ui/settings/select_path.h"
#include "core/shell/command_ids.h"

namespace rv {

CHakupolutDlg::CHakupolutDlg(IPrompts& prompts, QWidget* parent) : CRavikaDialog(kDlgSearchFolders, parent), prompts_(prompts) {
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("&Hakukansiot:"), this);
  list_ = new QListWidget(this);
  SetControlId(list_, 239);
  label->setBuddy(list_);
  auto* add = new QPushButton(QStringLiteral("&Lisää..."), this);
  auto* remove = new QPushButton(QStringLiteral("&Poista"), this);
  SetControlId(add, 224);
  SetControlId(remove, 226);
  connect(add, &QPushButton::clicked, this, &CHakupolutDlg::OnAdd);
  connect(remove, &QPushButton::clicked, this, &CHakupolutDlg::OnRemove);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(remove);
  layout->addWidget(label);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  layout->addWidget(MakeOkCancel());

  // Command 3084 comes from the dialog's own key table 354 and acts while the list has focus.
  if (const auto module = CurrentLangModule()) {
    if (const LangAcceleratorTable* keys = module->Accelerators(354)) {
      for (const LangAccelerator& a : keys->entries) {
        if (a.commandId != kCmdDeleteListEntry) continue;
        auto* shortcut = new QShortcut(AcceleratorSequence(a), list_, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, &CHakupolutDlg::OnRemove);
      }
    }
  }

  std::vector<std::string> folders;
  CRavikaReg().ReadSearchFolders(folders);
  for (const std::string& f : folders) list_->addItem(QString::fromStdString(f));
  // Row 0 is made current so the remove key acts at once.
  if (list_->count() > 0) list_->setCurrentRow(0);
}

void CHakupolutDlg::OnAdd() {
  CSelectPath chooser(prompts_, this);
  // Cancel adds nothing; a folder already in the list is added again.
  if (prompts_.Exec(chooser) != QDialog::Accepted) return;
  // Folder names keep their letters: file names on this system are case-sensitive.
  const QString path = chooser.Path();
  if (!path.isEmpty()) list_->addItem(path);
}

void CHakupolutDlg::OnRemove() {
  // Deleting the item takes it out of the widget; nothing happens when no row is current.
  if (QListWidgetItem* item = list_->currentItem()) delete item;
}

void CHakupolutDlg::accept() {
  std::vector<std::string> folders;
  for (int i = 0; i < list_->count(); ++i) folders.push_back(list_->item(i)->text().toStdString());
  CRavikaReg().WriteSearchFolders(folders);
  CRavikaDialog::accept();
}

}  // namespace rv
