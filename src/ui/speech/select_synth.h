// The voice chooser: the voices of the desktop speech service (kind 1) and of espeak-ng
// (kind 2) under one top item each, shown by their Finnish names. The lists are gathered on a
// thread of their own (the speech service may take seconds to start): the dialog opens at once
// and says "Odota" until they come. OK yields the kind and the voice's name.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "ui/framework/ravika_dialog.h"
#include "ui/framework/voice_listers.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace rv {

class IPrompts;

class CSelectSynth : public CRavikaDialog {
  Q_OBJECT
 public:
  // A lister left empty in `listers` gives that engine's own list.
  explicit CSelectSynth(IPrompts& prompts, QWidget* parent = nullptr, const VoiceListers& listers = {});
  // Waits for the lists still being gathered.
  ~CSelectSynth() override;

  QTreeWidget* Tree() const { return tree_; }
  bool IsLoading() const { return loading_; }
  int ChosenKind() const { return kind_; }
  // The engine's own name of the chosen voice.
  const std::string& ChosenVoice() const { return voice_; }
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Fill(const std::vector<std::string>& service, const std::vector<std::string>& espeak);
  // The stored voice's item in the filled tree, or null when it is not listed.
  QTreeWidgetItem* VoiceInUse() const;

  QTreeWidget* tree_;  // 204
  int kind_ = 0;
  std::string voice_;
  bool loading_ = true;
  bool helperAnnounced_ = false;  // the helper said the dialog's name as it showed
  IPrompts& prompts_;
  std::thread gather_;
};

}  // namespace rv
