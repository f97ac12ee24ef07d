// The search-folders dialog: the list of folders the library looks for publications in.
#pragma once

#include "ui/framework/ravika_dialog.h"

class QListWidget;

namespace rv {

class CHakupolutDlg : public CRavikaDialog {
  Q_OBJECT
 public:
  explicit CHakupolutDlg(IPrompts& prompts, QWidget* parent = nullptr);

  QListWidget* List() const { return list_; }
  void OnAdd();
  void OnRemove();
  void accept() override;

 private:
  QListWidget* list_;  // 239
  IPrompts& prompts_;
};

}  // namespace rv
