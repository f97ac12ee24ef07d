// The default speech engine (kind "SAPI5"): espeak-ng rendering in retrieval mode, played
// through the audio output. Speed and pitch run from 10 to 30 with 20 as the voice's own sound.
// Every call arrives on the dispatcher's worker; espeak-ng itself runs on its own one thread.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "core/speech/espeak_runner.h"
#include "core/speech/synte.h"

namespace rv {

class AudioOutput;

class CSapi5Synte : public CSynteEngine {
 public:
  // `events` may be null; `output` null means the process-wide output.
  explicit CSapi5Synte(ISynteEvent* events, AudioOutput* output = nullptr);
  ~CSapi5Synte() override;

  HRESULT Init() override;
  HRESULT Init2(const std::string& name) override;
  HRESULT GetName(std::string& name) override;
  void Stop(int flag) override;
  using CSynte::IsSpeaking;
  HRESULT IsSpeaking(int& speaking) override;
  HRESULT SpeedSet(int speed) override;
  HRESULT SpeedGet(int& speed) override;
  HRESULT PitchSet(int pitch) override;
  HRESULT Release() override;
  void Inc() override;
  void Dec() override;
  void GetPauseTag(std::u16string& tag, int ms) override;
  void GetSpeedTag(std::u16string& tag, int speed) override;
  HRESULT SpeakText(const std::u16string& text, bool raw) override;

  // What SpeakText hands to espeak-ng: the pitch element, the text (escaped unless raw) and
  // the closing elements. `positions` (when given) receives, for every code point of the
  // result and one past its end, the UTF-16 position in `text` it stands for.
  std::string BuildSsml(const std::u16string& text, bool raw,
                        std::vector<int>* positions = nullptr) const;
  const std::string& PitchTag() const { return m_pitchTag; }
  // espeak-ng's words per minute for a program speed: 175 at 20, halved at 10, doubled at 30.
  static int WordsPerMinute(int speed);

 private:
  AudioOutput& Output();
  // Opens espeak-ng with the program's language's voice of `voices` (the installed ones).
  bool OpenVoice(const std::vector<EspeakVoice>& voices);

  ISynteEvent* m_events;
  AudioOutput* m_output;
  bool m_open = false;
  std::string m_voiceId;
  std::string m_voiceName;
  int m_rateStep = 0;  // the accepted rate, −10..10 around the voice's normal speed
  std::string m_pitchTag;
  std::atomic<int> m_pending{0};  // utterances handed to the output and not yet ended
};

// Escapes &, < and > for XML, in that order.
std::u16string EscapeXml(std::u16string_view text);

}  // namespace rv
