/*
 * Holds the program-wide speech in an atomic pointer. While none is set, or after null is set,
 * ReadingSpeech answers with a silent speech that says nothing and never reports speaking.
 */
#include "core/reading/reading_speech.h"

#include <atomic>

namespace rv {
namespace {

class CSilentSpeech : public IReadingSpeech {
 public:
  bool IsSynthLoaded() override { return false; }
  int IsSynthSpeaking() override { return 0; }
  void StopSpeech() override {}
  void SpeakString(const std::u16string&, bool) override {}
  void SpeakPriority(const std::u16string&, int) override {}
  void SpellText(const std::u16string&) override {}
  std::u16string CharName(char32_t) override { return {}; }
};

CSilentSpeech g_silent;
std::atomic<IReadingSpeech*> g_speech{nullptr};

}  // namespace

IReadingSpeech& ReadingSpeech() {
  IReadingSpeech* s = g_speech.load();
  return s ? *s : g_silent;
}

// Returns the speech it replaced, or the silent one when none was set, so a caller can put it
// back.
IReadingSpeech* SetReadingSpeech(IReadingSpeech* speech) {
  IReadingSpeech* previous = g_speech.exchange(speech);
  return previous ? previous : &g_silent;
}

}  // namespace rv
