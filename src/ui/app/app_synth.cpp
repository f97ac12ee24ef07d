// Engine changes (InitSynth, UnloadSynth) and the speech commands of the application.
#include <QApplication>

#include "core/lang/lang_module.h"
#include "core/log/log.h"
#include "core/base/format.h"
#include "core/settings/ravika_reg.h"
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

bool CRavikaApp::InitSynth(int kind, bool store, const std::string& voice) {
  CRavikaReg reg;
  // 1.
  UnloadSynth();
  synth_.SetBusy(true);
  // 2.
  const std::string name = voice.empty() ? reg.GetSynthName() : voice;
  // 3.
  if (kind < 0 || kind > 2) {
    LogLine("CRA:InitSynth, invalid synth type! %d", kind);
    ShowError(kStrUnknownSynth);
    synth_.SetBusy(false);
    return false;
  }
  // 4.
  if (const HRESULT hr = synth_.DoCommand(kind); hr < 0) {
    LogLine("Syntetisaattorin luominen ei onnistunut, hr=%x", static_cast<unsigned>(hr));
    ShowError(kStrSynthStartFailed);
    synth_.SetBusy(false);
    return false;
  }
  // 5.
  if (synth_.Init2(name) < 0) {
    QApplication::beep();
    LogLine("Syntetisaattorin alustus ei onnistunut! gle %ld", 0L);
    ShowError(kStrSynthStartFailed);
    reg.SetAutoLoad(false);
    synth_.Release();
    synth_.SetBusy(false);
    return false;
  }
  // 6.
  std::string opened;
  if (synth_.GetName(opened) < 0) opened = name;
  if (store) reg.SetSynthesizer(kind, opened);
  // 7.
  synth_.RestoreSpeedAndPitch();
  synth_.SetBusy(false);
  // 8.
  if (reg.GetMSAA() && !helperStarted_ && services_.makeAccessibilityHelper) {
    helper_ = services_.makeAccessibilityHelper();
    if (helper_) {
      helper_->SetSpeaker(&synth_);
      if (const int rc = helper_->StartIt(); rc != 0) {
        LogLine("MSAAInitFailed gle %ld", static_cast<long>(rc));
        ShowError(kStrHelperNotStarted);
        helper_.reset();
      } else {
        helperStarted_ = true;
        SetAccessHelper(helper_.get());
      }
    }
  }
  // 9.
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
    ui.SetText(QString::fromStdString(FormatLangText(LangString(kStrSpeakWithVoice), {voice.toStdString()})));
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
  CSelectSynth dlg(mainFrame_.get());
  if (Prompts().Exec(dlg) != QDialog::Accepted) return;
  StopSpeech(1);
  UnloadSynth();
  CRavikaReg().SetSynthesizer(dlg.ChosenKind(), dlg.ChosenVoice());
  mainFrame_->PostCommand(kCmdSpeakSapi);
}

void CRavikaApp::OnSpeedCommand(int id) { SpeedCommand(id == kCmdSpeechFaster); }

}  // namespace rv
