#include "core/reading/reading_state.h"

#include "core/reading/parse_sentence_stl.h"
#include "core/reading/reading_speech.h"
#include "core/speech/speech_priority.h"

namespace rv {
namespace {
bool g_readingActive = false;
bool g_continuousMode = false;
}  // namespace

bool IsReadingActive() { return g_readingActive; }
bool IsContinuousMode() { return g_continuousMode; }
void SetContinuousMode(bool on) { g_continuousMode = on; }

void SetReadingActive(bool active) {
  if (!active) {
    if (g_continuousMode) {
      ReadingSpeech().SpeakPriority(kContinuousStoppedText, kPriorityNotice);
    }
    g_continuousMode = false;
  }
  g_readingActive = active;
}

CParseSentenceStl& NextSentenceSplitter() {
  static CParseSentenceStl splitter(CParseSentenceStl::kAscending);
  return splitter;
}

CParseSentenceStl& PreviousSentenceSplitter() {
  static CParseSentenceStl splitter(CParseSentenceStl::kDescending);
  return splitter;
}

}  // namespace rv
