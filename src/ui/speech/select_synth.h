// The voice chooser: the voices of the desktop speech service (kind 1) and of espeak-ng
// (kind 2) under one top item each. OK yields the kind and the voice's name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/framework/ravika_dialog.h"

class QTreeWidget;

namespace rv {

class CSelectSynth : public CRavikaDialog {
  Q_OBJECT
 public:
  explicit CSelectSynth(IPrompts& prompts, QWidget* parent = nullptr);

  using VoiceLister = std::function<std::vector<std::string>()>;
  // Where the voice names come from (the engines' own lists unless replaced, e.g. in tests).
  static void SetVoiceListers(VoiceLister sapi4, VoiceLister sapi5);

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
