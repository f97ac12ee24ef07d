// "Siirry sivulle": asks a book's page by its number (or its label, "xi"), in one speaking
// edit field.
#pragma once

#include "ui/framework/ravika_dialog.h"

namespace rv {

class CSpeakingEdit;
class IReadingSpeech;

class CGoToPageDlg : public CRavikaDialog {
  Q_OBJECT
 public:
  explicit CGoToPageDlg(IReadingSpeech& speech, QWidget* parent = nullptr);
  QString Page() const;
  CSpeakingEdit* Edit() const { return edit_; }

 private:
  CSpeakingEdit* edit_;  // 240
};

}  // namespace rv
