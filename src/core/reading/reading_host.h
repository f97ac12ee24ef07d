// What the reading controller needs from the window that hosts it: the reading timer, the
// end-of-text message, message boxes, the beep and the shared find dialog. The ui's reading
// view implements it over Qt; tests implement it with a recording fake.
#pragma once

#include <string>

namespace rv {

class IReadingHost {
 public:
  virtual ~IReadingHost() = default;

  // Called after a sentence has been selected or the caret moved by a reading key; the
  // article view records its last reading position here.
  virtual void OnSentenceSelected() {}

  // Posts the end-of-text message (1075, rv_text_finished) to the view itself: wParam 1 stop,
  // 0 continuous mode. False when the view's window no longer exists (nothing is posted).
  virtual bool PostTextFinished(int wParam, int lParam) = 0;

  // The reading timer (id 99).
  virtual bool StartReadingTimer(int periodMs) = 0;
  // Posts one tick of the reading timer to the view itself, to be handled at once while the
  // timer runs. Called from the speech worker's thread when a sentence has been spoken to its
  // end, so that the next sentence is handed over without waiting for the timer.
  virtual void PostReadingTick() {}
  // Posts a word that speech has reached to the view itself (`written` and [start, end) as the
  // speech dispatcher reports them), for the view to show inside its sentence. Called from the
  // speech worker's thread, for the sentences this view handed to speech alone.
  virtual void PostSpokenWord(const std::u16string& /*written*/, int /*start*/, int /*end*/) {}
  virtual bool IsReadingTimerRunning() = 0;
  virtual void KillReadingTimer() = 0;
  // Whether this view is the active view of the program.
  virtual bool IsActiveView() = 0;

  virtual void Beep() = 0;
  // An information box holding `text` (UTF-8).
  virtual void ShowMessage(const std::string& text) = 0;

  // The shared find dialog. HasFindDialog false: there is no dialog object at all.
  virtual bool HasFindDialog() = 0;
  virtual std::u16string FindText() = 0;
  virtual bool FindMatchCase() = 0;
  // Shows the dialog; false when the user cancelled it.
  virtual bool ShowFindDialog() = 0;
  virtual void BringFindDialogToFront() = 0;

  // Command 3054: activate the library window (or open it); nothing when this is it.
  virtual void GoToLibrary() {}
};

}  // namespace rv
