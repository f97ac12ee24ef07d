// The progress window of long work on the user-interface thread (library loading and the
// library's commands): one object for the program's life, a window only while work runs. It
// shows itself maximized, keeps its owner's window disabled, and lets the work poll for the
// user's cancel request between its steps.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;

namespace rv {

class CTempDlg : public QDialog {
  Q_OBJECT
 public:
  CTempDlg();

  // Creates the window for `owner` (its top-level window is disabled while this one exists).
  void ShowFor(QWidget* owner);
  // A window for work that goes on beside the user's own: small, over `owner`'s window, which
  // stays usable and keeps the keys.
  void ShowBeside(QWidget* owner);
  // Shows `text` on the text line when it is visible, or always with `repaint`.
  void SetText(const QString& text, bool repaint = false);
  void SetCaption(const QString& caption);
  // Handles every waiting event, then returns the cancel request and clears it.
  bool Poll();
  // Enables the owner again and takes the window down.
  void CloseWindow();
  bool IsOpen() const { return open_; }
  const QString& Text() const { return text_; }

  // The Cancel button (2) or Escape: ask the work to stop.
  void RequestCancel();

 signals:
  void cancelRequested();

 protected:
  void reject() override { RequestCancel(); }
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* line_;          // control 203
  QPushButton* cancel_;   // button 2
  QString text_;
  QString caption_;
  QPointer<QWidget> disabledOwner_;
  // Where the keys go back when the window closes: the owner, or the focus before it.
  QPointer<QWidget> focusBefore_;
  bool cancelRequested_ = false;
  bool open_ = false;
};

}  // namespace rv
