// The about box: program name, version with its build date, and the copyright texts, read out
// when it opens while the accessibility helper is held back for a moment.
#pragma once

#include <QBasicTimer>

#include "ui/framework/ravika_dialog.h"

namespace rv {

class IAccessibilityHelper;

class CAboutDlg : public CRavikaDialog {
  Q_OBJECT
 public:
  // `helper` (may be null) is held back while the box reads itself out.
  explicit CAboutDlg(QWidget* parent = nullptr, IAccessibilityHelper* helper = nullptr);
  // What the box reads out: the texts of 229, 210, 230, 231, 232 and "Paina enter".
  QString SpokenText() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QBasicTimer unsuppress_;  // 9845
  IAccessibilityHelper* helper_;
};

}  // namespace rv
