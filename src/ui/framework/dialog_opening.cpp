/*
 * Speaks a dialog's title and opening words unless the desktop's screen reader is on. When the
 * helper announces the dialog, the words are only stored on it as a property for the helper to
 * say.
 */
#include "ui/framework/dialog_opening.h"

#include <QVariant>
#include <QWidget>

#include "core/speech/speech_functions.h"
#include "core/speech/speech_priority.h"
#include "ui/framework/desktop_reader.h"
#include "ui/framework/speak_qt.h"

namespace rv {

void SpeakDialogOpening(IReadingSpeech& speech, QWidget* dialog, const QString& text) {
  // The desktop's screen reader reads the dialog itself.
  if (DesktopReaderSpeaks()) return;
  if (dialog->property(kHelperAnnouncesProperty).toBool()) {
    dialog->setProperty(kOpeningTextProperty, text);
    return;
  }
  StopSpeech(1);
  const QString title = dialog->windowTitle();
  // An empty text gives the title alone; otherwise the title and the text are joined with a
  // newline.
  SpeakAt(speech, text.isEmpty() ? title : title + QLatin1Char('\n') + text, kPriorityAnnouncement);
}

void SpeakDialogWords(IReadingSpeech& speech, const QString& text) {
  if (DesktopReaderSpeaks()) return;
  SpeakAt(speech, text, kPriorityAnnouncement);
}

}  // namespace rv
