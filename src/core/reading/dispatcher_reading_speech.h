// The reading engine's speech over the program's speech dispatcher and its global speech
// functions. The application installs it at start-up:
//   rv::SetReadingSpeech(&rv::DispatcherReadingSpeech());
#pragma once

#include "core/reading/reading_speech.h"

namespace rv {

class CDispatcherReadingSpeech : public IReadingSpeech {
 public:
  bool IsSynthLoaded() override;
  int IsSynthSpeaking() override;
  void StopSpeech() override;
  void SpeakString(const std::u16string& text, bool spell) override;
  void SpeakPriority(const std::u16string& text, int priority) override;
  void SpellText(const std::u16string& text) override;
  // The spelled name from the character-name table; empty when the table has none.
  std::u16string CharName(char32_t c) override;
};

CDispatcherReadingSpeech& DispatcherReadingSpeech();

}  // namespace rv
