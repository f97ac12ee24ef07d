// The program's own file and font dialogs: Qt's widget dialogs, never the desktop's native ones
// (whose controls the helper cannot hear), with Finnish names on their icon-only buttons and
// their lists.
#pragma once

class QFileDialog;
class QFontDialog;

namespace rv {

void UseOwnFileDialog(QFileDialog& dialog);
void UseOwnFontDialog(QFontDialog& dialog);

}  // namespace rv
