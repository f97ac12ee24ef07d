// The speech the reading engine needs, as one small interface. The program plugs in the
// dispatcher's global speech functions (dispatcher_reading_speech.h); tests plug in a fake
// that records what would have been said and answers "still speaking" as they choose.
#pragma once

#include <memory>
#include <string>

namespace rv {

// Told, on the speech worker's thread, that a sentence handed over by SpeakSentence has been
// spoken to its end (not when it was cut off).
class ISentenceEnded {
 public:
  virtual ~ISentenceEnded() = default;
  virtual void SentenceEnded() = 0;
};

class IReadingSpeech {
 public:
  virtual ~IReadingSpeech() = default;

  virtual bool IsSynthLoaded() = 0;
  // 1 while anything is queued or being spoken, else 0.
  virtual int IsSynthSpeaking() = 0;
  virtual void StopSpeech() = 0;
  // The global SpeakString: priority 100; a single character is spoken by its name; `spell`
  // spells short texts and repeated characters.
  virtual void SpeakString(const std::u16string& text, bool spell) = 0;
  // One sentence of reading, spoken as SpeakString(text, false). When it has been spoken to
  // its end, `ended` is told if it still exists; speech that cannot report ends never tells.
  virtual void SpeakSentence(const std::u16string& text, std::weak_ptr<ISentenceEnded> ended) {
    (void)ended;
    SpeakString(text, false);
  }
  // Plain text at `priority` (191 for the end of continuous reading, 100 for answers).
  virtual void SpeakPriority(const std::u16string& text, int priority) = 0;
  // Spells a text character by character.
  virtual void SpellText(const std::u16string& text) = 0;
  // The spoken name of a character, empty when it has none.
  virtual std::u16string CharName(char32_t c) = 0;
};

// The process-wide speech of the reading engine. Never null: before the program installs one,
// a silent one that reports no engine loaded answers.
IReadingSpeech& ReadingSpeech();
// Installs `speech` (null: the silent one) and returns the previous one.
IReadingSpeech* SetReadingSpeech(IReadingSpeech* speech);

}  // namespace rv
