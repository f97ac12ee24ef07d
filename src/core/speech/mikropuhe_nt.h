// The Mikropuhe engine library, loaded at run time: libmpwinnt.so from the program folder, else
// from the system's library path. Its C entry points:
//
//   int MPWIN_PreInitialize(int);                                        optional
//   int MPWIN_Alusta(int);
//   int MPWIN_Puhu(const char* text, void* notify, unsigned msg);
//   int MPWIN_PuhuEx(const char* text, void* notify, unsigned msg, int mode);   optional
//   int MPWIN_Keskeyta(void);
//   int MPWIN_Puhuuko(void);
//   int MPWIN_FreeAll(void);                                             optional
//
// Texts are Windows-1252. Speed and pitch run 1..24 with 12 as the voice's own sound; both
// travel inside the text as options. The library sends no events here: a timer on the
// dispatcher's worker polls MPWIN_Puhuuko every 100 ms, and its turning non-zero and back to
// zero are the utterance's start and end. Polling waits for the start up to kEngineWaitLimitMs;
// a library that has not begun by then is left silent, for the dispatcher to give up.
#pragma once

#include <string>

#include "core/speech/synte.h"

namespace rv {

class CMikropuheNT : public CSynte, public CSynteBase {
 public:
  static constexpr unsigned kNotifyMessage = 1463;
  static constexpr int kPollTimerId = 12773;
  static constexpr int kPollPeriodMs = 100;
  static constexpr int kStartPollLimit = kEngineWaitLimitMs / kPollPeriodMs;

  // `timers` runs the polling on the worker. `libraryPath` empty: the usual search.
  CMikropuheNT(ISynteEvent* events, ISynteTimers* timers, std::string libraryPath = {});
  ~CMikropuheNT() override;

  int GetDefaultSpeed() override { return m_nDefaultSpeed; }
  int GetDefaultPitch() override { return m_nDefaultPitch; }
  HRESULT Init() override;
  HRESULT Init2(const std::string& name) override;
  HRESULT GetName(std::string& name) override;
  void Stop(int flag) override;
  using CSynte::IsSpeaking;
  HRESULT IsSpeaking(int& speaking) override;
  HRESULT SpeedSet(int speed) override;
  HRESULT SpeedGet(int& speed) override;
  HRESULT PitchGet(int& pitch) override;
  HRESULT PitchSet(int pitch) override;
  HRESULT GetSpeedRange(std::int32_t& range) override;
  HRESULT GetPitchRange(std::int32_t& range) override;
  HRESULT Release() override;
  void Inc() override;
  void Dec() override;
  void GetPauseTag(std::u16string& tag, int ms) override;
  void GetSpeedTag(std::u16string& tag, int speed) override;
  HRESULT SpeakText(const std::u16string& text, bool raw) override;

  // The command a text is spoken with: options, then the text in Windows-1252.
  std::string BuildCommand(const std::u16string& text) const;

 private:
  using IntFn = int (*)(int);
  using VoidFn = int (*)();
  using PuhuFn = int (*)(const char*, void*, unsigned);
  using PuhuExFn = int (*)(const char*, void*, unsigned, int);

  bool LoadLibrary();
  void Unload();
  void Poll();
  // Reports what is still owed for the utterance being polled and stops polling.
  void FinishUtterance();

  ISynteEvent* m_events;
  ISynteTimers* m_timers;
  std::string m_libraryPath;
  void* m_library = nullptr;
  IntFn m_preInitialize = nullptr;
  IntFn m_alusta = nullptr;
  PuhuFn m_puhu = nullptr;
  PuhuExFn m_puhuEx = nullptr;
  VoidFn m_keskeyta = nullptr;
  VoidFn m_puhuuko = nullptr;
  VoidFn m_freeAll = nullptr;
  bool m_polling = false;   // an utterance is being watched
  bool m_started = false;   // its start has been reported
  int m_silentPolls = 0;    // polls before its start
};

}  // namespace rv
