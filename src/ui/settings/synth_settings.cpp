#include "ui/settings/synth_settings.h"

#include <QLabel>
#include <QVBoxLayout>
#include <utility>

#include "core/lang/dialog_ids.h"
#include "core/lang/lang_module.h"
#include "core/settings/ravika_reg.h"
#include "core/speech/speech_functions.h"
#include "core/speech/synte.h"
#include "ui/framework/access_helper.h"
#include "ui/framework/speak_qt.h"
#include "core/speech/speech_priority.h"

namespace rv {
namespace {

QScrollBar* MakeBar(QWidget* parent, int32_t range, int value) {
  auto* bar = new QScrollBar(Qt::Horizontal, parent);
  const int min = RangeMin(range), max = RangeMax(range);
  bar->setRange(min, max);
  bar->setSingleStep(1);
  bar->setPageStep(std::max(1, (max - min) / 10));
  bar->setValue(value);
  bar->setFocusPolicy(Qt::StrongFocus);
  // Right, Up and Page Up raise the value, as the user hears it rise.
  bar->setInvertedControls(false);
  return bar;
}

}  // namespace

CSynthSettings::CSynthSettings(IReadingSpeech& speech, QWidget* parent, IAccessibilityHelper* helper)
    : CRavikaDialog(kDlgSpeechSettings, parent), speech_(speech) {
  clock_.start();
  CSynteHandler* d = SpeechDispatcher();
  int32_t speedRange = (256 << 16) | 16, pitchRange = (256 << 16) | 16;
  if (d) {
    d->SpeedGet(startSpeed_);
    d->PitchGet(startPitch_);
  }
  GetSpeedRange(speedRange);
  GetPitchRange(pitchRange);
  auto* layout = new QVBoxLayout(this);
  auto* speedLabel = new QLabel(QStringLiteral("&Nopeus:"), this);
  speed_ = MakeBar(this, speedRange, startSpeed_);
  SetControlId(speed_, 208);
  speedLabel->setBuddy(speed_);
  auto* pitchLabel = new QLabel(QStringLiteral("&Äänenkorkeus:"), this);
  pitch_ = MakeBar(this, pitchRange, startPitch_);
  SetControlId(pitch_, 209);
  pitchLabel->setBuddy(pitch_);
  layout->addWidget(speedLabel);
  layout->addWidget(speed_);
  layout->addWidget(pitchLabel);
  layout->addWidget(pitch_);
  layout->addWidget(MakeOkCancel());
  // The bars announce their own values; the helper would only repeat them.
  if (helper) {
    helper->SuppressWindow(speed_, kSuppressValueChanges);
    helper->SuppressWindow(pitch_, kSuppressValueChanges);
  }
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] {
    // Behind the value being said, not over it: each heard whole, the last one last.
    if (QScrollBar* bar = std::exchange(unsaid_, nullptr)) Announce(bar, -kPriorityNormal);
  });
  for (QScrollBar* bar : {speed_, pitch_}) {
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) { OnAction(bar, action); });
    connect(bar, &QAbstractSlider::valueChanged, this, [this, bar](int value) { OnValue(bar, value); });
  }
}

void CSynthSettings::OnAction(QScrollBar* bar, int action) {
  // Home and End move one step, as the line keys do.
  if (action == QAbstractSlider::SliderToMinimum) {
    bar->setSliderPosition(ScrollValue(bar->value(), bar->minimum(), bar->maximum(), ScrollAction::Top));
  } else if (action == QAbstractSlider::SliderToMaximum) {
    bar->setSliderPosition(ScrollValue(bar->value(), bar->minimum(), bar->maximum(), ScrollAction::Bottom));
  }
}

void CSynthSettings::OnValue(QScrollBar* bar, int value) {
  const bool isSpeed = bar == speed_;
  if (isSpeed) {
    SpeedSet(value);
  } else {
    PitchSet(value);
  }
  AnnounceLimiter& limit = isSpeed ? speedAnnounce_ : pitchAnnounce_;
  if (!limit.ShouldAnnounce(clock_.elapsed())) {
    // A value passed over in a burst of keys may be the one the user stops at: it is said
    // once the keys stop.
    unsaid_ = bar;
    settle_.start();
    return;
  }
  if (unsaid_ == bar) {
    unsaid_ = nullptr;
    settle_.stop();
  }
  Announce(bar);
}

void CSynthSettings::Announce(QScrollBar* bar, int priority) {
  const std::string value = std::to_string(bar->value());
  const std::string text = FormatLangText(LangString(bar == speed_ ? kStrSpeedValue : kStrPitchValue), {value});
  // A value the keys asked for cuts what was being said (the bar's name with its old value);
  // the value the keys stopped at waits behind the one being said.
  if (priority > 0) StopSpeech(1);
  SpeakAt(speech_, QString::fromStdString(text.empty() ? value : text), priority);
}

void CSynthSettings::accept() {
  settle_.stop();
  if (IsSynthLoaded()) {
    CSynteHandler* d = SpeechDispatcher();
    if (!d || d->SpeedSet(speed_->value()) < 0 || d->PitchSet(pitch_->value()) < 0) return;
    CRavikaReg reg;
    reg.SetSpeed(speed_->value());
    reg.SetPitch(pitch_->value());
  }
  CRavikaDialog::accept();
}

void CSynthSettings::reject() {
  // The voice goes back to where it was; the stored values were never touched, and writing
  // the engine's values over them would lose a value the engine does not take as it is.
  settle_.stop();
  SpeedSet(startSpeed_);
  PitchSet(startPitch_);
  CRavikaDialog::reject();
}

}  // namespace rv
