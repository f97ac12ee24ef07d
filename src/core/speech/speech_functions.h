// The global speech functions that views, dialogs and the accessibility helper use instead of
// calling the dispatcher directly. All of them do nothing (and answer 0) when no engine is
// loaded. The application registers its dispatcher with SetSpeechDispatcher.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/format.h"
#include "core/speech/synte_handler.h"

namespace rv {

// A reading view as the speech functions see it.
class ISpeechView {
 public:
  virtual ~ISpeechView() = default;
  // False once the view's window has been destroyed.
  virtual bool IsWindow() const = 0;
  // Posts message 1075 (rv_text_finished) to the view's own window.
  virtual void PostTextFinished(std::intptr_t wParam, std::intptr_t lParam) = 0;
  // Handles the view window's pending events (SpeakAndWait keeps the window alive meanwhile).
  virtual void PumpMessages() = 0;
};

inline constexpr std::uint32_t rv_text_finished = 1075;

// The dispatcher the functions speak through (the application's member); null to unregister.
void SetSpeechDispatcher(CSynteHandler* dispatcher);
CSynteHandler* SpeechDispatcher();

// Speaks a text at priority 100; with `spell`, short runs of symbols are spelled by name (see
// the rules in the implementation). Returns 1 when something was handed over. A `notify`
// target gets `message` when the utterance ends (wParam 0 spoken to the end, 1 cut off).
int SpeakString(std::u16string_view text, bool spell = false, ISpeechNotifyTarget* notify = nullptr,
                std::uint32_t message = 0);
int SpeakString(std::string_view utf8, bool spell = false);
// The language module's string `id`, without spelling.
int SpeakResourceString(int id);
// The spelled name of one character at priority 100.
int SpeakCharName(char16_t c);
// SpeakString, then waits (handling the view's events) until silence or 10 seconds.
int SpeakAndWait(ISpeechView* view, std::u16string_view text);
// Tells a reading view that its text has been read to the end.
void SendTextFinished(ISpeechView* view, std::intptr_t wParam, std::intptr_t lParam);

int SpeedSet(int value);
int PitchSet(int value);
// 1 and the value on success.
int SpeedGet(int& value);
int GetSpeedRange(std::int32_t& range);
int GetPitchRange(std::int32_t& range);
// The engine's in-text pause of `ms` milliseconds.
int GetPauseTag(std::u16string& tag, int ms);
// 1 while anything is queued or speaking; 0 otherwise and on failure.
int IsSynthSpeaking();
void StopSpeech(int flag = 0);
bool IsSynthLoaded();

// The faster (3041) and slower (3043) commands: stop, step the speed, store it for the voice and
// announce the new value.
void SpeedCommand(bool faster);


}  // namespace rv
