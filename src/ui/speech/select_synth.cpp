#include "ui/speech/select_synth.h"

#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/speech/sapi5_synte.h"
#include "core/speech/voice_lists.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/message_box.h"
#include "ui/framework/speak_qt.h"
#include "core/speech/speech_priority.h"
#include "core/lang/lang_ids.h"

namespace rv {

CSelectSynth::CSelectSynth(IPrompts& prompts, QWidget* parent, const VoiceListers& listers)
    : CRavikaDialog(106, parent), prompts_(prompts) {
  auto* layout = new QVBoxLayout(this);
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  SetControlId(tree_, 204);
  layout->addWidget(tree_, 1);
  layout->addWidget(MakeOkCancel());

  const std::vector<std::string> lists[2] = {listers.sapi4 ? listers.sapi4() : Sapi4VoiceNames(),
                                             listers.sapi5 ? listers.sapi5() : Sapi5VoiceNames()};
  // espeak-ng lists its many voices whenever it can be started: no voices means the listing
  // failed.
  if (lists[1].empty()) RavikaMessageBox(prompts_, QStringLiteral("Sapi5 enum failed!"), BoxKind::Ok, BoxIcon::Error);
  const int titles[2] = {kStrSpeechServiceVoices, kStrEspeakVoices};
  for (int k = 0; k < 2; ++k) {
    auto* top = new QTreeWidgetItem(tree_, QStringList(LangQ(titles[k])));
    top->setData(0, Qt::UserRole, k + 1);
    for (const std::string& name : lists[k]) {
      auto* voice = new QTreeWidgetItem(top, QStringList(QString::fromStdString(name)));
      voice->setData(0, Qt::UserRole, 0);
    }
  }
  emptyNoticeDue_ = lists[0].empty() && lists[1].empty();
  // Expanding and collapsing say the state the item is left in.
  connect(tree_, &QTreeWidget::itemExpanded, this, [this] { SpeakQ(LangQ(tree_->currentItem() ? kStrExpanded : kStrEmpty), kPriorityAnnouncement); });
  connect(tree_, &QTreeWidget::itemCollapsed, this, [this] { SpeakQ(LangQ(tree_->currentItem() ? kStrCollapsed : kStrEmpty), kPriorityAnnouncement); });
}

void CSelectSynth::showEvent(QShowEvent* event) {
  CRavikaDialog::showEvent(event);
  if (emptyNoticeDue_) {
    emptyNoticeDue_ = false;
    QTimer::singleShot(0, this, [this] { ShowMessageId(prompts_, kStrNoVoices); });
  }
}

void CSelectSynth::accept() {
  QTreeWidgetItem* item = tree_->currentItem();
  if (!item) {
    ShowMessageId(prompts_, kStrChooseVoice);
    return;
  }
  if (!item->parent()) {
    ShowMessageId(prompts_, kStrChooseVoiceNotGroup);
    return;
  }
  const int kind = item->parent()->data(0, Qt::UserRole).toInt();
  if (kind != 1 && kind != 2) {
    ShowMessageId(prompts_, kStrInvalidChoice);
    return;
  }
  kind_ = kind;
  voice_ = item->text(0).toStdString();
  CRavikaDialog::accept();
}

}  // namespace rv
