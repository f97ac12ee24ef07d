// The voice chooser: the voices of the desktop speech service (kind 1) and of espeak-ng
// (kind 2) under one top item each. OK yields the kind and the voice's name.
#pragma once

#include <string>

#include "ui/framework/ravika_dialog.h"
#include "ui/speech/voice_listers.h"

class QTreeWidget;

namespace rv {

class CSelectSynth : public CRavikaDialog {
  Q_OBJECT
 public:
  // A lister left empty in `listers` gives that engine's own list.
  explicit CSelectSynth(IPrompts& prompts, QWidget* parent = nullptr, const VoiceListers& listers = {});

  QTreeWidget* Tree() const { return tree_; }
  int ChosenKind() const { return kind_; }
  const std::string& ChosenVoice() const { return voice_; }
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTreeWidget* tree_;  // 204
  int kind_ = 0;
  std::string voice_;
  bool emptyNoticeDue_ = false;
  IPrompts& prompts_;
};

}  // namespace rv
