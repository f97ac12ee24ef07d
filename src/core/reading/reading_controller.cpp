// Sentences and continuous reading.
#include "core/reading/reading_controller.h"

#include <algorithm>
#include <mutex>

#include "core/log/log.h"
#include "core/base/text_convert.h"
#include "core/lang/lang_text.h"
#include "core/reading/parse_sentence_stl.h"
#include "core/reading/reading_host.h"
#include "core/reading/reading_session.h"
#include "core/reading/reading_state.h"
#include "core/lang/lang_ids.h"
#include "core/reading/text_control.h"
#include "core/settings/setting_handler.h"
#include "core/settings/setting_access.h"

namespace rv {
namespace {

// An empty text counts as blank, since all_of holds for an empty range.
bool IsBlank(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' ||
           c == 0x00A0;
  });
}

}  // namespace

// The words and the end of a sentence arrive on the speech worker's thread; the host posts them
// to its own thread. The lock keeps them from being posted to a host whose controller is gone.
class CSentenceChannel : public ISentenceListener {
 public:
  explicit CSentenceChannel(IReadingHost& host) : host_(&host) {}
  // The lock is held while posting, so Detach waits for a post in progress and no post starts
  // after it.
  void WordSpoken(const std::u16string& written, int start, int end) override {
    std::lock_guard<std::mutex> guard(lock_);
    if (host_) host_->PostSpokenWord(written, start, end);
  }
  void SentenceEnded() override {
    std::lock_guard<std::mutex> guard(lock_);
    if (host_) host_->PostReadingTick();
  }
  // Once this returns, later words and sentence ends from speech are dropped.
  void Detach() {
    std::lock_guard<std::mutex> guard(lock_);
    host_ = nullptr;
  }

 private:
  std::mutex lock_;
  // Null after Detach.
  IReadingHost* host_;
};

// The channel is held through a shared pointer and handed to speech with each sentence, so it can
// outlive the controller.
CReadingController::CReadingController(ITextControl& control, IReadingHost& host, CReadingSession& session)
    : control_(control), host_(host), session_(session), channel_(std::make_shared<CSentenceChannel>(host)) {}

// Detaches first, so speech still holding the channel can no longer reach the host once this
// controller is gone.
CReadingController::~CReadingController() {
  channel_->Detach();
  session_.ReaderStopped(this);
}

// Any position outside [0, n], including the -1 meaning "end", becomes the text length. Example:
// with n = 100, -1 and 150 give 100, and 40 stays 40.
int CReadingController::Clamp(int pos) {
  const int n = control_.GetTextLength();
  return (pos < 0 || pos > n) ? n : pos;
}

CharRange CReadingController::ClampRange(CharRange r) { return {Clamp(r.start), Clamp(r.end)}; }

// Clamps the window, reads it and asks the next-sentence splitter for a boundary. A read shorter
// than the window is a control failure. The sentence keeps everything through the boundary offset
// p: window start 200 with p = 17 gives {200, 218} and 18 characters.
int CReadingController::GetNextCR(CharRange& range, std::u16string& text) {
  range = ClampRange(range);
  if (range.start >= range.end) return kWindowEmpty;
  text = control_.GetTextRange(range.start, range.end);
  if (static_cast<int>(text.size()) != range.end - range.start) return kWindowError;
  CParseSentenceStl& splitter = NextSentenceSplitter();
  if (!splitter.Parse(text)) return kNoBoundary;
  const int p = splitter.Position(0);
  text.resize(p + 1);
  range.end = range.start + p + 1;
  return kSentenceFound;
}

