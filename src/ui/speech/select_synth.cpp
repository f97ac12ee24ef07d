#include "ui/speech/select_synth.h"

#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

#include "core/lang/dialog_ids.h"
#include "core/lang/voice_names.h"
#include "core/speech/voice_lists.h"
#include "ui/framework/dialog_opening.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/framework/speak_qt.h"
#include "core/speech/speech_priority.h"
#include "core/lang/lang_ids.h"
#include "core/settings/ravika_reg.h"

namespace rv {

namespace {
// The engine's own name of a voice item, beside the Finnish name it is shown by.
constexpr int kVoiceNameRole = Qt::UserRole + 1;
}  // namespace

CSelectSynth::CSelectSynth(IPrompts& prompts, QWidget* parent, const VoiceListers& listers)
    : CRavikaDialog(kDlgVoiceChooser, parent), prompts_(prompts) {
  auto* layout = new QVBoxLayout(this);
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  SetControlId(tree_, 204);
  layout->addWidget(tree_, 1);
  layout->addWidget(MakeOkCancel());
  const int titles[2] = {kStrSpeechServiceVoices, kStrEspeakVoices};
  for (int k = 0; k < 2; ++k) {
    auto* top = new QTreeWidgetItem(tree_, QStringList(LangQ(titles[k])));
    top->setData(0, Qt::UserRole, k + 1);
  }
  // Expanding and collapsing say the state the item is left in.
  connect(tree_, &QTreeWidget::itemExpanded, this, [this] { SpeakAt(prompts_.Speech(), LangQ(tree_->currentItem() ? kStrExpanded : kStrEmpty), kPriorityAnnouncement); });
  connect(tree_, &QTreeWidget::itemCollapsed, this, [this] { SpeakAt(prompts_.Speech(), LangQ(tree_->currentItem() ? kStrCollapsed : kStrEmpty), kPriorityAnnouncement); });

  const VoiceListers::Lister service = listers.sapi4 ? listers.sapi4 : VoiceListers::Lister(Sapi4VoiceNames);
  const VoiceListers::Lister espeak = listers.sapi5 ? listers.sapi5 : VoiceListers::Lister(Sapi5VoiceNames);
  gather_ = std::thread([this, service, espeak] {
    auto lists = std::make_shared<std::pair<std::vector<std::string>, std::vector<std::string>>>(service(), espeak());
    // The dialog waits for this thread before it goes, so it is still there to be filled.
    QMetaObject::invokeMethod(this, [this, lists] { Fill(lists->first, lists->second); }, Qt::QueuedConnection);
  });
}

CSelectSynth::~CSelectSynth() {
  if (gather_.joinable()) gather_.join();
}

void CSelectSynth::Fill(const std::vector<std::string>& service, const std::vector<std::string>& espeak) {
  loading_ = false;
  // espeak-ng lists its many voices whenever it can be started: no voices means the listing
  // failed.
  if (espeak.empty()) RavikaMessageBox(prompts_, QStringLiteral("Sapi5 enum failed!"), BoxKind::Ok, BoxIcon::Error, this);
  const std::vector<std::string>* lists[2] = {&service, &espeak};
  for (int k = 0; k < 2; ++k) {
    QTreeWidgetItem* top = tree_->topLevelItem(k);
    for (const std::string& name : *lists[k]) {
      auto* voice = new QTreeWidgetItem(top, QStringList(QString::fromStdString(FinnishVoiceName(name))));
      voice->setData(0, Qt::UserRole, 0);
      voice->setData(0, kVoiceNameRole, QString::fromStdString(name));
    }
  }
  if (service.empty() && espeak.empty()) {
    ShowMessageId(prompts_, kStrNoVoices);
    return;
  }
  // The user starts on the voice in use, else on the first voice; the tree says it as it
  // becomes current. The group opened for it is no news.
  QTreeWidgetItem* start = VoiceInUse();
  if (!start) start = tree_->topLevelItem(service.empty() ? 1 : 0)->child(0);
  {
    const QSignalBlocker quiet(tree_);
    start->parent()->setExpanded(true);
  }
  tree_->setCurrentItem(start);
  // The helper says the voice it meets in the focused tree; before the tree has the focus, or
  // without the helper, the dialog says it.
  if (!helperAnnounced_ || !tree_->hasFocus()) SpeakDialogWords(prompts_.Speech(), start->text(0));
}

QTreeWidgetItem* CSelectSynth::VoiceInUse() const {
  const CRavikaReg reg;
  const int group = reg.GetSapiSynth() - 1;
  if (group < 0 || group >= tree_->topLevelItemCount()) return nullptr;
  const QString name = QString::fromStdString(reg.GetSapiSynthName());
  QTreeWidgetItem* top = tree_->topLevelItem(group);
  for (int i = 0; i < top->childCount(); ++i) {
    if (top->child(i)->data(0, kVoiceNameRole).toString() == name) return top->child(i);
  }
  return nullptr;
}

void CSelectSynth::showEvent(QShowEvent* event) {
  CRavikaDialog::showEvent(event);
  helperAnnounced_ = property(kHelperAnnouncesProperty).toBool();
  SpeakDialogOpening(prompts_.Speech(), this, loading_ ? LangQ(kStrWait) : QString());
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
  voice_ = item->data(0, kVoiceNameRole).toString().toStdString();
  CRavikaDialog::accept();
}

}  // namespace rv
