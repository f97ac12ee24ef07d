// The speech engine interface. Every engine (espeak-ng, Speech Dispatcher, the Mikropuhe
// library) implements CSynte; so does the dispatcher CSynteHandler, through which the whole
// program speaks. Results are HRESULT-style: 0 success, negative failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/speech/speech_priority.h"

namespace rv {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

inline bool Succeeded(HRESULT hr) { return hr >= 0; }

// The longest the program waits on a speech engine or the speech service: to open, to answer a
// request, to begin an utterance it was handed. One that takes longer counts as failed.
inline constexpr int kEngineWaitLimitMs = 2000;

// A range packed into one value: maximum in the high 16 bits, minimum in the low 16 bits.
inline std::int32_t MakeRange(int min, int max) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(max & 0xFFFF) << 16) |
                                   static_cast<std::uint32_t>(min & 0xFFFF));
}
inline int RangeMin(std::int32_t range) { return range & 0xFFFF; }
inline int RangeMax(std::int32_t range) { return (static_cast<std::uint32_t>(range) >> 16) & 0xFFFF; }

// Engines report the start and end of each utterance, from whatever thread they run on.
class ISynteEvent {
 public:
  virtual ~ISynteEvent() = default;
  virtual void OnSpeechEvent(bool ended) = 0;
  // The word now being heard: UTF-16 positions [start, end) in the text that was handed to
  // SpeakText. Engines that cannot tell never call it.
  virtual void OnWordEvent(int start, int end) {
    (void)start;
    (void)end;
  }
};

// Timers on the dispatcher's worker, for an engine that has to poll its library on the thread
// that calls it. Used on the worker only.
class ISynteTimers {
 public:
  virtual ~ISynteTimers() = default;
  // Calls `tick` on the worker every `periodMs` milliseconds until killed; replaces a running
  // timer with the same id.
  virtual void SetTimer(int id, int periodMs, std::function<void()> tick) = 0;
  virtual void KillTimer(int id) = 0;
};

// Receiver of a request's notify message: wParam 1 when the utterance was cancelled, 0 when it
// was spoken to the end.
class ISpeechNotifyTarget {
 public:
  virtual ~ISpeechNotifyTarget() = default;
  virtual void PostNotify(std::uint32_t message, int wParam) = 0;
};

// The 22 operations, in slot order. Texts are UTF-16; voice names are UTF-8.
class CSynte {
 public:
  // Slot 0: queue an utterance (dispatcher only; engines answer false).
  virtual bool Speak(const std::u16string& text, int priority, bool raw,
                     ISpeechNotifyTarget* notifyWindow, std::uint32_t notifyMessage);
  // Slot 1.
  virtual ~CSynte() = default;
  virtual int GetDefaultSpeed() = 0;                            // slot 2
  virtual int GetDefaultPitch() = 0;                            // slot 3
  virtual HRESULT Init() = 0;                                   // slot 4
  virtual HRESULT Init2(const std::string& name) = 0;           // slot 5
  virtual HRESULT GetName(std::string& name) = 0;               // slot 6
  virtual void Stop(int flag) = 0;                              // slot 7
  virtual bool IsSpeaking();                                    // slot 8: calls slot 9
  virtual HRESULT IsSpeaking(int& speaking) = 0;                // slot 9
  virtual HRESULT SpeedSet(int speed) = 0;                      // slot 10
  virtual HRESULT SpeedGet(int& speed) = 0;                     // slot 11
  virtual HRESULT PitchGet(int& pitch) = 0;                     // slot 12
  virtual HRESULT PitchSet(int pitch) = 0;                      // slot 13
  virtual HRESULT GetSpeedRange(std::int32_t& range) = 0;       // slot 14
  virtual HRESULT GetPitchRange(std::int32_t& range) = 0;       // slot 15
  virtual HRESULT Release() = 0;                                // slot 16
  virtual void Inc() = 0;                                       // slot 17
  virtual void Dec() = 0;                                       // slot 18
  virtual void GetPauseTag(std::u16string& tag, int ms) = 0;    // slot 19
  virtual void GetSpeedTag(std::u16string& tag, int speed) = 0; // slot 20
  // Slot 21: start speaking asynchronously; the start and end arrive as events.
  virtual HRESULT SpeakText(const std::u16string& text, bool raw) = 0;
};

// The numbers every engine keeps, in this order.
class CSynteBase {
 public:
  std::int32_t m_nSpeedMin = 0;
  std::int32_t m_nSpeedMax = 0;
  std::int32_t m_nDefaultSpeed = 0;
  std::int32_t m_nPitchMin = 0;
  std::int32_t m_nPitchMax = 0;
  std::int32_t m_nDefaultPitch = 0;
  std::int32_t m_nSpeed = 0;
  std::int32_t m_nPitch = 0;
};

// Engine kinds, numbered as the "Synthesizer"/"SynthType" setting names them.
enum SynteKind : int {
  kSynteMpnt = 0,   // "MPNT": the Speech Dispatcher engine in Mikropuhe mode
  kSynteSapi4 = 1,  // "SAPI4": Speech Dispatcher
  kSynteSapi5 = 2,  // "SAPI5": espeak-ng
  // Not a setting value: the Mikropuhe library engine, the fallback of kind 0.
  kSynteMikropuheLibrary = 3,
};

}  // namespace rv
