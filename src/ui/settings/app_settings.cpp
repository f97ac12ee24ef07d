/*
 * Shows every program setting as a check item under one parent per group string, plus a list of
 * language modules. Check and expand changes the user makes are spoken. On OK every item's check
 * state is written back and a newly chosen language module is stored. Each item carries its
 * setting number in UserRole, which accept matches against the table to find the key. The running
 * module's row is remembered, so a language is written only when the selection moved.
 */
#include "ui/settings/app_settings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/lang/dialog_ids.h"
#include "core/lang/lang_list.h"
#include "core/lang/lang_module.h"
#include "core/settings/setting_handler.h"
#include "core/shell/program_settings_items.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/prompts.h"
#include "ui/framework/speak_qt.h"
#include "core/settings/setting_access.h"
#include "core/speech/speech_priority.h"

namespace rv {

CAppSettings::CAppSettings(IPrompts& prompts, QWidget* parent) : CRavikaDialog(kDlgProgramSettings, parent), prompts_(prompts) {
  auto* layout = new QVBoxLayout(this);
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  SetControlId(tree_, 211);
  layout->addWidget(tree_, 1);
  auto* langLabel = new QLabel(QStringLiteral("&Kieli:"), this);
  languages_ = new QListWidget(this);
  SetControlId(languages_, 227);
  langLabel->setBuddy(languages_);
  layout->addWidget(langLabel);
  layout->addWidget(languages_);
  layout->addWidget(MakeOkCancel());

  // The tree, in table order; group items carry no check box.
  ISettingHandler* s = Settings();
  // The first item with a given group string creates that group; later items with the same string
  // join it, even when the table interleaves groups.
  std::map<int, QTreeWidgetItem*> groups;
  for (const ProgramSettingItem& it : kProgramSettingItems) {
    QTreeWidgetItem*& group = groups[it.groupString];
    if (!group) {
      group = new QTreeWidgetItem(tree_, QStringList(LangQ(it.groupString)));
      group->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      group->setExpanded(true);
    }
    auto* item = new QTreeWidgetItem(group, QStringList(LangQ(it.itemString)));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setData(0, Qt::UserRole, it.number);
    // Items start from the stored value, read as the settings dialog reads it.
    const bool on = GetSettingFlag(s, *it.key, SettingReader::SettingsDialog);
    item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
  }
  if (tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
  // Connected only after the tree is built, so the initial setCheckState calls are not spoken.
  connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { OnItemChanged(item); });
  connect(tree_, &QTreeWidget::itemExpanded, this, [this] { OnExpandCollapse(true); });
  connect(tree_, &QTreeWidget::itemCollapsed, this, [this] { OnExpandCollapse(false); });

  // Languages by display name; the running module is remembered.
  if (s) modules_ = ListLangModules(s->GetProgramFolder());
  // An empty module list is reported, but the dialog still opens with an empty language list.
  if (modules_.empty()) ShowMessageId(prompts_, kStrNoLangFiles);
  const std::string running = LangString(kLangDisplayNameStringId);
  int index = 0;
  for (const auto& [name, path] : modules_) {
    languages_->addItem(QString::fromStdString(name));
    // modules_ is a map, so rows follow name order. runningIndex_ stays -1 when no name matches
    // the running module, and then no row is preselected.
    if (name == running) runningIndex_ = index;
    ++index;
  }
  if (runningIndex_ >= 0) languages_->setCurrentRow(runningIndex_);
}

void CAppSettings::OnItemChanged(QTreeWidgetItem* item) {
  // itemChanged also fires for text or data changes and for items the user is not on; only the
  // current checkable item of a focused tree is spoken.
  if (!item || item != tree_->currentItem() || !tree_->hasFocus()) return;
  if (!(item->flags() & Qt::ItemIsUserCheckable)) return;
  SpeakAt(prompts_.Speech(), item->checkState(0) == Qt::Checked ? QStringLiteral("Valittu") : QStringLiteral("Ei valittu"), kPriorityAnnouncement);
}

void CAppSettings::OnExpandCollapse(bool expanded) {
  if (!tree_->currentItem()) {
    SpeakAt(prompts_.Speech(), LangQ(kStrEmpty), kPriorityAnnouncement);
    return;
  }
  // The state the item is left in.
  SpeakAt(prompts_.Speech(), LangQ(expanded ? kStrExpanded : kStrCollapsed), kPriorityAnnouncement);
}

void CAppSettings::accept() {
  ISettingHandler* s = Settings();
  if (s) {
    // Group by group, in tree order.
    for (int g = 0; g < tree_->topLevelItemCount(); ++g) {
      QTreeWidgetItem* group = tree_->topLevelItem(g);
      for (int i = 0; i < group->childCount(); ++i) {
        QTreeWidgetItem* item = group->child(i);
        const int number = item->data(0, Qt::UserRole).toInt();
        // Linear lookup in the table; every entry with that number gets the item's state.
        for (const ProgramSettingItem& it : kProgramSettingItems) {
          if (it.number == number) PutSettingFlag(s, *it.key, item->checkState(0) == Qt::Checked);
        }
      }
    }
    const int row = languages_->currentRow();
    // Row r is the r-th entry of modules_ in name order, the same order the rows were added. No
    // selection, or the running module's row, writes nothing.
    if (row >= 0 && row != runningIndex_) {
      auto it = modules_.begin();
      std::advance(it, row);
      PutSettingText(s, setting::kLangFile, it->second);
      ShowMessageId(prompts_, kStrLangChangesAtRestart);
    }
  }
  CRavikaDialog::accept();
}

}  // namespace rv
