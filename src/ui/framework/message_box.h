// The program's message boxes. Every box is spoken: speech stops, the accessibility helper is
// told a box of ours is up (so it does not announce the box itself), the text and a key hint
// are spoken at priority 191, the box is shown through the prompts, and speech stops again.
#pragma once

#include <QString>

#include "ui/framework/prompts.h"

class QWidget;

namespace rv {

// A box whose caller names no parent belongs to the main window, else to the active window.
// `prompts` show it and speak it: the program's own, or a test's.
BoxAnswer RavikaMessageBox(IPrompts& prompts, const QString& text, BoxKind kind = BoxKind::Ok,
                           BoxIcon icon = BoxIcon::Information, QWidget* parent = nullptr);

// A language-module string by number as an information box, an error box, or a question.
void ShowInfo(IPrompts& prompts, int stringId);
void ShowError(IPrompts& prompts, int stringId);
BoxAnswer AskYesNoCancel(IPrompts& prompts, int stringId);
// Texts the program holds itself.
void ShowInfoText(IPrompts& prompts, const QString& text);
void ShowErrorText(IPrompts& prompts, const QString& text);

}  // namespace rv
