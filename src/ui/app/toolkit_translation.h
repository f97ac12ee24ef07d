// Qt's own texts in Finnish: the file and font dialogs, the edit fields' context menus and the
// standard buttons, which a screen reader reads as they stand. Qt's translations come from the
// system's package of them; without it those texts stay in English and nothing else changes.
#pragma once

class QCoreApplication;

namespace rv {

// Installs the toolkit's Finnish translation into `app`; false when it is not on the system.
bool InstallToolkitTranslation(QCoreApplication& app);

}  // namespace rv
