// A dialog's own opening words (the information dialog's first line, the about box's texts)
// and the dialog's name come in one order: the name, then those words, each heard whole.
// The helper, when it announces the dialog, marks it as it shows and says the name and then
// the words handed here; without it the dialog says its caption and the words itself.
//
//     void CTietoaDlg::showEvent(QShowEvent* e) { ...; SpeakDialogOpening(speech_, this, firstLine); }
#pragma once

#include <QString>

class QWidget;

namespace rv {

class IReadingSpeech;

// Set by the helper on a dialog it will announce, before the dialog's own showEvent runs.
inline constexpr char kHelperAnnouncesProperty[] = "ravikaHelperAnnounces";
// The words the helper says after the dialog's name, in place of its focused control.
inline constexpr char kOpeningTextProperty[] = "ravikaOpeningText";
// Set on a control that a dialog moves the focus to and speaks itself (the fetch screen's
// results): the helper leaves that one focus to the dialog's own words.
inline constexpr char kFocusToldProperty[] = "ravikaFocusTold";

// Called from the dialog's showEvent; `text` may be empty (the name and the focus say it all).
// `speech` is what the dialog's maker handed it.
void SpeakDialogOpening(IReadingSpeech& speech, QWidget* dialog, const QString& text);
// Words a dialog says later by itself (the voice chooser's first voice once the lists came),
// behind what is being said and left to the desktop's screen reader while it speaks.
void SpeakDialogWords(IReadingSpeech& speech, const QString& text);

}  // namespace rv
