// Everything that waits for a person goes through one interface: message boxes, questions,
// the file, folder and font choosers, running a dialog modally, and the speech those boxes and
// dialogs speak with. The program uses the Qt implementation; tests hand in their own and
// answer without anyone at the keyboard.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace rv {

class IReadingSpeech;

enum class BoxIcon { None, Information, Warning, Error, Question };
enum class BoxKind { Ok, OkCancel, YesNoCancel, YesNo, RetryCancel };
// The button a box was closed with.
enum class BoxAnswer { Ok, Cancel, Yes, No, Retry };

class IPrompts {
 public:
  virtual ~IPrompts() = default;
  virtual BoxAnswer MessageBox(QWidget* parent, const QString& text, const QString& title,
                               BoxKind kind, BoxIcon icon) = 0;
  // An existing file, or empty when cancelled. `filters` are "Description (*.a *.b)" entries,
  // numbered from 1 as the program's commands name them: `filterIndex` is the number of the one
  // shown first (0 or a number past the list shows the first) and returns the number of the one
  // in use when the dialog closed.
  virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& startFolder,
                               const QStringList& filters, int& filterIndex) = 0;
  // A folder, or empty when cancelled.
  virtual QString ExistingFolder(QWidget* parent, const QString& title, const QString& startFolder) = 0;
  // True with the chosen font in `font`.
  virtual bool ChooseFont(QWidget* parent, QFont& font) = 0;
  // Runs a dialog modally and returns its result code (QDialog::Accepted or Rejected).
  virtual int Exec(QDialog& dialog) = 0;
  // What the boxes and the dialogs shown through these prompts speak with.
  virtual IReadingSpeech& Speech() = 0;
};

// The Qt implementation: one object that shows the real dialogs and speaks through the
// program's speech dispatcher. The application object hands it (or a test's own prompts) to
// everything it creates.
IPrompts& QtPrompts();

}  // namespace rv
