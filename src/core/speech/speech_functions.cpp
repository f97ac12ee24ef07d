/*
 * Routes the program's speech calls to the registered dispatcher. Each function that touches the
 * engine first goes through Loaded, so with no dispatcher or no engine the call does nothing and
 * answers 0. Text goes out through SpeakPlain at normal priority. SpeakString first applies the
 * spelling rules, and SpeedCommand steps the speed, stores it and announces it.
 */
#include "core/speech/speech_functions.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "core/lang/lang_module.h"
#include "core/log/log.h"
#include "core/base/text_convert.h"
#include "core/settings/setting_handler.h"
#include "core/speech/char_names.h"
#include "core/settings/ravika_reg.h"

namespace rv {

namespace {

// Read through Loaded on each call, so a dispatcher unregistered or unloaded meanwhile is noticed
// at the next call.
std::atomic<CSynteHandler*> g_dispatcher{nullptr};

// The dispatcher when it holds an engine, else null.
CSynteHandler* Loaded() {
  CSynteHandler* d = g_dispatcher.load();
  return d && d->IsLoaded() ? d : nullptr;
}

constexpr std::u16string_view kSpellLetters =
    u"abcdefghijklmnopqrstuvxyzåäöABCDEFGHIJKLMNOPQRSTUVXYZåÄÖÅ";
constexpr std::u16string_view kSpellPunctuation = u",. :;-_?=!\"#%&/(){}[]+\t\r\n";

bool SpeakPlain(CSynteHandler* d, const std::u16string& text,
                ISpeechNotifyTarget* notify = nullptr, std::uint32_t message = 0) {
  return d->Speak(text, kPriorityNormal, false, notify, message);
}

}  // namespace

void SetSpeechDispatcher(CSynteHandler* dispatcher) { g_dispatcher = dispatcher; }

CSynteHandler* SpeechDispatcher() { return g_dispatcher.load(); }

int SpeakString(std::u16string_view text, bool spell, ISpeechNotifyTarget* notify,
                std::uint32_t message) {
  CSynteHandler* d = Loaded();
  if (!d || !d->IsEnabled() || text.empty()) return 0;
  try {
    const char16_t first = text[0];
    // Also true for a single character, since nothing differs from the first.
    const bool allSame = text.find_first_not_of(first) == std::u16string_view::npos;
    // A run of four or more of one character is said as a count and a name; e.g. "-----" gives the
    // repeated text with 5 and the name of '-'.
    if (spell && text.size() > 3 && allSame) {
      const std::string msg = FormatLangText(
          LangString(kStrRepeated), {std::to_string(text.size()), Utf16ToUtf8(CharName(first))});
      return SpeakPlain(d, Utf8ToUtf16(msg), notify, message) ? 1 : 0;
    }
    // Up to three characters with none of the listed letters or punctuation are spelled one name
    // per line; "42" gives the name of '4', a line break, then the name of '2'. Sizes count UTF-16
    // units.
    if (spell && text.size() <= 3 && text.find_first_of(kSpellLetters) == std::u16string_view::npos &&
        text.find_first_of(kSpellPunctuation) == std::u16string_view::npos) {
      std::u16string names;
      for (char16_t c : text) {
        names += CharName(c);
        names += u'\n';
      }
      return SpeakPlain(d, names, notify, message) ? 1 : 0;
    }
    if (!spell && text.size() == 1) return SpeakPlain(d, CharName(first), notify, message) ? 1 : 0;
    return SpeakPlain(d, std::u16string(text), notify, message) ? 1 : 0;
  } catch (...) {
    // Only the text's length and errno are logged, not the text.
    LogLine("GL:SpeakString exception: Text %d GLE %ld", static_cast<int>(text.size()),
            static_cast<long>(errno));
    return 0;
  }
}

int SpeakString(std::string_view utf8, bool spell) { return SpeakString(Utf8ToUtf16(utf8), spell); }

int SpeakResourceString(int id) {
  if (!Loaded()) return 0;
  return SpeakString(Utf8ToUtf16(LangString(id)), false);
}

int SpeakCharName(char16_t c) {
  CSynteHandler* d = Loaded();
  if (!d || !d->IsEnabled()) return 0;
  return SpeakPlain(d, CharName(c)) ? 1 : 0;
}

int SpeakAndWait(ISpeechView* view, std::u16string_view text) {
  if (!Loaded()) return 0;
  const int spoken = SpeakString(text, false);
  // Returns after 10 s even when speech goes on; the result is SpeakString's, not whether speech
  // ended.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(10000);
  while (IsSynthSpeaking() && std::chrono::steady_clock::now() < until) {
    // Pumping keeps the view's window handling its events during the wait.
    if (view) view->PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return spoken;
}

void SendTextFinished(ISpeechView* view, std::intptr_t wParam, std::intptr_t lParam) {
  if (!Loaded()) return;
  if (!view) {
    LogLine("SendTextFinished, the wnd = NULL!");
    return;
  }
  if (!view->IsWindow()) {
    LogLine("SendTextFinished, the wnd is not a window!");
    return;
  }
  view->PostTextFinished(wParam, lParam);
}

int SpeedSet(int value) {
  CSynteHandler* d = Loaded();
  if (!d) return 0;
  if (!Succeeded(d->SpeedSet(value))) {
    LogLine("GL:SpeedSet, failed!");
    return 0;
  }
  return 1;
}

int PitchSet(int value) {
  CSynteHandler* d = Loaded();
  if (!d) return 0;
  if (!Succeeded(d->PitchSet(value))) {
    LogLine("GL:PitchSet, failed!");
    return 0;
  }
  return 1;
}

int SpeedGet(int& value) {
  CSynteHandler* d = Loaded();
  if (!d) return 0;
  int v = 0;
  if (!Succeeded(d->SpeedGet(v))) return 0;
  // value is left untouched on failure.
  value = v;
  return 1;
}

int GetSpeedRange(std::int32_t& range) {
  CSynteHandler* d = Loaded();
  if (!d) return 0;
  return Succeeded(d->GetSpeedRange(range)) ? 1 : 0;
}

int GetPitchRange(std::int32_t& range) {
  CSynteHandler* d = Loaded();
  if (!d) return 0;
  return Succeeded(d->GetPitchRange(range)) ? 1 : 0;
}

int GetPauseTag(std::u16string& tag, int ms) {
  CSynteHandler* d = Loaded();
  if (!d) return 0;
  d->GetPauseTag(tag, ms);
  return 1;
}

int IsSynthSpeaking() {
  CSynteHandler* d = Loaded();
  if (!d) return 0;
  int speaking = 0;
  return Succeeded(d->IsSpeaking(speaking)) ? speaking : 0;
}

void StopSpeech(int flag) {
  if (CSynteHandler* d = Loaded()) d->Stop(flag);
}

bool IsSynthLoaded() { return Loaded() != nullptr; }

void SpeedCommand(bool faster) {
  CSynteHandler* d = Loaded();
  if (!d) return;
  // Current speech is cut before the step; the results of Inc and Dec are not checked, and the
  // speed is read back instead.
  d->Stop(0);
  if (faster) d->Inc();
  else d->Dec();
  int speed = 0;
  // When the new speed cannot be read, nothing is stored or announced.
  if (!Succeeded(d->SpeedGet(speed))) return;
  CRavikaReg().SetSpeed(speed);
  SpeakString(FormatLangText(LangString(kStrSpeed), {std::to_string(speed)}), false);
}

}  // namespace rv
