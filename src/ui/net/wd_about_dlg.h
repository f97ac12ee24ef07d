// The fetch screen's about box ("Tietoja pikahausta"): its version line and a description of the
// screen in a read-only text field.
#pragma once

#include <QDialog>

class QTextEdit;

namespace rv {

class IReadingSpeech;

// The description of the fetch screen shown in the about box.
extern const char* const kFetchHelpText;

class CWDAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CWDAboutDlg(IReadingSpeech& speech, QWidget* parent = nullptr);
  QTextEdit* HelpField() const { return help_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  IReadingSpeech& speech_;
  QTextEdit* help_;  // 30024
};

}  // namespace rv
