// The reading engine's speech over the program's speech dispatcher and its global speech
// functions. The application installs it at start-up:
//   rv::SetReadingSpeech(&rv::DispatcherReadingSpeech());
#pragma once

#include <mutex>

#include "core/reading/reading_speech.h"
#include "core/speech/synte.h"

namespace rv {

class CDispatcherReadingSpeech : public IReadingSpeech, private ISpeechNotifyTarget {
 public:
  bool IsSynthLoaded() override;
  int IsSynthSpeaking() override;
  void StopSpeech() override;
  void SpeakString(const std::u16string& text, bool spell) override;
  // Asks the dispatcher for the sentence's end; sentences are never queued behind each other,
  // so the end that comes back belongs to the last sentence handed over.
  void SpeakSentence(const std::u16string& text, std::weak_ptr<ISentenceEnded> ended) override;
  void SpeakPriority(const std::u16string& text, int priority) override;
  void SpellText(const std::u16string& text) override;
  // The spelled name from the character-name table; empty when the table has none.
  std::u16string CharName(char32_t c) override;

 private:
  void PostNotify(std::uint32_t message, int wParam) override;

  std::mutex lock_;
  std::weak_ptr<ISentenceEnded> ended_;
};

CDispatcherReadingSpeech& DispatcherReadingSpeech();

}  // namespace rv
