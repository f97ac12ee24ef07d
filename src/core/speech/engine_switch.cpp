/*
 * Switches the speech engine through synth_ and reports to host_, keeping enough to go back when a
 * switch fails. CurrentEngineChoice records the four stored engine settings, with absent keys as
 * nullopt, and the running engine's kind and voice. InitSynth unloads, creates and initialises the
 * new engine, stores it and greets. On any failure RecoverFromFailedEngine puts the settings back
 * and reopens the previous engine, or else opens kShippedVoice as SAPI 5, and then shows the
 * failure. SpeakWithSapi and VoiceChosen rewrite the settings before an engine is opened, so they
 * first record the choice in changingFrom_, which the next InitSynth takes and clears.
 */
#include "core/speech/engine_switch.h"

#include <utility>

#include "core/base/format.h"
#include "core/base/text_convert.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_module.h"
#include "core/lang/voice_names.h"
#include "core/log/log.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/setting_handler.h"
#include "core/settings/setting_keys.h"
#include "core/speech/engine_texts.h"
#include "core/speech/speech_priority.h"

namespace rv {

// The text is offered only when the general synth type is SAPI 4 or 5. The voice name is trimmed
// of spaces and \t to \r at both ends before FinnishVoiceName.
std::optional<std::string> SpeakWithVoiceMenuText() {
  CRavikaReg reg;
  const int type = reg.GetSynthType(SettingReader::General);
  if (type != kSynteSapi4 && type != kSynteSapi5) return std::nullopt;
  std::string voice = reg.GetSapiSynthName();
  const auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!voice.empty() && isSpace(voice.back())) voice.pop_back();
  size_t first = 0;
  while (first < voice.size() && isSpace(voice[first])) ++first;
  return FormatLangText(LangString(kStrSpeakWithVoice), {FinnishVoiceName(voice.substr(first))});
}
namespace {

// A stored value exactly as it is, or nothing when the key is absent.
std::optional<std::string> StoredValue(const SettingKey& key) {
  static const std::string kAbsent(1, '\0');  // no INI value holds a zero byte
  ISettingHandler* settings = Settings();
  if (!settings) return std::nullopt;
  std::string value = settings->GetString(key.section, key.key, kAbsent);
  // A result equal to the default means the key is absent, while a stored empty string stays an
  // empty value.
  if (value == kAbsent) return std::nullopt;
  return value;
}

void PutBackValue(const SettingKey& key, const std::optional<std::string>& value) {
  ISettingHandler* settings = Settings();
  // A value equal to the stored one is not written again; an absent value is passed as a null
  // pointer.
  if (!settings || StoredValue(key) == value) return;
  settings->WriteString(key.section, key.key, value ? &*value : nullptr);
}

}  // namespace

bool CEngineSwitch::UnloadSynth() {
  synth_.SetBusy(true);
  synth_.Release();
  return true;
}

bool CEngineSwitch::Speak(int messageId) {
  return synth_.Speak(Utf8ToUtf16(LangString(messageId)), kPriorityGreeting, false, nullptr, 0);
}

CEngineSwitch::EngineChoice CEngineSwitch::CurrentEngineChoice() {
  EngineChoice choice;
  choice.synthType = StoredValue(setting::kSynthType);
  choice.synthName = StoredValue(setting::kSynthName);
  choice.sapiSynth = StoredValue(setting::kSapiSynth);
  choice.sapiSynthName = StoredValue(setting::kSapiSynthName);
  const int kind = synth_.EngineKind();
  // With no engine loaded or no readable voice name, the choice records the settings only.
  if (kind < 0 || synth_.GetName(choice.voice) < 0) return choice;
  // The Mikropuhe library is what kind 0 falls back to; creating kind 0 again finds it.
  choice.kind = kind == kSynteMikropuheLibrary ? kSynteMpnt : kind;
  return choice;
}

bool CEngineSwitch::ReturnToEngine(const EngineChoice& choice) {
  PutBackValue(setting::kSynthType, choice.synthType);
  PutBackValue(setting::kSynthName, choice.synthName);
  PutBackValue(setting::kSapiSynth, choice.sapiSynth);
  PutBackValue(setting::kSapiSynthName, choice.sapiSynthName);
  // The settings are put back even when there is no engine to reopen.
  if (choice.kind < 0) return false;
  if (synth_.DoCommand(choice.kind) >= 0 && synth_.Init2(choice.voice) >= 0) {
    synth_.RestoreSpeedAndPitch();
    return true;
  }
  // A failed reopen is released, so the fallback starts from nothing.
  synth_.Release();
  return false;
}

