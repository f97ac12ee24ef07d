/*
 * Drives the Mikropuhe library through function pointers looked up after dlopen. Init loads the
 * library and needs four of its entry points. Speed and pitch are kept here and sent with each
 * text inside the command that BuildCommand makes. SpeakText starts an utterance and a timer that
 * calls Poll, which turns changes in MPWIN_Puhuuko into start and end events. FinishUtterance
 * reports whatever is still owed and is called from Stop, SpeakText, Poll and Release; after
 * Release the object has no library until Init runs again.
 */
#include "core/speech/mikropuhe_nt.h"

#include <dlfcn.h>

#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/log/log.h"

namespace rv {

namespace {
constexpr int kMin = 1;
constexpr int kMax = 24;
constexpr int kNeutral = 12;
constexpr int kPuhuExMode = 4;
constexpr const char* kLibraryName = "libmpwinnt.so";
}  // namespace

CMikropuheNT::CMikropuheNT(ISynteEvent* events, ISynteTimers* timers, std::string libraryPath)
    : m_events(events), m_timers(timers), m_libraryPath(std::move(libraryPath)) {
  m_nSpeedMin = kMin;
  m_nSpeedMax = kMax;
  m_nDefaultSpeed = kNeutral;
  m_nPitchMin = kMin;
  m_nPitchMax = kMax;
  m_nDefaultPitch = kNeutral;
  m_nSpeed = kNeutral;
  m_nPitch = kNeutral;
}

CMikropuheNT::~CMikropuheNT() { Release(); }

// An explicit path is tried on its own. Without one, the copy in the program folder comes first
// and the system search second. Optional entry points may stay null.
bool CMikropuheNT::LoadLibrary() {
  if (!m_libraryPath.empty()) {
    m_library = dlopen(m_libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  } else {
    const std::string beside = ProgramFolder() + kLibraryName;
    m_library = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library) m_library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  }
  if (!m_library) {
    LogLine("CMPNT:init, %s", dlerror());
    return false;
  }
  m_preInitialize = reinterpret_cast<IntFn>(dlsym(m_library, "MPWIN_PreInitialize"));
  m_alusta = reinterpret_cast<IntFn>(dlsym(m_library, "MPWIN_Alusta"));
  m_puhu = reinterpret_cast<PuhuFn>(dlsym(m_library, "MPWIN_Puhu"));
  m_puhuEx = reinterpret_cast<PuhuExFn>(dlsym(m_library, "MPWIN_PuhuEx"));
  m_keskeyta = reinterpret_cast<VoidFn>(dlsym(m_library, "MPWIN_Keskeyta"));
  m_puhuuko = reinterpret_cast<VoidFn>(dlsym(m_library, "MPWIN_Puhuuko"));
  m_freeAll = reinterpret_cast<VoidFn>(dlsym(m_library, "MPWIN_FreeAll"));
  return true;
}

HRESULT CMikropuheNT::Init() {
  // A second Init drops the library loaded before, so no handle is left open.
  Release();
  if (!LoadLibrary()) return E_FAIL;
  if (!m_alusta || !m_puhu || !m_keskeyta || !m_puhuuko) {
    LogLine("\nCMPNT:init, not all of the functions were loaded!");
    // A library without them cannot be driven at all; nothing of it stays loaded.
    Unload();
    return E_FAIL;
  }
  if (m_preInitialize) m_preInitialize(5);
  m_alusta(0);
  return S_OK;
}

HRESULT CMikropuheNT::Init2(const std::string&) { return Init(); }

HRESULT CMikropuheNT::GetName(std::string& name) {
  if (!m_library) return E_FAIL;
  name = "Mikropuhe 32-bittinen";
  return S_OK;
}

void CMikropuheNT::Stop(int) {
  // Stopping also reports the end, so the dispatcher does not keep waiting for an utterance the
  // library dropped.
  if (!m_library || !m_keskeyta) return;
  m_keskeyta();
  FinishUtterance();
}

HRESULT CMikropuheNT::IsSpeaking(int& speaking) {
  if (!m_library || !m_puhuuko) return E_FAIL;
  speaking = m_puhuuko() != 0 ? 1 : 0;
  return S_OK;
}

HRESULT CMikropuheNT::SpeedSet(int speed) {
  if (!m_library) return E_FAIL;
  // Out-of-range speeds are clamped: 30 is kept as 24, so Inc at the top leaves the speed
  // unchanged.
  if (speed < kMin) speed = kMin;
  if (speed > kMax) speed = kMax;
  m_nSpeed = speed;
  return S_OK;
}

HRESULT CMikropuheNT::SpeedGet(int& speed) {
  if (!m_library) return E_FAIL;
  speed = m_nSpeed;
  return S_OK;
}

HRESULT CMikropuheNT::PitchGet(int& pitch) {
  pitch = m_nPitch;
  return S_OK;
}

HRESULT CMikropuheNT::PitchSet(int pitch) {
  m_nPitch = pitch;
  return S_OK;
}

HRESULT CMikropuheNT::GetSpeedRange(std::int32_t& range) {
  range = MakeRange(kMin, kMax);
  return S_OK;
}

HRESULT CMikropuheNT::GetPitchRange(std::int32_t& range) {
  range = MakeRange(kMin, kMax);
  return S_OK;
}

HRESULT CMikropuheNT::Release() {
  if (!m_library) return S_OK;
  Stop(0);
  // Stop has already finished the utterance, so this call finds nothing being polled and reports
  // nothing.
  FinishUtterance();
  if (m_freeAll) m_freeAll();
  Unload();
  return S_OK;
}

void CMikropuheNT::Unload() {
  if (m_library) dlclose(m_library);
  m_library = nullptr;
  // Every entry point is cleared along with the handle, so later checks treat the library as gone.
  m_preInitialize = m_alusta = nullptr;
  m_puhu = nullptr;
  m_puhuEx = nullptr;
  m_keskeyta = m_puhuuko = m_freeAll = nullptr;
}

void CMikropuheNT::Inc() {
  if (!m_library) {
    LogLine("CMpNT:Inc, exception!");
    return;
  }
  SpeedSet(m_nSpeed + 1);
}

void CMikropuheNT::Dec() {
  if (!m_library) {
    LogLine("CMPNT:Dec, exception!");
    return;
  }
  SpeedSet(m_nSpeed - 1);
}

void CMikropuheNT::GetPauseTag(std::u16string& tag, int ms) {
  // Pauses longer than a second are given as one second.
  if (ms > 1000) ms = 1000;
  const int v = ms <= 45 ? ms : ms / 45;
  tag = Utf8ToUtf16(Format(" -SVT%d ", v));
}

void CMikropuheNT::GetSpeedTag(std::u16string& tag, int speed) {
  tag = Utf8ToUtf16(Format(" -NOP=%d ", speed));
}

std::string CMikropuheNT::BuildCommand(const std::u16string& text) const {
  // Both options are offsets from the neutral 12: speed 15 and pitch 12 give " -SVT0 -KOR0 -NOP3
  // ".
  return Format(" -SVT0 -KOR%d -NOP%d ", m_nPitch - kNeutral, m_nSpeed - kNeutral) +
         Utf16ToCp1252(text);
}

HRESULT CMikropuheNT::SpeakText(const std::u16string& text, bool) {
  if (!m_library) return E_FAIL;
  // Anything still owed for an earlier utterance is reported before the next one starts.
  FinishUtterance();
  if (Utf16ToCp1252(text).empty()) {
    // Nothing to say, but the utterance still begins and ends, or the dispatcher would wait.
    if (m_events) {
      m_events->OnSpeechEvent(false);
      m_events->OnSpeechEvent(true);
    }
    return S_OK;
  }
  const std::string command = BuildCommand(text);
  // PuhuEx is used when the library has it. Only the low 16 bits of the result are checked, and
  // zero means the text was accepted.
  const int result = m_puhuEx ? m_puhuEx(command.c_str(), nullptr, kNotifyMessage, kPuhuExMode)
                              : m_puhu(command.c_str(), nullptr, kNotifyMessage);
  if ((result & 0xFFFF) != 0) return E_FAIL;
  m_polling = true;
  m_started = false;
  m_silentPolls = 0;
  // Polling starts only after the library accepts the text; the first poll that finds it speaking
  // reports the start.
  if (m_timers) m_timers->SetTimer(kPollTimerId, kPollPeriodMs, [this] { Poll(); });
  return S_OK;
}

void CMikropuheNT::Poll() {
  if (!m_polling || !m_puhuuko) return;
  const bool speaking = m_puhuuko() != 0;
  if (!m_started) {
    if (speaking) {
      m_started = true;
      if (m_events) m_events->OnSpeechEvent(false);
      return;
    }
    // The library may take a while to begin; one that never does is given up by the
    // dispatcher, which hears nothing from here.
    if (++m_silentPolls >= kStartPollLimit) {
      LogLine("CMPNT:poll, the library did not begin speaking in %d ms", kEngineWaitLimitMs);
      if (m_timers) m_timers->KillTimer(kPollTimerId);
      m_polling = false;
    }
    return;
  }
  // Once the utterance has started, the first poll that finds the library silent ends it.
  if (!speaking) FinishUtterance();
}

void CMikropuheNT::FinishUtterance() {
  if (m_timers) m_timers->KillTimer(kPollTimerId);
  // The timer is killed first in every case, even when nothing is being polled.
  if (!m_polling) return;
  m_polling = false;
  if (m_events) {
    // A start that was never seen is reported now, so every end follows a start.
    if (!m_started) m_events->OnSpeechEvent(false);
    m_events->OnSpeechEvent(true);
  }
  m_started = false;
}

}  // namespace rv