// Searches from the selection end, so a sentence that is already highlighted is skipped and the
// one after it is found.
bool CReadingController::GetNextSentence(CharRange& range, std::u16string& text, bool& atEnd) {
  atEnd = false;
  text.clear();
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  const int n = control_.GetTextLength();
  // A missing selection, or a start at or past the end, counts as reaching the end of the text
  // rather than as an error.
  if (s == -1 || e == -1 || s >= n) {
    range = {n, n};
    atEnd = true;
    return true;
  }
  const int c = Clamp(e);
  // The window grows by 64 characters while it holds no boundary; its last step is cut at the
  // end of the text, so a boundary in the final stretch is still found.
  CharRange window{c, std::min(c + kWindowSize, n)};
  for (;;) {
    CharRange found = window;
    const int result = GetNextCR(found, text);
    if (result == kSentenceFound) {
      range = found;
      return true;
    }
    // Reached when the start is already at the text length; the empty remainder from c to n is
    // then returned.
    if (result == kWindowEmpty) break;
    if (result == kNoBoundary) {
      // No boundary anywhere up to the end: the rest of the text is taken below as the final
      // sentence.
      if (window.end >= n) break;
      window.end = std::min(window.end + kWindowSize, n);
      continue;
    }
    // Only a control failure returns false; the range is left as the last window tried.
    if (result == kWindowError) {
      LogLine("GetNextCR: False");
    } else {
      LogLine(" CRVEx: Unhandled return path!");
    }
    range = window;
    return false;
  }
  range = {c, n};
  text = control_.GetTextRange(c, n);
  return true;
}

// Searches windows starting 64, 128, … characters before a, all ending at a - 3, so each one is
// wider than the last. Example: a = 150 parses [86, 147) first; a boundary at offset 10 gives {96,
// 149}. For a < 64 no window is parsed and {0, a} is returned.
CharRange CReadingController::PreviousSentenceRange(int a) {
  CParseSentenceStl& splitter = PreviousSentenceSplitter();
  // The window ends before the mark and space that close the previous sentence, so the
  // boundary found is the one in front of it.
  for (int w = a - kWindowSize; w >= 0; w -= kWindowSize) {
    if (splitter.Parse(control_.GetTextRange(w, a - 3))) {
      return {w + splitter.Position(0), a - 1};
    }
  }
  return {0, a};
}

void CReadingController::SpeakPreviousSentence() {
  // Ticks return early while this flag is set, so continuous reading does not move the selection
  // during the search.
  backwardSearch_ = true;
  int a = 0;
  int e = 0;
  control_.GetSel(a, e);
  // At the text start, reading stops, the caret goes to 0 and the text-start string is spoken.
  if (a <= 0) {
    backwardSearch_ = false;
    session_.SetReadingActive(false);
    control_.SetSel(0, 0);
    host_.OnSentenceSelected();
    SpeakResourceString(kStrTextStart);
    return;
  }
  // Capped so a selection past the end searches back from the text length.
  const CharRange range = PreviousSentenceRange(std::min(a, control_.GetTextLength()));
  backwardSearch_ = false;
  if (!HighlightAndSpeak(range)) StopReading();
}

// The sentence is selected and the host is told even when no engine is loaded; only then does this
// return false.
bool CReadingController::HighlightAndSpeak(CharRange range) {
  control_.HideSelection(false);
  if (range.start < 0) {
    LogLine("CRVEx:HighlightAndSpeak, cpMin cannot be %d!", range.start);
    return false;
  }
  if (range.end < -1) {
    LogLine("CRVEx:HighlightAndSpeak, cpMax cannot be %d!", range.end);
    return false;
  }
  // A new sentence is selected, so ticks may go on again.
  textFinishedPending_ = false;
  control_.SetSel(range.start, range.end);
  host_.OnSentenceSelected();
  IReadingSpeech& speech = session_.Speech();
  if (!speech.IsSynthLoaded()) return false;
  const std::u16string text = control_.GetSelText();
  if (IsBlank(text)) {
    // Nothing is spoken, so no end will come: the next tick may follow at once.
    host_.PostReadingTick();
  } else {
    // The bounds are read back from the control and the start is stored. This lets SpokenWordRange
    // turn speech offsets into text positions, and marking this reader as speaking makes other
    // readers' SpokenWordRange refuse.
    int start = 0, end = 0;
    control_.GetSel(start, end);
    spokenSentence_ = text;
    spokenSentenceStart_ = start;
    session_.SetSpeakingReader(this);
    speech.SpeakSentence(text, channel_);
  }
  return true;
}
// Example: sentence stored at 300 with word [4, 9) gives {304, 309}; a word ending past the
// sentence's length, or an empty word, is refused.
bool CReadingController::SpokenWordRange(const std::u16string& written, int start, int end,
                                         CharRange& word) const {
  // A start of -1 is the state StopReading leaves, so words that arrive after stopping are
  // refused.
  if (session_.SpeakingReader() != this || spokenSentenceStart_ < 0 || written != spokenSentence_) return false;
  const int length = static_cast<int>(spokenSentence_.size());
  if (start < 0 || end > length || end <= start) return false;
  word = {spokenSentenceStart_ + start, spokenSentenceStart_ + end};
  return true;
}

