// The program settings dialog: a tree of check items in two groups, each stored in its own key,
// and the list of language modules.
#pragma once

#include <map>
#include <string>

#include "ui/framework/ravika_dialog.h"

class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace rv {

class CAppSettings : public CRavikaDialog {
  Q_OBJECT
 public:
  explicit CAppSettings(IPrompts& prompts, QWidget* parent = nullptr);

  QTreeWidget* Tree() const { return tree_; }
  QListWidget* Languages() const { return languages_; }
  void accept() override;

 private:
  void OnItemChanged(QTreeWidgetItem* item);
  void OnExpandCollapse(bool expanded);

  QTreeWidget* tree_;        // 211
  QListWidget* languages_;   // 227
  std::map<std::string, std::string> modules_;  // display name -> path
  int runningIndex_ = -1;
  IPrompts& prompts_;
};

}  // namespace rv
