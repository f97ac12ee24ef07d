// Engine changes (InitSynth, UnloadSynth) and the speech commands of the application.
#include <QApplication>
#include <optional>
#include <utility>

#include "core/lang/voice_names.h"
#include "core/lang/lang_module.h"
#include "core/log/log.h"
#include "core/base/format.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/setting_handler.h"
#include "core/settings/setting_keys.h"
#include "core/speech/engine_texts.h"
#include "core/speech/speech_functions.h"
#include "ui/framework/lang_qt.h"
#include "ui/app/main_frame.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/app/ravika_app.h"
#include "ui/framework/speak_qt.h"
#include "ui/speech/select_synth.h"
#include "core/speech/speech_priority.h"
#include "core/shell/command_ids.h"

namespace rv {

bool CRavikaApp::Speak(const QString& text, int priority) {
  return synth_.Speak(text.toStdU16String(), priority, false, nullptr, 0);
}

bool CRavikaApp::UnloadSynth() {
  synth_.SetBusy(true);
  synth_.Release();
  return true;
}

namespace {

// A stored value exactly as it is, or nothing when the key is absent.
std::optional<std::string> StoredValue(const SettingKey& key) {
  static const std::string kAbsent(1, '\0');  // no INI value holds a zero byte
  ISettingHandler* settings = Settings();
  if (!settings) return std::nullopt;
  std::string value = settings->GetString(key.section, key.key, kAbsent);
  if (value == kAbsent) return std::nullopt;
  return value;
}

void PutBackValue(const SettingKey& key, const std::optional<std::string>& value) {
  ISettingHandler* settings = Settings();
  if (!settings || StoredValue(key) == value) return;
  settings->WriteString(key.section, key.key, value ? &*value : nullptr);
}

}  // namespace

CRavikaApp::EngineChoice CRavikaApp::CurrentEngineChoice() {
  EngineChoice choice;
  choice.synthType = StoredValue(setting::kSynthType);
  choice.synthName = StoredValue(setting::kSynthName);
  choice.sapiSynth = StoredValue(setting::kSapiSynth);
  choice.sapiSynthName = StoredValue(setting::kSapiSynthName);
  const int kind = synth_.EngineKind();
  if (kind < 0 || synth_.GetName(choice.voice) < 0) return choice;
  // The Mikropuhe library is what kind 0 falls back to; creating kind 0 again finds it.
  choice.kind = kind == kSynteMikropuheLibrary ? kSynteMpnt : kind;
  return choice;
}

bool CRavikaApp::ReturnToEngine(const EngineChoice& choice) {
  PutBackValue(setting::kSynthType, choice.synthType);
  PutBackValue(setting::kSynthName, choice.synthName);
  PutBackValue(setting::kSapiSynth, choice.sapiSynth);
  PutBackValue(setting::kSapiSynthName, choice.sapiSynthName);
  if (choice.kind < 0) return false;
  if (synth_.DoCommand(choice.kind) >= 0 && synth_.Init2(choice.voice) >= 0) {
    synth_.RestoreSpeedAndPitch();
    return true;
  }
  synth_.Release();
  return false;
}

bool CRavikaApp::OpenFallbackEngine() {
  if (synth_.DoCommand(kSynteSapi5) >= 0 && synth_.Init2(std::string(kShippedVoice)) >= 0) {
    synth_.RestoreSpeedAndPitch();
    return true;
  }
  synth_.Release();
  return false;
}

void CRavikaApp::RecoverFromFailedEngine(const EngineChoice& previous, int messageId) {
  // AutoLoad stays as it is: a start after a passing fault tries the chosen engine again, and
  // one that still fails speaks through espeak-ng instead of staying silent.
  const bool returned = ReturnToEngine(previous);
  const bool fellBack = !returned && OpenFallbackEngine();
  synth_.SetBusy(false);
  if (fellBack) {
    LogLine("CRA:InitSynth, speech goes on with espeak-ng");
    StartHelperWithEngine();
  }
  QString text = LangQ(messageId);
  if (fellBack) text += QStringLiteral("\n") + QString::fromUtf8(kSpeechGoesOnWithEspeakText);
  ShowErrorText(prompts_, text);
}

void CRavikaApp::StartHelperWithEngine() {
  // The helper speaks through this engine, so it starts only once the engine is there.
  if (!CRavikaReg().GetMSAA() || helperStarted_ || !services_.makeAccessibilityHelper) return;
  helper_ = services_.makeAccessibilityHelper();
  if (!helper_) return;
  helper_->SetSpeaker(&synth_);
  if (const int rc = helper_->StartIt(); rc != 0) {
    LogLine("MSAAInitFailed gle %ld", static_cast<long>(rc));
    ShowError(prompts_, kStrHelperNotStarted);
    helper_.reset();
  } else {
    helperStarted_ = true;
    if (services_.network) services_.network->SetAccessHelper(helper_.get());
  }
}

void CRavikaApp::OnEngineGivenUp() {
  // Released already; the settings keep naming the chosen engine for the next start.
  if (synth_.IsLoaded()) return;
  QApplication::beep();
  synth_.SetBusy(true);
  // No engine to go back to; the settings are put back as they are.
  RecoverFromFailedEngine(CurrentEngineChoice(), kStrSynthStartFailed);
}

bool CRavikaApp::InitSynth(int kind, bool store, const std::string& voice) {
  CRavikaReg reg;
  // A failed change goes back to the engine in use, so that its message is heard.
  const EngineChoice previous =
      changingFrom_ ? *std::exchange(changingFrom_, std::nullopt) : CurrentEngineChoice();
  UnloadSynth();
  synth_.SetBusy(true);
  const std::string name = voice.empty() ? reg.GetSynthName() : voice;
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
    QApplication::beep();
    LogLine("Syntetisaattorin alustus ei onnistunut! gle %ld", 0L);
    synth_.Release();
    RecoverFromFailedEngine(previous, kStrSynthStartFailed);
    return false;
  }
  // The engine may have opened another voice than the one asked for; that one is stored.
  std::string opened;
  if (synth_.GetName(opened) < 0) opened = name;
  if (store) reg.SetSynthesizer(kind, opened);
  synth_.RestoreSpeedAndPitch();
  synth_.SetBusy(false);
  StartHelperWithEngine();
  synth_.Speak(QString::fromStdString(LangString(kStrGreeting)).toStdU16String(), kPriorityGreeting, false, nullptr, 0);
  return true;
}

