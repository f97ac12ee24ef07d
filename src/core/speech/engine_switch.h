// Engine changes: the one road every change of speech engine takes (InitSynth). A change that
// fails goes back to the engine used before, with the settings that named it put back; when
// that engine cannot be opened either, speech goes on with espeak-ng. Synthesizer/AutoLoad is
// never cleared: a start after a passing fault tries the chosen engine again. Runs on the thread
// that owns the application.
#pragma once

#include <optional>
#include <string>

#include "core/speech/synte_handler.h"

namespace rv {

// The text of the speech menu's "speak with voice" item while the speech service or espeak-ng is
// the chosen engine: the item's text with the voice in use put in, its name in Finnish. Nothing
// for the other engines, whose item keeps the menu's own text.
std::optional<std::string> SpeakWithVoiceMenuText();

// What an engine change needs of the program around it.
class IEngineSwitchHost {
 public:
  virtual ~IEngineSwitchHost() = default;
  // The warning sound of an engine that would not open.
  virtual void Beep() = 0;
  // An engine has been opened and speaks (the accessibility helper speaks through it).
  virtual void EngineSpeaks() = 0;
  // Shows a failure message; called once speech is back, so that the message is heard.
  virtual void ShowFailure(const std::string& text) = 0;
};

class CEngineSwitch {
 public:
  CEngineSwitch(CSynteHandler& synth, IEngineSwitchHost& host) : synth_(synth), host_(host) {}

  // Engine kind 0 Mikropuhe, 1 SAPI 4, 2 SAPI 5; `voice` empty = Synthesizer/Name. `store`
  // keeps the kind and the voice opened in the settings. On success the greeting is spoken.
  bool InitSynth(int kind, bool store, const std::string& voice);
  bool UnloadSynth();

  // The speech menu's engine commands.
  void SpeakWithMikropuhe();
  // The speech service or espeak-ng, whichever was used last, with its stored voice.
  void SpeakWithSapi();
  void SpeakWithSapi5();
  // The voice chooser's choice: the engine is released and the choice stored. The caller then
  // runs SpeakWithSapi, which goes back to the engine released here when the choice fails.
  void VoiceChosen(int kind, const std::string& voice);

  // The dispatcher gave up the engine in use (it has released it already).
  void EngineGivenUp();

 private:
  // The engine in use and the settings that name it, to go back to when a change fails.
  struct EngineChoice {
    int kind = -1;  // SynteKind; -1 when no engine is open
    std::string voice;
    // as stored; nothing when absent
    std::optional<std::string> synthType, synthName, sapiSynth, sapiSynthName;
  };
  EngineChoice CurrentEngineChoice();
  // Puts the settings of `choice` back and opens its engine again; true when one is open.
  bool ReturnToEngine(const EngineChoice& choice);
  // espeak-ng with the shipped voice; false when even that cannot be opened.
  bool OpenFallbackEngine();
  // After a failed change or start: speech goes on with the engine used before, or with
  // espeak-ng, and message `messageId` says so through it.
  void RecoverFromFailedEngine(const EngineChoice& previous, int messageId);
  bool Speak(int messageId);

  CSynteHandler& synth_;
  IEngineSwitchHost& host_;
  // Set by a change that releases the engine before InitSynth runs (the voice chooser), so
  // that InitSynth can still go back to it.
  std::optional<EngineChoice> changingFrom_;
};

}  // namespace rv
