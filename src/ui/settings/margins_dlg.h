// The margins dialog (command 3017): the left and right margin of one kind of text ("Article"
// or "Document", in twips) within the limits LeftMax and RightMax of section "Margins". OK
// stores the values for that kind, or for both kinds when the box for both is ticked; the view
// then applies them to its text.
#pragma once

#include <string>

#include "ui/framework/ravika_dialog.h"

class QCheckBox;
class QSpinBox;

namespace rv {

class CMarginaalitDlg : public CRavikaDialog {
  Q_OBJECT
 public:
  explicit CMarginaalitDlg(std::string kind, QWidget* parent = nullptr);

  QSpinBox* LeftBox() const { return left_; }
  QSpinBox* RightBox() const { return right_; }
  QCheckBox* BothBox() const { return both_; }

  void accept() override;

 private:
  std::string kind_;
  QSpinBox* left_;
  QSpinBox* right_;
  QCheckBox* both_;
};

}  // namespace rv
