// The about box: program name, version with its build date, and the copyright texts, read out
// after its name when it opens.
#pragma once

#include "ui/framework/ravika_dialog.h"

namespace rv {

class IReadingSpeech;

class CAboutDlg : public CRavikaDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(IReadingSpeech& speech, QWidget* parent = nullptr);
  // What the box reads out: the texts of 229, 210, 230, 231, 232 and "Paina enter".
  QString SpokenText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  IReadingSpeech& speech_;
};

}  // namespace rv
