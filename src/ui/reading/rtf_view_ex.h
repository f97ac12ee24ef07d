// CRtfViewEx: the reading window base of the article view and the document view. A QTextEdit
// that reads its text aloud sentence by sentence with the sentence highlighted. The logic is
// the toolkit-free CReadingController (Reader()); this class gives it a window: the reading
// timer (id 99), the end-of-text message (1075, delivered as a queued call to
// OnTextFinished), the words speech reaches, the active-view test, the beep, the font and the
// margins. Every view reads in the program's one reading session, which it is made with.
//
// A derived view:
//   - binds its commands and keys to Reader() (StartReading for 3052, SpeakPosition for 3059,
//     ...), and gives the caret keys to HandleCaretKey so the caret moves first;
//   - implements ShowMessage and the find-dialog questions of IReadingHost;
//   - may override OnTextFinished (continuous reading into the next article),
//     OnSentenceSelected (remembering the reading position) and IsActiveView.
#pragma once

#include <QBasicTimer>
#include <QPalette>
#include <QTextEdit>

#include "core/reading/reading_controller.h"
#include "core/reading/reading_host.h"
#include "ui/reading/qt_text_control.h"

class QKeyEvent;

namespace rv {

class CRtfViewEx : public QTextEdit, public IReadingHost {
  Q_OBJECT

 public:
  static constexpr int kReadingTimerId = 99;

  explicit CRtfViewEx(CReadingSession& session, QWidget* parent = nullptr);
  ~CRtfViewEx() override;

  CReadingController& Reader() { return reader_; }
  CQtTextControl& TextControl() { return control_; }

  // Puts plain text into the view (paragraph ends in any form), caret at 0, not modified.
  void SetReaderText(const QString& text);

  // Applies the margins of the view's kind and rebuilds the font, leaving the modified flag
  // as it was; called when the window is created.
  virtual void ApplyLayout();
  // Rebuilds the font from the "TOC Font" settings; also the answer to a font change.
  void SetViewFont();

  // With [Settings] WordHighlight on: shows the word that speech has reached (`written` and
  // [start, end) as the dispatcher reports them) in a stronger highlight inside the sentence,
  // when `written` is the sentence this view is reading and no other view has handed speech a
  // sentence since. The caret and the selection stay.
  void ShowSpokenWord(const std::u16string& written, int start, int end);
  // Takes the word highlight away; the sentence shows as an ordinary selection again.
  void ClearSpokenWord();
  // The word range shown, (-1, -1) when none.
  CharRange SpokenWordShown() const { return wordShown_; }

  // Passes a key to the edit so the caret moves, then speaks what the caret reached. True
  // when the key was one of the caret keys.
  bool HandleCaretKey(QKeyEvent* event);

  // IReadingHost
  bool PostTextFinished(int wParam, int lParam) override;
  bool StartReadingTimer(int periodMs) override;
  void PostReadingTick() override;
  void PostSpokenWord(const std::u16string& written, int start, int end) override;
  bool IsReadingTimerRunning() override;
  void KillReadingTimer() override;
  bool IsActiveView() override;
  void Beep() override;

 protected:
  // The end-of-text message. Here: reading stops and, with wParam 1, string 60100 is spoken.
  virtual void OnTextFinished(int wParam, int lParam);
  virtual MarginKind LayoutKind() const { return MarginKind::Document; }
  // One tick of the reading timer, also run at once when a sentence has been spoken.
  virtual void ReadingTick() { reader_.OnReadingTick(); }

  void timerEvent(QTimerEvent* event) override;

 private:
  CQtTextControl control_;
  CReadingController reader_;
  QBasicTimer readingTimer_;
  CharRange wordShown_{-1, -1};
  // The view's own palette while the word highlight draws the sentence itself.
  QPalette ownPalette_;
};

}  // namespace rv
