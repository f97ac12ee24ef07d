// The archive dialog (language-module dialog 112): where and under which publication name and
// issue title one article is copied into the archive. The publication name is remembered for
// the next opening in this run; the target starts as a generated name in the archive folder.
#pragma once

#include <QString>

#include "ui/framework/ravika_dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rv {

class CArkistoiDlg : public CRavikaDialog {
  Q_OBJECT
 public:
  explicit CArkistoiDlg(IPrompts& prompts, QWidget* parent = nullptr);
  ~CArkistoiDlg() override;

  QString Name() const;
  QString Title() const;
  // The target as typed: a name without '/' is placed in the archive folder by TargetPath().
  QString Target() const;
  QString TargetPath() const;
  // 0 newspaper archive, 1 magazine archive; the archived file's category is this + 1.
  int CategoryIndex() const;

  QLineEdit* NameEdit() const { return name_; }
  QLineEdit* TitleEdit() const { return title_; }
  QLineEdit* TargetEdit() const { return target_; }
  QComboBox* CategoryList() const { return category_; }

  // Button 205: an existing archived file as the target.
  void ChooseFile();
  void accept() override;

 private:
  bool InsideArchive(const QString& path) const;

  QLineEdit* name_;      // 222
  QLineEdit* title_;     // 221
  QLineEdit* target_;    // 207
  QComboBox* category_;  // 225
  QPushButton* choose_;  // 205
  QString archiveFolder_;
  QString previousCurrent_;
  bool useDefaultName_ = true;
  IPrompts& prompts_;
};

}  // namespace rv
