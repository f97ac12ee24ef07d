// The reading state shared by every reading view: one of each per program, touched only on
// the user-interface thread.
#pragma once

namespace rv {

class CParseSentenceStl;

// True while continuous reading runs in some view.
bool IsReadingActive();
// Continuous mode: reading goes on into the next article at the end of an article.
bool IsContinuousMode();
void SetContinuousMode(bool on);

// Stores the flag. Stopping (false) ends continuous mode; when continuous mode was on, the
// stop is announced with "Jatkuva luku keskeytetty." at priority 191, which ordinary speech
// does not cut.
void SetReadingActive(bool active);

inline constexpr const char16_t* kContinuousStoppedText = u"Jatkuva luku keskeytetty.";

// The two splitters, created on first use: ascending for the next sentence, descending for
// the previous one.
CParseSentenceStl& NextSentenceSplitter();
CParseSentenceStl& PreviousSentenceSplitter();

}  // namespace rv
