// The folder chooser: a path field (at most 246 characters) with a browse button. OK makes sure
// the folder exists, offering to create it.
#pragma once

#include "ui/framework/ravika_dialog.h"

class QLineEdit;

namespace rv {

class CSelectPath : public CRavikaDialog {
  Q_OBJECT
 public:
  explicit CSelectPath(IPrompts& prompts, QWidget* parent = nullptr);

  // Applied when the dialog first appears.
  void SetCaption(const QString& caption) { caption_ = caption; }
  void SetPath(const QString& path);
  QString Path() const;

  void OnBrowse();
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLineEdit* edit_;  // 207
  QString caption_;
  IPrompts& prompts_;
};

}  // namespace rv
