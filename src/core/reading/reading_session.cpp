/*
 * Ends continuous reading with a spoken notice when it was running, and forgets a stopping reader
 * if it was the one speaking.
 */
#include "core/reading/reading_session.h"

#include "core/speech/speech_priority.h"

namespace rv {

void CReadingSession::SetReadingActive(bool active) {
  if (!active) {
    if (continuousMode_) speech_.SpeakPriority(kContinuousStoppedText, kPriorityNotice);
    continuousMode_ = false;
  }
  readingActive_ = active;
}

void CReadingSession::ReaderStopped(const CReadingController* reader) {
  if (speakingReader_ == reader) speakingReader_ = nullptr;
}

}  // namespace rv
