// The progress window of the fetch screen's run and of the update download ("Haetaan
// tiedostoja"): the file, its size, the amount done with a bar, and "&Keskeytä", which only
// raises a flag the work reads when it pumps the window. It opens maximised, modal over every
// other window (a modal owner would otherwise keep the keyboard from it), and takes the focus:
// the focus rests on the bar, whose accessible name is the whole progress text, so that asking
// where the focus is (Ctrl+Shift+Space) tells the progress. Escape cancels as "&Keskeytä" does.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace rv {

class CHaetaan : public QDialog {
  Q_OBJECT
 public:
  explicit CHaetaan(QWidget* owner);
  ~CHaetaan() override;

  // Shows the window maximised and disables the owner; the texts start at 0 and " * * *".
  void Open();
  void CloseWindow();

  void SetCaption(const QString& caption);
  void SetFileText(const QString& name);
  void SetSize(std::uint64_t bytes);
  // 0..100; the text is rewritten only when the value changes.
  void SetPercent(int percent);
  int Percent() const { return percent_; }
  // The caption and the three texts in one: what the bar's accessible name says.
  QString ProgressText() const;
  // Handles waiting events; returns the cancel request and clears it.
  bool Pump();
  bool CancelRequested() const { return cancel_; }

  QLabel* FileLabel() const { return file_; }
  QLabel* SizeLabel() const { return size_; }
  QLabel* AmountLabel() const { return amount_; }
  QProgressBar* Bar() const { return bar_; }

 signals:
  void cancelPressed();

 protected:
  // Escape and the close button ask the work to stop, as "&Keskeytä" does.
  void reject() override;

 private:
  void UpdateProgressText();

  QLabel* file_;        // 30017
  QLabel* size_;        // 30018
  QLabel* amount_;      // 30019
  QProgressBar* bar_;   // 30007
  QPushButton* stop_;   // 2
  QPointer<QWidget> owner_;
  QPointer<QWidget> disabledOwner_;
  int percent_ = -1;
  bool cancel_ = false;
};

}  // namespace rv
