// The program's own file dialogs: Qt's widget dialog, never the desktop's native one (whose
// controls the helper cannot hear), with Finnish names on its icon-only buttons and its lists.
#pragma once

class QFileDialog;

namespace rv {

void UseOwnFileDialog(QFileDialog& dialog);

}  // namespace rv
