// Deleting bookmarks: the names in a tree; OK (or the delete key of table 354 on the tree)
// deletes the selected one and the dialog stays open for the next. Cancel closes it.
#pragma once

#include "ui/framework/ravika_dialog.h"

class QTreeWidget;

namespace RVBookmark {
class CBookmarks;
}

namespace rv {

class CBookmarksDelete : public CRavikaDialog {
  Q_OBJECT
 public:
  CBookmarksDelete(IPrompts& prompts, RVBookmark::CBookmarks& store, QWidget* parent = nullptr);

  QTreeWidget* Tree() const { return tree_; }
  void DeleteSelected();
  void accept() override { DeleteSelected(); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Fill();

  RVBookmark::CBookmarks& store_;
  QTreeWidget* tree_;  // 219
  bool filled_ = false;
  IPrompts& prompts_;
};

}  // namespace rv
