// The speech the views are given. It is the program's reading speech, except for one moment:
// while the menus have just been left for the command now running, their end is being said and
// everything before it has been stopped already, so a stop by the command would only cut those
// words. The command's own speech queues behind them.
#pragma once

#include "core/reading/reading_speech.h"

namespace rv {

class CommandSpeech : public IReadingSpeech {
 public:
  explicit CommandSpeech(IReadingSpeech& reading) : reading_(reading) {}

  bool IsSynthLoaded() override { return reading_.IsSynthLoaded(); }
  int IsSynthSpeaking() override { return reading_.IsSynthSpeaking(); }
  void StopSpeech() override;
  void SpeakString(const std::u16string& text, bool spell) override { reading_.SpeakString(text, spell); }
  void SpeakSentence(const std::u16string& text, std::weak_ptr<ISentenceListener> listener) override {
    reading_.SpeakSentence(text, std::move(listener));
  }
  void SpeakPriority(const std::u16string& text, int priority) override { reading_.SpeakPriority(text, priority); }
  void SpellText(const std::u16string& text) override { reading_.SpellText(text); }
  std::u16string CharName(char32_t c) override { return reading_.CharName(c); }

 private:
  IReadingSpeech& reading_;
};

}  // namespace rv
