// Qt's own texts, numbers and dates in Finnish: the file and font dialogs, the edit fields'
// context menus and the standard buttons, which a screen reader reads as they stand. The user's
// desktop may speak another language, so none of this follows the desktop: Qt's translations
// come from the system's package of them, the locale is Finnish whatever the environment says,
// and the dialogs are Qt's own (a desktop's native dialog speaks the desktop's language and is
// out of the program's screen reader's reach).
#pragma once

class QCoreApplication;

namespace rv {

// Makes `app` Finnish as above; false when Qt's Finnish translation is not on the system (its
// texts then stay in English and nothing else changes).
bool InstallToolkitTranslation(QCoreApplication& app);

}  // namespace rv
