// The speech settings dialog: speed and pitch of the current voice on two scroll bars. The
// voice follows every step at once; the new value is announced at most every 100 ms per bar,
// and the value the keys stopped at is always said. Cancel puts the voice back and leaves the
// stored values as they were.
#pragma once

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTimer>

#include "core/shell/speech_scale.h"
#include "core/speech/speech_priority.h"
#include "ui/framework/ravika_dialog.h"

namespace rv {

class IAccessibilityHelper;
class IReadingSpeech;

class CSynthSettings : public CRavikaDialog {
  Q_OBJECT
 public:
  // `speech` announces the values; `helper` (may be null) leaves the bars' values to those
  // announcements.
  explicit CSynthSettings(IReadingSpeech& speech, QWidget* parent = nullptr, IAccessibilityHelper* helper = nullptr);

  QScrollBar* SpeedBar() const { return speed_; }
  QScrollBar* PitchBar() const { return pitch_; }
  void accept() override;
  void reject() override;

 private:
  void OnAction(QScrollBar* bar, int action);
  void OnValue(QScrollBar* bar, int value);
  // Says the bar's value; the value the keys stopped at waits behind the one being said.
  void Announce(QScrollBar* bar, int priority = kPriorityNormal);

  // How long after the last key the value left unsaid is said.
  static constexpr int kSettleMs = 150;

  IReadingSpeech& speech_;
  QScrollBar* speed_;   // 208
  QScrollBar* pitch_;   // 209
  int startSpeed_ = 100;
  int startPitch_ = 100;
  AnnounceLimiter speedAnnounce_;
  AnnounceLimiter pitchAnnounce_;
  QElapsedTimer clock_;
  QTimer settle_;
  QScrollBar* unsaid_ = nullptr;
};

}  // namespace rv
