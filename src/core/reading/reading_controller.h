// The logic of the highlight-and-speak reading view (CRtfViewEx): it finds the next or the
// previous sentence around the caret, selects it so that it is highlighted, hands its text to
// speech, and goes on sentence by sentence on the ticks of the reading timer. Around that core
// are the reading commands a blind reader needs: where am I, spell, the caret keys, paragraph
// and heading moves, find, block marks, margins and the character codes.
//
// The controller owns no window. It asks its questions of an ITextControl (the QTextEdit
// adapter in the windows, CMemoryTextControl in tests and the terminal reader), reaches the
// window through IReadingHost and speaks through the speech of the reading session it is
// given, which it shares with every other reader. Everything runs on the user-interface thread.
//
// A view built on it (ui/reading/rtf_view_ex.h does this for the windows):
//   - calls StartReading() for the start-reading command (3052) and Enter;
//   - calls OnReadingTick() on every tick of its reading timer (id 99);
//   - on the end-of-text message (1075) stops or moves on (wParam 1: stop, 0: continuous);
//   - passes the caret keys to the control first, then to OnCaretKey();
//   - overrides IReadingHost::OnSentenceSelected() to remember the reading position.
#pragma once

#include <memory>
#include <string>

#include "core/reading/reading_keys.h"

namespace rv {

class CReadingSession;
class IReadingHost;
class ITextControl;
class CSentenceChannel;

// A character range, end exclusive; -1 as end means the end of the text.
struct CharRange {
  int start = 0;
  int end = 0;
};

enum class MarginKind { Article, Document };

class CReadingController {
 public:
  // GetNextCR results.
  enum : int {
    kWindowError = 0,
    kWindowEmpty = 1,
    kNoBoundary = 2,
    kSentenceFound = 5,
  };
  // Sentences are searched in windows of this many characters after the caret.
  static constexpr int kWindowSize = 64;
  // Selections this long or longer are not spelled.
  static constexpr int kMaxSpellLength = 1024;
  static constexpr int kMaxLineLength = 1024;
  static constexpr int kDefaultTimerPeriodMs = 10;

  CReadingController(ITextControl& control, IReadingHost& host, CReadingSession& session);
  virtual ~CReadingController();
  CReadingController(const CReadingController&) = delete;
  CReadingController& operator=(const CReadingController&) = delete;

  ITextControl& Control() { return control_; }
  CReadingSession& Session() { return session_; }

  // --- Sentences ---
  // The sentence after the selection's end. At the end of the text (or with no usable
  // selection) `atEnd` is set and the range is (n, n). False only on a control failure.
  bool GetNextSentence(CharRange& range, std::u16string& text, bool& atEnd);
  // One window: on kSentenceFound `range` and `text` hold the sentence found in it.
  int GetNextCR(CharRange& range, std::u16string& text);
  // The range the previous sentence (left or up arrow) would select, from selection start
  // `a` > 0.
  CharRange PreviousSentenceRange(int a);
  // Shows the selection, selects (start, end) and speaks its text unless it is only white
  // space. False for a negative start, an end below -1, or with no engine loaded.
  bool HighlightAndSpeak(CharRange range);
  // Key 37 (left) or 38 (up): the previous sentence; any other key: the next one. At the end
  // of the text the caret goes to the end and the view gets its end-of-text message.
  void OnSpeakSentence(int key);
  // A sentence key pressed by the user: stops speech first, then reads in that direction,
  // so the reader steps through the text while reading goes on.
  void OnSentenceKey(int key);

  // --- Continuous reading ---
  // Command 3052: starts reading from the caret (needs an engine). False when it could not
  // start (no engine, or the timer could not be created: string 60098 is shown).
  bool StartReading();
  // Stops reading: the session's state, a visible selection, and the saved selection.
  void StopReading();
  // One tick of the reading timer.
  void OnReadingTick();
  // Set while the previous sentence is being searched; ticks do nothing meanwhile.
  bool IsBackwardSearch() const { return backwardSearch_; }
  // Where a word that speech has reached lies in the text: `written` and [start, end) as the
  // speech dispatcher reports them. False unless `written` is the sentence this reader handed
  // to speech last, no other reader has handed speech a sentence since, and reading has not
  // stopped since.
  bool SpokenWordRange(const std::u16string& written, int start, int end, CharRange& word) const;
  CharRange SavedSelection() const { return savedSelection_; }

  // --- Reading commands ---
  void SpeakPosition();                              // 3059: percentage and line
  void SpellSelection();                             // 3060
  void OnCaretKey(int key, KeyModifiers modifiers);  // after the control moved the caret
  void SpeakLineAtCaret();
  void MoveParagraph(int key);                       // page up (33) and page down (34)
  void GoToTextEnd(int key);                         // Ctrl+Home (36), Ctrl+End (35)
  bool FindNextHeading();                            // the next line without small letters
  void Find();                                       // 57636
  void FindNext() { OnEditFindNext(true); }          // 3035
  // Searches the find dialog's text downward from the selection start (one further with
  // `skip`). True when found: the caret is at the match and its line is spoken.
  bool OnEditFindNext(bool skip);

  // --- Block marks ---
  void MarkBlockStart();  // 3008
  void MarkBlockEnd();    // 3009
  void CopyBlock();       // 3010
  void DeleteBlock();     // 3012
  void CutBlock();        // 3011
  int BlockStart() const { return blockStart_; }
  int BlockEnd() const { return blockEnd_; }
  // Appends the block description (string 60268 with start and end) when the start is set.
  void SpeakBlockInfo(std::u16string& text);

  // --- Text and layout ---
  // 3005: the selection (or the whole text) as plain text, undoably; caret at its start.
  void ClearFormatting();
  // The kind's margins from the settings, limited by LeftMax/RightMax, on the whole text; for
  // articles the modified flag is cleared afterwards.
  bool ApplyMargins(MarginKind kind);
  // The document margins over the whole text, caret back to 0, modified flag cleared.
  bool AsetaRtfMarginaalit();
  // Command 3033 (larger) or 3034 (smaller): the next size of CFontSizes, stored and spoken
  // (string 60228). Returns the new size; the caller has every view rebuild its font.
  int ChangeFontSize(bool larger);
  // The selected characters as "%04x " codes, cut to 60 characters, shown in a message box.
  std::string ShowCharCodes();
  // A name for a position bookmark: the selection (or the caret's line), white space
  // collapsed, cut at a word to at most 60 characters.
  std::u16string ProposedBookmarkName();

  // Speaks a language-module string at the ordinary priority.
  void SpeakResourceString(int id);
  void ShowString(int id);

 private:
  int Clamp(int pos);
  CharRange ClampRange(CharRange r);
  void SpeakPreviousSentence();
  // Reads the caret's line; true when it was longer than one character.
  bool SpeakCaretLine();
  bool BlockRange(CharRange& range);

  ITextControl& control_;
  IReadingHost& host_;
  CReadingSession& session_;
  // Hands the words of a spoken sentence to the host and turns its end into an immediate
  // tick; detached on destruction so that a late word or end reaches no host.
  std::shared_ptr<CSentenceChannel> channel_;
  CharRange savedSelection_;
  int blockStart_ = -1;
  int blockEnd_ = -1;
  bool backwardSearch_ = false;
  bool findReentered_ = false;
  // Set when the end-of-text message has been posted; ticks wait until the view has acted
  // on it instead of posting it again.
  bool textFinishedPending_ = false;
  // The sentence last handed to speech and where it starts in the text.
  std::u16string spokenSentence_;
  int spokenSentenceStart_ = -1;
};

}  // namespace rv
