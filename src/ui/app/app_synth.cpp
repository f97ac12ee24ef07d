// The application's side of the engine changes (the changes themselves are CEngineSwitch's) and
// its speech commands.
#include <QApplication>

#include "core/log/log.h"
#include "core/settings/ravika_reg.h"
#include "core/shell/command_ids.h"
#include "core/speech/speech_functions.h"
#include "ui/app/main_frame.h"
#include "ui/app/ravika_app.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/speech/select_synth.h"

namespace rv {

// Passes the application's speech, beeps and failure texts to its synthesizer and prompts, and
// starts the accessibility helper once an engine can speak. It also turns the speak-with,
// no-synth, choose-voice and speed menu commands into calls on engines_.
bool CRavikaApp::Speak(const QString& text, int priority) {
  return synth_.Speak(text.toStdU16String(), priority, false, nullptr, 0);
}

void CRavikaApp::Beep() { QApplication::beep(); }

void CRavikaApp::ShowFailure(const std::string& text) { ShowErrorText(prompts_, QString::fromStdString(text)); }

// helperStarted_ is set only after a successful StartIt, so a failed start drops the helper and a
// later call tries again.
void CRavikaApp::EngineSpeaks() {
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
    // The network side gets the helper only when it started.
    if (services_.network) services_.network->SetAccessHelper(helper_.get());
  }
}

void CRavikaApp::OnSpeakMikropuheNT(int) { engines_.SpeakWithMikropuhe(); }

void CRavikaApp::OnSpeakSapi(int) { engines_.SpeakWithSapi(); }

void CRavikaApp::OnUpdateSpeakSapi(CmdUI& ui) {
  if (const std::optional<std::string> text = SpeakWithVoiceMenuText()) ui.SetText(QString::fromStdString(*text));
}

void CRavikaApp::OnSpeakSapi5(int) { engines_.SpeakWithSapi5(); }

void CRavikaApp::OnSpeakNoSynth(int) {
  if (!engines_.UnloadSynth()) LogLine("CRVA: UnloadSynth returned error!");
}

// Speech stops before the new voice is set, and kCmdSpeakSapi is posted, so it runs after this
// command has returned.
void CRavikaApp::OnChooseVoice(int) {
  CSelectSynth dlg(prompts_, mainFrame_.get(), services_.voiceListers);
  if (prompts_.Exec(dlg) != QDialog::Accepted) return;
  StopSpeech(1);
  engines_.VoiceChosen(dlg.ChosenKind(), dlg.ChosenVoice());
  mainFrame_->PostCommand(kCmdSpeakSapi);
}

// Any id other than kCmdSpeechFaster counts as slower.
void CRavikaApp::OnSpeedCommand(int id) { SpeedCommand(id == kCmdSpeechFaster); }

}  // namespace rv
