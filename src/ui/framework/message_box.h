// The program's message boxes. Every box is spoken: speech stops, the accessibility helper is
// told a box of ours is up (so it does not announce the box itself), the text and a key hint
// are spoken at priority 191, the box is shown through the prompts, and speech stops again.
#pragma once

#include <QString>

#include "ui/framework/prompts.h"

class QWidget;

namespace rv {

// A box whose caller names no parent belongs to the main window, else to the active window.
BoxAnswer RavikaMessageBox(const QString& text, BoxKind kind = BoxKind::Ok,
                           BoxIcon icon = BoxIcon::Information, QWidget* parent = nullptr);

// A language-module string by number as an information box, an error box, or a question.
void ShowInfo(int stringId);
void ShowError(int stringId);
BoxAnswer AskYesNoCancel(int stringId);
// Texts the program holds itself.
void ShowInfoText(const QString& text);
void ShowErrorText(const QString& text);

}  // namespace rv
