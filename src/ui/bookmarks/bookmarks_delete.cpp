/*
 * Lists the bookmark store's names and deletes the current one on OK or on the delete accelerator.
 * The tree is filled on first show; each deletion removes the entry from the store, saves the
 * file, then reloads the store from that file and refills the tree, so the list always shows what
 * was written.
 */
#include "ui/bookmarks/bookmarks_delete.h"

#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/bookmarks/bookmark_startup.h"
#include "core/lang/dialog_ids.h"
#include "core/lang/lang_module.h"
#include "core/bookmarks/bookmarks.h"
#include "core/settings/ravika_reg.h"
#include "ui/framework/lang_qt.h"
#include "core/shell/command_ids.h"
#include "core/speech/speech_priority.h"
#include "ui/framework/prompts.h"
#include "ui/framework/speak_qt.h"

namespace rv {

CBookmarksDelete::CBookmarksDelete(IPrompts& prompts, RVBookmark::CBookmarks& store, QWidget* parent)
    : CRavikaDialog(kDlgDeleteBookmarks, parent), store_(store), prompts_(prompts) {
  auto* layout = new QVBoxLayout(this);
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(false);
  SetControlId(tree_, 219);
  layout->addWidget(tree_, 1);
  layout->addWidget(MakeOkCancel());
  // Only entries of accelerator table 354 bound to the delete-entry command become shortcuts, and
  // only while the tree has focus (WidgetShortcut).
  if (const auto module = CurrentLangModule()) {
    if (const LangAcceleratorTable* keys = module->Accelerators(354)) {
      for (const LangAccelerator& a : keys->entries) {
        if (a.commandId != kCmdDeleteListEntry) continue;
        auto* shortcut = new QShortcut(AcceleratorSequence(a), tree_, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, &CBookmarksDelete::DeleteSelected);
      }
    }
  }
}

void CBookmarksDelete::showEvent(QShowEvent* event) {
  CRavikaDialog::showEvent(event);
  // Filling waits for the first show; DeleteSelected fills too if called before that.
  if (!filled_) Fill();
}

void CBookmarksDelete::Fill() {
  filled_ = true;
  tree_->clear();
  for (int i = 0; i < store_.Count(); ++i) {
    auto* item = new QTreeWidgetItem(tree_, QStringList(QString::fromStdU16String(store_.GetAt(i).GetName())));
    // The store index is kept plus one, so an item without data reads as 0 and means nothing to
    // delete.
    item->setData(0, Qt::UserRole, i + 1);
  }
  if (tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
  tree_->setFocus();
}

void CBookmarksDelete::DeleteSelected() {
  if (!filled_) Fill();
  QTreeWidgetItem* item = tree_->currentItem();
  const int data = item ? item->data(0, Qt::UserRole).toInt() : 0;
  if (data == 0) return;
  if (!store_.RemoveAt(data - 1)) {
    ShowMessageId(prompts_, kStrBookmarkDeleteFailed);
    return;
  }
  ISettingHandler* s = Settings();
  // Without settings or a resolvable bookmark file nothing is saved or reloaded.
  const std::string path = s ? RVBookmark::ResolveBookmarkFile(*s) : std::string();
  if (path.empty()) return;
  if (!store_.Save()) {
    ShowMessageId(prompts_, kStrBookmarkSaveFailed);
  } else {
    // Heard over the item the list moves to, which follows it.
    SpeakAt(prompts_.Speech(), LangQ(kStrBookmarkDeleted), kPriorityNotice);
  }
  // The tree is rebuilt from the reloaded file; if loading fails it stays empty. Fill selects the
  // first item again.
  tree_->clear();
  if (store_.Load(path, CRavikaReg().GetBookmarkMaxCount())) Fill();
}

}  // namespace rv