bool CEngineSwitch::OpenFallbackEngine() {
  if (synth_.DoCommand(kSynteSapi5) >= 0 && synth_.Init2(std::string(kShippedVoice)) >= 0) {
    synth_.RestoreSpeedAndPitch();
    return true;
  }
  synth_.Release();
  return false;
}

void CEngineSwitch::RecoverFromFailedEngine(const EngineChoice& previous, int messageId) {
  const bool returned = ReturnToEngine(previous);
  // The fallback engine is tried only when the previous engine could not be reopened.
  const bool fellBack = !returned && OpenFallbackEngine();
  synth_.SetBusy(false);
  if (fellBack) {
    LogLine("CRA:InitSynth, speech goes on with espeak-ng");
    host_.EngineSpeaks();
  }
  std::string text = LangString(messageId);
  if (fellBack) text += std::string("\n") + kSpeechGoesOnWithEspeakText;
  host_.ShowFailure(text);
}

void CEngineSwitch::EngineGivenUp() {
  // Released already; the settings keep naming the chosen engine for the next start.
  if (synth_.IsLoaded()) return;
  host_.Beep();
  synth_.SetBusy(true);
  // No engine to go back to; the settings are put back as they are.
  RecoverFromFailedEngine(CurrentEngineChoice(), kStrSynthStartFailed);
}

bool CEngineSwitch::InitSynth(int kind, bool store, const std::string& voice) {
  CRavikaReg reg;
  // A failed change goes back to the engine in use, so that its message is heard.
  const EngineChoice previous =
      changingFrom_ ? *std::exchange(changingFrom_, std::nullopt) : CurrentEngineChoice();
  UnloadSynth();
  synth_.SetBusy(true);
  const std::string name = voice.empty() ? reg.GetSynthName() : voice;
  // Only the kinds 0 to 2 are accepted.
  if (kind < 0 || kind > 2) {
    LogLine("CRA:InitSynth, invalid synth type! %d", kind);
    RecoverFromFailedEngine(previous, kStrUnknownSynth);
    return false;
  }
  if (const HRESULT hr = synth_.DoCommand(kind); hr < 0) {
    LogLine("Syntetisaattorin luominen ei onnistunut, hr=%x", static_cast<unsigned>(hr));
    RecoverFromFailedEngine(previous, kStrSynthStartFailed);
    return false;
  }
  if (synth_.Init2(name) < 0) {
    host_.Beep();
    LogLine("Syntetisaattorin alustus ei onnistunut! gle %ld", 0L);
    synth_.Release();
    RecoverFromFailedEngine(previous, kStrSynthStartFailed);
    return false;
  }
  // The engine may have opened another voice than the one asked for; that one is stored.
  std::string opened;
  // When the engine cannot name its voice, the requested name is stored.
  if (synth_.GetName(opened) < 0) opened = name;
  if (store) reg.SetSynthesizer(kind, opened);
  synth_.RestoreSpeedAndPitch();
  synth_.SetBusy(false);
  host_.EngineSpeaks();
  Speak(kStrGreeting);
  return true;
}

void CEngineSwitch::SpeakWithMikropuhe() {
  if (InitSynth(kSynteMpnt, true, std::string())) {
    Speak(kStrMikropuheOn);
    CRavikaReg().SetSynthType(kSynteMpnt);
  }
}

void CEngineSwitch::SpeakWithSapi() {
  CRavikaReg reg;
  // The types stored below are put back when the engine cannot be opened.
  if (!changingFrom_) changingFrom_ = CurrentEngineChoice();
  int type = reg.GetSynthType(SettingReader::General);
  // A general type of 0 takes the stored SAPI type, and both settings are then set to that type.
  if (type == 0) type = reg.GetSapiSynth();
  reg.SetSynthType(type);
  reg.SetSapiSynth(type);
  if (InitSynth(type, true, reg.GetSapiSynthName())) Speak(kStrSpeechOn);
}

void CEngineSwitch::SpeakWithSapi5() {
  if (InitSynth(kSynteSapi5, true, std::string())) {
    Speak(kStrSpeechOn);
    CRavikaReg().SetSynthType(kSynteSapi5);
  }
}

void CEngineSwitch::VoiceChosen(int kind, const std::string& voice) {
  // The choice is recorded before the new engine is written to the settings, so the next InitSynth
  // can go back to it when the new engine fails.
  changingFrom_ = CurrentEngineChoice();
  UnloadSynth();
  CRavikaReg().SetSynthesizer(kind, voice);
}

}  // namespace rv