void CRavikaApp::OnSpeakMikropuheNT(int) {
  if (InitSynth(0, true, std::string())) {
    Speak(LangQ(kStrMikropuheOn), kPriorityGreeting);
    CRavikaReg().SetSynthType(0);
  }
}

void CRavikaApp::OnSpeakSapi(int) {
  CRavikaReg reg;
  // The types stored below are put back when the engine cannot be opened.
  if (!changingFrom_) changingFrom_ = CurrentEngineChoice();
  int type = reg.GetSynthType(SettingReader::General);
  if (type == 0) type = reg.GetSapiSynth();
  reg.SetSynthType(type);
  reg.SetSapiSynth(type);
  if (InitSynth(type, true, reg.GetSapiSynthName())) Speak(LangQ(kStrSpeechOn), kPriorityGreeting);
}

void CRavikaApp::OnUpdateSpeakSapi(CmdUI& ui) {
  CRavikaReg reg;
  const int type = reg.GetSynthType(SettingReader::General);
  if (type == 1 || type == 2) {
    const QString voice = QString::fromStdString(reg.GetSapiSynthName()).trimmed();
    ui.SetText(QString::fromStdString(FormatLangText(LangString(kStrSpeakWithVoice), {FinnishVoiceName(voice.toStdString())})));
  }
}

void CRavikaApp::OnSpeakSapi5(int) {
  if (InitSynth(2, true, std::string())) {
    Speak(LangQ(kStrSpeechOn), kPriorityGreeting);
    CRavikaReg().SetSynthType(2);
  }
}

void CRavikaApp::OnSpeakNoSynth(int) {
  if (!UnloadSynth()) LogLine("CRVA: UnloadSynth returned error!");
}

void CRavikaApp::OnChooseVoice(int) {
  CSelectSynth dlg(prompts_, mainFrame_.get(), services_.voiceListers);
  if (prompts_.Exec(dlg) != QDialog::Accepted) return;
  StopSpeech(1);
  changingFrom_ = CurrentEngineChoice();
  UnloadSynth();
  CRavikaReg().SetSynthesizer(dlg.ChosenKind(), dlg.ChosenVoice());
  mainFrame_->PostCommand(kCmdSpeakSapi);
}

void CRavikaApp::OnSpeedCommand(int id) { SpeedCommand(id == kCmdSpeechFaster); }

}  // namespace rv
