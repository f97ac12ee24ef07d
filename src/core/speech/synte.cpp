/*
 * Default CSynte bodies: Speak refuses, and IsSpeaking() is true only when slot 9 succeeds with a
 * nonzero flag.
 */
#include "core/speech/synte.h"

namespace rv {

bool CSynte::Speak(const std::u16string&, int, bool, ISpeechNotifyTarget*, std::uint32_t) {
  return false;
}

bool CSynte::IsSpeaking() {
  int speaking = 0;
  return Succeeded(IsSpeaking(speaking)) && speaking != 0;
}

}  // namespace rv
