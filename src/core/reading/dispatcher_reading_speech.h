// The reading engine's speech over the program's speech dispatcher and its global speech
// functions. The application hands it to its reading session and lets it hear the words the
// dispatcher reports:
//   CReadingSession session(DispatcherReadingSpeech());
//   dispatcher.SetWordListener([](const std::u16string& w, int s, int e) {
//     DispatcherReadingSpeech().WordSpoken(w, s, e); });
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
  // so the end that comes back, and the words heard meanwhile, belong to the last sentence
  // handed over.
  void SpeakSentence(const std::u16string& text, std::weak_ptr<ISentenceListener> listener) override;
  void SpeakPriority(const std::u16string& text, int priority) override;
  void SpellText(const std::u16string& text) override;
  // The spelled name from the character-name table; empty when the table has none.
  std::u16string CharName(char32_t c) override;

  // A word the dispatcher reports on its worker, handed to the listener of the last sentence.
  void WordSpoken(const std::u16string& written, int start, int end);

 private:
  std::shared_ptr<ISentenceListener> Listener();
  void PostNotify(std::uint32_t message, int wParam) override;

  std::mutex lock_;
  std::weak_ptr<ISentenceListener> listener_;
};

CDispatcherReadingSpeech& DispatcherReadingSpeech();

}  // namespace rv
