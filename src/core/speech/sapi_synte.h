// Engine kinds "SAPI4" and "MPNT": the desktop's speech service, Speech Dispatcher, reached
// through libspeechd (SPEECHD_ADDRESS names a service of one's own; without it the desktop's
// service is used and started when needed). Kind "SAPI4" speaks with a voice chosen by name;
// kind "MPNT" (the Mikropuhe-mode flag) and an empty name use the service's default voice.
//
// The program's scales are mapped piecewise linearly onto the service's −100..+100 so that
// each default lands on the service's neutral 0:
//
//   speed 100 .. 220 .. 300  ->  rate  −100 .. 0 .. +100
//         rate  = (speed − 220) × 100 / 120   below 220
//         rate  = (speed − 220) × 100 / 80    from 220 up
//   pitch   1 ..  90 .. 300  ->  pitch −100 .. 0 .. +100
//         pitch = (p − 90) × 100 / 89         below 90
//         pitch = (p − 90) × 100 / 210        from 90 up
//
// rounded to the nearest whole number; values beyond the scale are held at −100 or +100.
// The speed read back from the service goes the other way, so speeds in steps of 10 survive
// the round trip exactly.
//
// Start and end of an utterance come from the service's begin, end and cancel notifications;
// its index marks name the word being spoken. Both arrive on libspeechd's own thread.
//
// Every wait on the service is limited to kEngineWaitLimitMs: the opening asks the service
// first under that limit, and every request after it is watched (ServiceWatch).
#pragma once

#include <speech-dispatcher/libspeechd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/speech/service_text.h"
#include "core/speech/service_watch.h"
#include "core/speech/synte.h"

namespace rv {

int ServiceRateFromSpeed(int speed);
int SpeedFromServiceRate(int rate);
int ServicePitchFromPitch(int pitch);

// Set while the open service engine uses the default voice: stored speeds and pitches of
// 1..24 are then taken as Mikropuhe's 24-step scale and converted when they are restored.
bool MikropuheModeActive();
void SetMikropuheModeActive(bool active);

class CSapiSynte : public CSynte, public CSynteBase {
 public:
  // `mikropuheMode`: kind "MPNT", the service's default voice whatever name is asked for.
  CSapiSynte(ISynteEvent* events, bool mikropuheMode);
  ~CSapiSynte() override;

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

  bool MikropuheMode() const { return m_mikropuheMode; }

  // From the service's notification thread.
  void OnServiceEvent(int type, const char* mark);

 private:
  // The service's rate read back on our scale; the current speed when it cannot be read.
  int ReadSpeed();

  ISynteEvent* m_events;
  const bool m_mikropuheMode;
  SPDConnection* m_conn = nullptr;
  std::unique_ptr<ServiceWatch> m_watch;  // while the connection is open
  std::size_t m_clientId = 0;
  std::string m_voiceName;  // empty: the service's default voice
  std::atomic<int> m_speaking{0};
  std::mutex m_marksLock;
  std::vector<TextSpan> m_marks;  // of the utterance being spoken
};

// Whether the speech service answers a request within `limitMs`; true too when nothing listens
// at its address (opening then starts it, or fails at once). `error` says why not.
bool ServiceAnswersOrIsAbsent(int limitMs, std::string& error);

// A connection to the speech service, null (with the reason in `error`) when none answers.
// The service is started on demand only when SPEECHD_ADDRESS does not name one.
SPDConnection* OpenServiceConnection(const char* connectionName, bool threaded, std::string& error);

}  // namespace rv
