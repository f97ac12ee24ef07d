/*
 * A folder chooser: an edit field plus a browse button that asks the prompts for an existing
 * folder. accept refuses an empty path and uses QDir::setCurrent to test whether the folder
 * exists, offering to create it when that fails. When accepted, the process working directory is
 * left at the chosen folder.
 */
#include "ui/settings/select_path.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lang/dialog_ids.h"
#include "core/lang/lang_module.h"
#include "core/log/log.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/settings/speaking_edit.h"

namespace rv {

CSelectPath::CSelectPath(IPrompts& prompts, QWidget* parent) : CRavikaDialog(kDlgFolderChooser, parent), prompts_(prompts) {
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("&Kansio:"), this);
  edit_ = new CSpeakingEdit(prompts_.Speech(), this);
  edit_->setMaxLength(246);
  SetControlId(edit_, 207);
  label->setBuddy(edit_);
  auto* browse = new QPushButton(QStringLiteral("&Selaa..."), this);
  SetControlId(browse, 205);
  connect(browse, &QPushButton::clicked, this, &CSelectPath::OnBrowse);
  row->addWidget(label);
  row->addWidget(edit_, 1);
  row->addWidget(browse);
  layout->addLayout(row);
  layout->addWidget(MakeOkCancel());
}

void CSelectPath::SetPath(const QString& path) { edit_->setText(path); }
QString CSelectPath::Path() const { return edit_->text(); }

void CSelectPath::showEvent(QShowEvent* event) {
  // The caption is applied on showing, so SetCaption before Exec replaces the dialog's own title;
  // an empty caption keeps it.
  if (!caption_.isEmpty()) setWindowTitle(caption_);
  CRavikaDialog::showEvent(event);
}

void CSelectPath::OnBrowse() {
  const QString title = QString::fromStdString(LangString(kStrChooseFolder));
  // Without the chooser title, browsing stops with a message instead of opening an untitled
  // picker.
  if (title.isEmpty()) {
    LogLine("SelectPath: String not loaded!");
    ShowMessageId(prompts_, kStrLangTextMissing);
    return;
  }
  const QString chosen = prompts_.ExistingFolder(this, title, edit_->text());
  // Cancelling the picker returns empty and leaves the field as it was.
  if (!chosen.isEmpty()) edit_->setText(chosen);
}

void CSelectPath::accept() {
  const QString path = edit_->text();
  if (path.isEmpty()) {
    ShowMessageId(prompts_, kStrFolderNameMissing);
    return;
  }
  const QString previous = QDir::currentPath();
  // setCurrent fails when the folder is missing or cannot be entered; any answer but Yes restores
  // the previous directory and keeps the dialog open.
  if (!QDir::setCurrent(path)) {
    if (AskYesNoCancel(prompts_, kStrCreateFolder) != BoxAnswer::Yes) {
      QDir::setCurrent(previous);
      return;
    }
    // mkpath also creates missing parent folders; on failure the dialog stays open with the path
    // unchanged.
    if (!QDir().mkpath(path)) {
      ShowMessageId(prompts_, kStrFolderNotCreated);
      return;
    }
    QDir::setCurrent(path);
  }
  CRavikaDialog::accept();
}

}  // namespace rv
