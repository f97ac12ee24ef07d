// The fetch screen's settings ("Asetukset"): the download server, the switches of a run, and
// the two end sounds, each chosen with a file dialog and played once through the program's
// audio output.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace rv {

class IPrompts;

class CAsetuksetDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAsetuksetDlg(IPrompts& prompts, QWidget* parent = nullptr);

  QCheckBox* Box(int id) const;
  QLineEdit* ServerField() const { return server_; }
  // Buttons 30201 and 30206.
  void ChooseGoodSound();
  void ChooseBadSound();

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ChooseSound(bool good);

  IPrompts& prompts_;
  QLineEdit* server_;
};

}  // namespace rv
