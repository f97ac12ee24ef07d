/*
 * Adapts the reading engine's speech interface to the global speech functions and the speech
 * dispatcher, and sends the synthesizer's reports back to the listener stored by the latest
 * SpeakSentence. The listener is held as a weak pointer under a mutex, because word and end
 * reports arrive on the dispatcher's worker while sentences are handed over from the reading side.
 * Each report first locks it into a shared pointer and is dropped if the listener is gone.
 */
#include "core/reading/dispatcher_reading_speech.h"

#include "core/speech/char_names.h"
#include "core/speech/speech_functions.h"

namespace rv {
namespace {
// The notify message of a reading sentence; nothing else is asked for with this target.
constexpr std::uint32_t kSentenceEndMessage = 1;
}  // namespace

bool CDispatcherReadingSpeech::IsSynthLoaded() { return rv::IsSynthLoaded(); }

int CDispatcherReadingSpeech::IsSynthSpeaking() { return rv::IsSynthSpeaking(); }

void CDispatcherReadingSpeech::StopSpeech() { rv::StopSpeech(0); }

void CDispatcherReadingSpeech::SpeakString(const std::u16string& text, bool spell) {
  rv::SpeakString(std::u16string_view(text), spell);
}

void CDispatcherReadingSpeech::SpeakSentence(const std::u16string& text,
                                             std::weak_ptr<ISentenceListener> listener) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    listener_ = std::move(listener);
  }
  // This object is passed as the notify target together with kSentenceEndMessage, so the
  // sentence's end comes back through PostNotify; the listener is stored before speaking starts,
  // so that report finds it.
  rv::SpeakString(std::u16string_view(text), false, this, kSentenceEndMessage);
}

std::shared_ptr<ISentenceListener> CDispatcherReadingSpeech::Listener() {
  std::lock_guard<std::mutex> guard(lock_);
  return listener_.lock();
}

void CDispatcherReadingSpeech::PostNotify(std::uint32_t message, int wParam) {
  // Only the sentence-end message with wParam 0 becomes SentenceEnded; any other message or wParam
  // value is ignored.
  if (message != kSentenceEndMessage || wParam != 0) return;
  if (std::shared_ptr<ISentenceListener> listener = Listener()) listener->SentenceEnded();
}

void CDispatcherReadingSpeech::WordSpoken(const std::u16string& written, int start, int end) {
  if (std::shared_ptr<ISentenceListener> listener = Listener()) listener->WordSpoken(written, start, end);
}

void CDispatcherReadingSpeech::SpeakPriority(const std::u16string& text, int priority) {
  if (CSynteHandler* dispatcher = SpeechDispatcher()) {
    dispatcher->Speak(text, priority, false, nullptr, 0);
  }
}

void CDispatcherReadingSpeech::SpellText(const std::u16string& text) { rv::SpellText(text); }

std::u16string CDispatcherReadingSpeech::CharName(char32_t c) {
  std::u16string one;
  // A code point above 0xFFFF becomes a surrogate pair. For U+1F600: 0x1F600 - 0x10000 = 0xF600,
  // so the high unit is 0xD800 + 0x3D = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
  if (c > 0xFFFF) {
    one.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    one.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  } else {
    one.push_back(static_cast<char16_t>(c));
  }
  const CharNameEntry* entry = GetNameTable().Find(one, 0);
  // The name counts only when the found entry's key has exactly as many code units as the
  // character; with no entry, or a key of another length, the result is empty.
  if (!entry || entry->haettava.size() != one.size()) return {};
  return entry->tavaus;
}

CDispatcherReadingSpeech& DispatcherReadingSpeech() {
  // A function-local static, built on the first call and shared by every caller.
  static CDispatcherReadingSpeech speech;
  return speech;
}

}  // namespace rv
