// The speech the reading engine needs, as one small interface. The program hands its reading
// session the dispatcher's speech (dispatcher_reading_speech.h); tests hand in a fake that
// records what would have been said and answers "still speaking" as they choose.
#pragma once

#include <memory>
#include <string>

namespace rv {

// The channel of one sentence handed over by SpeakSentence, told on the speech worker's thread
// of the words as speech reaches them and of the sentence spoken to its end (not when it was
// cut off).
class ISentenceListener {
 public:
  virtual ~ISentenceListener() = default;
  // `written` and [start, end) as the speech dispatcher reports a word: the text as handed to
  // speech (the sentence, or anything spoken after it) and the word's UTF-16 positions in it.
  virtual void WordSpoken(const std::u16string& written, int start, int end) = 0;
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
  // One sentence of reading, spoken as SpeakString(text, false). Its words and its end go to
  // `listener` while it still exists; speech that cannot report them never tells.
  virtual void SpeakSentence(const std::u16string& text, std::weak_ptr<ISentenceListener> listener) {
    (void)listener;
    SpeakString(text, false);
  }
  // Plain text at `priority` (191 for the end of continuous reading, 100 for answers).
  virtual void SpeakPriority(const std::u16string& text, int priority) = 0;
  // Spells a text character by character.
  virtual void SpellText(const std::u16string& text) = 0;
  // The spoken name of a character, empty when it has none.
  virtual std::u16string CharName(char32_t c) = 0;
};

}  // namespace rv
