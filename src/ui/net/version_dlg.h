// The update offer (dialog 144 of the language module): the heading, the version in use, the
// latest version and the description, spoken with the keys to press. "&Päivitä" (1) updates;
// the other button (2) skips, or reads "Lopeta" and ends the program when the update is
// mandatory.
#pragma once

#include <QBasicTimer>

#include "core/net/update_record.h"
#include "ui/framework/ravika_dialog.h"

class QPlainTextEdit;
class QPushButton;

namespace rv {
class IAccessibilityHelper;
class IReadingSpeech;
}

namespace rv {

class CVersionDlg : public CRavikaDialog {
  Q_OBJECT
 public:
  // `speech` reads the offer out; `helper` (may be null) is held back meanwhile.
  CVersionDlg(IReadingSpeech& speech, const UpdateRecord& record, bool mandatory, QWidget* parent = nullptr,
              IAccessibilityHelper* helper = nullptr);

  QString Text() const { return text_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  IReadingSpeech& speech_;
  QPlainTextEdit* field_;  // 1004
  QPushButton* cancel_;    // 2
  QString text_;
  bool mandatory_;
  QBasicTimer unsuppress_;  // 9845
  IAccessibilityHelper* helper_;
};

}  // namespace rv