void CReadingController::OnSpeakSentence(int key) {
  if (key == kKeyLeft || key == kKeyUp) {
    SpeakPreviousSentence();
    return;
  }
  CharRange range;
  std::u16string text;
  bool atEnd = false;
  if (!GetNextSentence(range, text, atEnd)) {
    StopReading();
    LogLine("OnSpeakSentence: GetNextSentence returned error, cr %d %d ", range.start, range.end);
    return;
  }
  // The caret goes to the end and the view gets its end-of-text message, with 0 in continuous mode
  // and 1 otherwise. While that message is pending, ticks do nothing, so it is not posted twice.
  if (atEnd) {
    const int n = control_.GetTextLength();
    control_.SetSel(n, n);
    if (host_.PostTextFinished(session_.IsContinuousMode() ? 0 : 1, 0)) {
      textFinishedPending_ = true;
    } else {
      LogLine("SendTextFinished, the wnd is not a window!");
    }
    return;
  }
  // The found range is clamped once more before it is highlighted.
  range = ClampRange(range);
  if (!HighlightAndSpeak(range)) {
    StopReading();
    LogLine("OnSpeakSentence: HighlightAndSpeak returned error: cr %d %d ", range.start, range.end);
  }
}

// Stops current speech first, so the key takes effect at once instead of after the sentence.
void CReadingController::OnSentenceKey(int key) {
  session_.Speech().StopSpeech();
  OnSpeakSentence(key);
}

bool CReadingController::StartReading() {
  IReadingSpeech& speech = session_.Speech();
  if (!speech.IsSynthLoaded()) return false;
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  // Normalizes a selection that holds -1 or is too long to real positions before reading starts.
  control_.SetSel(Clamp(s), Clamp(e));
  textFinishedPending_ = false;
  session_.SetReadingActive(true);
  // A running timer is reused. A period setting of 0 or less falls back to 10 ms, and when the
  // timer cannot start the active flag is cleared again.
  if (!host_.IsReadingTimerRunning()) {
    const int period = GetSetting(Settings(), setting::kTimerPeriod);
    if (!host_.StartReadingTimer(period > 0 ? period : kDefaultTimerPeriodMs)) {
      ShowString(kStrTimerFailed);
      session_.SetReadingActive(false);
      return false;
    }
  }
  speech.StopSpeech();
  session_.SetReadingActive(true);
  OnSpeakSentence(kKeyDown);
  return true;
}

// Clearing the spoken sentence makes SpokenWordRange refuse late words. The selection at the
// moment of stopping is saved.
void CReadingController::StopReading() {
  session_.SetReadingActive(false);
  session_.ReaderStopped(this);
  textFinishedPending_ = false;
  spokenSentenceStart_ = -1;
  spokenSentence_.clear();
  control_.HideSelection(false);
  control_.GetSel(savedSelection_.start, savedSelection_.end);
}

// With muting enabled, a view that is not active only loses its timer; its reading state stays
// active.
void CReadingController::OnReadingTick() {
  if (backwardSearch_ || textFinishedPending_) return;
  if (GetSettingFlag(Settings(), setting::kMuteWhenNotActive) && !host_.IsActiveView()) {
    host_.KillReadingTimer();
    return;
  }
  IReadingSpeech& speech = session_.Speech();
  // Reading is switched off, or the engine is gone: reading stops and so does the timer.
  if (!session_.IsReadingActive() || !speech.IsSynthLoaded()) {
    StopReading();
    host_.KillReadingTimer();
    return;
  }
  // A new sentence is handed over only when speech is idle; otherwise this tick does nothing.
  if (speech.IsSynthSpeaking() == 0) OnSpeakSentence(kKeyDown);
}

// A language string that is missing or empty is not spoken.
void CReadingController::SpeakResourceString(int id) {
  const std::string text = LangText(id);
  if (!text.empty()) session_.Speech().SpeakString(Utf8ToUtf16(text), false);
}

void CReadingController::ShowString(int id) { host_.ShowMessage(LangText(id)); }

}  // namespace rv
