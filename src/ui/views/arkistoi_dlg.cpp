/*
 * Builds the archive dialog: three speaking edits, a combo box for the archive and a file-choice
 * button. The archive folder is read from the stored settings, created, and made the process's
 * current directory until the destructor restores the previous one. The target starts as that
 * folder plus a name generated from the local time. ChooseFile sets the target only to a path
 * inside the folder. accept checks the fields in order, focusing the first one that fails, and
 * closes only when no publication with that name and title already exists.
 */
#include "ui/views/arkistoi_dlg.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <ctime>

#include "core/lang/dialog_ids.h"
#include "core/lang/lang_module.h"
#include "core/base/paths.h"
#include "core/settings/ravika_reg.h"
#include "core/shell/shell_texts.h"
#include "core/views/toc_texts.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/message_box.h"
#include "ui/framework/own_dialogs.h"
#include "ui/framework/prompts.h"
#include "ui/settings/speaking_edit.h"

namespace rv {
namespace {

// The publication name typed last in this run.
QString& LastName() {
  // Being a function-local static, this one value is shared by every dialog in the process and
  // starts empty.
  static QString name;
  return name;
}

QLineEdit* LabelledEdit(IReadingSpeech& speech, QFormLayout* form, QWidget* parent, const QString& label,
                       int maxLength) {
  // Typed characters are echoed, so a user without sight knows what the field holds.
  auto* edit = new CSpeakingEdit(speech, parent);
  // A maxLength of zero or less leaves the edit's own limit in place.
  if (maxLength > 0) edit->setMaxLength(maxLength);
  auto* l = new QLabel(label, parent);
  l->setBuddy(edit);
  form->addRow(l, edit);
  return edit;
}

}  // namespace

CArkistoiDlg::CArkistoiDlg(IPrompts& prompts, QWidget* parent) : CRavikaDialog(kDlgArchive, parent), prompts_(prompts) {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  name_ = LabelledEdit(prompts_.Speech(), form, this, LangDialogText(kDlgArchive, 222, QStringLiteral("&Julkaisun nimi")), 60);
  SetControlId(name_, 222);
  title_ = LabelledEdit(prompts_.Speech(), form, this, LangDialogText(kDlgArchive, 221, QStringLiteral("&Numeron otsikko")), 60);
  SetControlId(title_, 221);
  // Name and title are capped at 60 characters, while the target gets no cap of its own.
  target_ = LabelledEdit(prompts_.Speech(), form, this, LangDialogText(kDlgArchive, 207, QStringLiteral("&Tallennuspaikka")), 0);
  SetControlId(target_, 207);
  category_ = new QComboBox(this);
  category_->addItem(LangQ(kStrNewspaperArchive));
  category_->addItem(LangQ(kStrMagazineArchive));
  auto* categoryLabel = new QLabel(LangDialogText(kDlgArchive, 225, QStringLiteral("&Arkisto")), this);
  categoryLabel->setBuddy(category_);
  form->addRow(categoryLabel, category_);
  SetControlId(category_, 225);
  choose_ = new QPushButton(QStringLiteral("&Valitse tiedosto..."), this);
  SetControlId(choose_, 205);
  connect(choose_, &QPushButton::clicked, this, &CArkistoiDlg::ChooseFile);
  layout->addLayout(form);
  layout->addWidget(choose_);
  layout->addWidget(MakeOkCancel());

  CRavikaReg reg;
  // The trailing slash lets a bare file name be appended directly, here and in TargetPath.
  archiveFolder_ = QString::fromStdString(WithTrailingSlash(reg.GetArchiveFolder()));
  CreateFolders(archiveFolder_.toStdString());
  // The current directory is process-wide, so the old one is saved for the destructor to put back.
  previousCurrent_ = QDir::currentPath();
  QDir::setCurrent(archiveFolder_);
  useDefaultName_ = reg.GetArchiveUseDefaultName();
  name_->setText(LastName());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct, rather than a shared static one.
  localtime_r(&now, &local);
  target_->setText(archiveFolder_ + QString::fromStdString(ArchiveDefaultName(local)));
  // Focus starts on the issue title, since the name may already hold the one typed last.
  title_->setFocus();
}

CArkistoiDlg::~CArkistoiDlg() { QDir::setCurrent(previousCurrent_); }

QString CArkistoiDlg::Name() const { return name_->text(); }
QString CArkistoiDlg::Title() const { return title_->text(); }
QString CArkistoiDlg::Target() const { return target_->text(); }
// When there is no current item (-1), the newspaper archive, 0, is used.
int CArkistoiDlg::CategoryIndex() const { return category_->currentIndex() < 0 ? 0 : category_->currentIndex(); }

QString CArkistoiDlg::TargetPath() const {
  const QString t = target_->text();
  // For example, "issue.rvf" becomes archiveFolder_ + "issue.rvf", whereas "/tmp/x.rvf" is
  // returned unchanged.
  return t.contains(QLatin1Char('/')) ? t : archiveFolder_ + t;
}

bool CArkistoiDlg::InsideArchive(const QString& path) const {
  // Canonical paths resolve links and "..". A folder that does not exist gives an empty string and
  // therefore false.
  const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
  const QString archive = QFileInfo(archiveFolder_).canonicalFilePath();
  if (folder.isEmpty() || archive.isEmpty()) return false;
  // The added '/' keeps a sibling such as ".../arkisto2" from counting as inside ".../arkisto".
  return folder == archive || folder.startsWith(archive + QLatin1Char('/'));
}

void CArkistoiDlg::ChooseFile() {
  std::vector<std::string> strings{LangString(kStrFilterRvf)};
  QStringList filters;
  for (const FileFilter& f : ParseFilterList(JoinFilterStrings(strings))) {
    QString patterns = QString::fromStdString(f.patterns);
    // QFileDialog expects patterns separated by spaces, so "*.rvf;*.RVF" becomes "*.rvf *.RVF".
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << QStringLiteral("%1 (%2)").arg(QString::fromStdString(f.description), patterns);
  }
  QFileDialog dialog(this, LangDialogText(kDlgArchive, 205, QStringLiteral("Valitse tiedosto")), archiveFolder_);
  UseOwnFileDialog(dialog);
  // In save mode a new name may be typed, and "rvf" is appended when the name has no suffix.
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(QStringLiteral("rvf"));
  if (prompts_.Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString chosen = dialog.selectedFiles().first();
  // A path outside the archive leaves the current target unchanged.
  if (!InsideArchive(chosen)) {
    ShowMessageId(prompts_, kStrFileNotInArchive);
    return;
  }
  target_->setText(chosen);
}

void CArkistoiDlg::accept() {
  if (title_->text().isEmpty()) {
    ShowMessageId(prompts_, kStrIssueTitleMissing);
    title_->setFocus();
    return;
  }
  // The name is remembered before the emptiness check, so even a refused attempt carries it to the
  // next opening.
  LastName() = name_->text();
  if (name_->text().isEmpty()) {
    ShowMessageId(prompts_, kStrPublicationNameMissing);
    name_->setFocus();
    return;
  }
  // A target of four characters or fewer, such as ".rvf" alone, is refused.
  if (target_->text().size() <= 4) {
    ShowMessageId(prompts_, kStrSavePlaceMissing);
    target_->setFocus();
    return;
  }
  if (!InsideArchive(TargetPath())) {
    ShowMessageId(prompts_, kStrFolderNotInArchive);
    target_->setFocus();
    return;
  }
  // This setting is written before the existence check, so it is stored even when that check keeps
  // the dialog open.
  CRavikaReg().SetArchiveUseDefaultName(useDefaultName_);
  // The publication name is compared upper-cased, while the title is passed as typed.
  if (ArchivePublicationExists(archiveFolder_.toStdString(), name_->text().toUpper().toStdString(),
                               title_->text().toStdString())) {
    RavikaMessageBox(prompts_, QStringLiteral("Annetun tyyppinen ja niminen julkaisu on jo olemassa, vaihda nimeä"),
                     BoxKind::Ok, BoxIcon::Information, this);
    title_->setFocus();
    return;
  }
  CRavikaDialog::accept();
}

}  // namespace rv
