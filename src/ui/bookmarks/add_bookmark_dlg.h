// Asking a bookmark's name: one speaking edit field, proposed with a name the view suggests.
#pragma once

#include "ui/framework/ravika_dialog.h"

namespace rv {

class CSpeakingEdit;

class CAddBookmarkDlg : public CRavikaDialog {
  Q_OBJECT
 public:
  CAddBookmarkDlg(IPrompts& prompts, const QString& proposedName, QWidget* parent = nullptr);
  QString Name() const;
  CSpeakingEdit* Edit() const { return edit_; }
  void accept() override;

 private:
  CSpeakingEdit* edit_;  // 217
  IPrompts& prompts_;
};

}  // namespace rv
