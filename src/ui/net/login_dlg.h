// The login dialog of the download server ("Windows Ravika kirjautuminen"): user name and a
// masked password, filled from the settings. OK stores what changed (the password enciphered).
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace rv {

class IPrompts;
class IReadingSpeech;

class CLoginDlg : public QDialog {
  Q_OBJECT
 public:
  // `speech` names the dialog as it opens.
  explicit CLoginDlg(IReadingSpeech& speech, QWidget* parent = nullptr);
  // The copies of the password are overwritten.
  ~CLoginDlg() override;

  QLineEdit* UserField() const { return user_; }
  QLineEdit* PasswordField() const { return password_; }
  // After OK: what was entered.
  std::string User() const;
  std::string Password() const;

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  IReadingSpeech& speech_;
  QLineEdit* user_;      // 30051
  QLineEdit* password_;  // 30052
  std::string storedPassword_;
};

// Shows the dialog through `prompts`; true (OK) with the entered values.
bool AskLogin(IPrompts& prompts, QWidget* parent, std::string& user, std::string& password);

}  // namespace rv
