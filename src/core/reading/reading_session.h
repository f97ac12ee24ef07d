// The reading of the whole program, in one object owned by whoever runs the reading views (the
// application, the terminal reader, a test) and handed to each reading controller. It holds
// what the views share: the speech they read with, whether continuous reading runs, whether it
// goes on into the next article, and which reader handed speech its sentence last, so that the
// words heard are shown in that reader's view alone. Touched only on the user-interface thread.
#pragma once

#include "core/reading/reading_speech.h"

namespace rv {

class CReadingController;

inline constexpr const char16_t* kContinuousStoppedText = u"Jatkuva luku keskeytetty.";

class CReadingSession {
 public:
  explicit CReadingSession(IReadingSpeech& speech) : speech_(speech) {}
  CReadingSession(const CReadingSession&) = delete;
  CReadingSession& operator=(const CReadingSession&) = delete;

  IReadingSpeech& Speech() { return speech_; }

  // True while continuous reading runs in some view.
  bool IsReadingActive() const { return readingActive_; }
  // Stopping (false) ends continuous mode; when continuous mode was on, the stop is announced
  // with "Jatkuva luku keskeytetty." at priority 191, which ordinary speech does not cut.
  void SetReadingActive(bool active);
  // Continuous mode: reading goes on into the next article at the end of an article.
  bool IsContinuousMode() const { return continuousMode_; }
  void SetContinuousMode(bool on) { continuousMode_ = on; }

  // The reader whose sentence speech was handed last; null when none, or when that reader has
  // stopped or is gone.
  const CReadingController* SpeakingReader() const { return speakingReader_; }
  void SetSpeakingReader(const CReadingController* reader) { speakingReader_ = reader; }
  // Forgets `reader` when it is the speaking one.
  void ReaderStopped(const CReadingController* reader);

 private:
  IReadingSpeech& speech_;
  bool readingActive_ = false;
  bool continuousMode_ = false;
  const CReadingController* speakingReader_ = nullptr;
};

}  // namespace rv
