// An edit field that speaks as the user types: each typed character by its name, and after
// Backspace the characters around the caret, so that a blind user knows what the field holds.
#pragma once

#include <QLineEdit>

#include "core/speech/key_echo.h"

namespace rv {

class IReadingSpeech;

class CSpeakingEdit : public QLineEdit {
  Q_OBJECT
 public:
  // `speech` echoes what is typed.
  explicit CSpeakingEdit(IReadingSpeech& speech, QWidget* parent = nullptr);
  void SetSpeaking(bool on) { speaking_ = on; }
  bool IsSpeaking() const { return speaking_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  IReadingSpeech& speech_;
  bool speaking_ = true;
  CTypingRun typing_;
};

}  // namespace rv
