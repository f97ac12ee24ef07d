// The file dialogs' list of files in Finnish. Qt's file model writes sizes and dates in the
// locale of the environment (the desktop's LANG), not in the program's, so an English desktop
// would give "435 bytes" and "14 Dec 2026"; every file dialog shown gets a view of that model
// that writes them in the program's locale instead.
#pragma once

class QCoreApplication;

namespace rv {

// From now on every file dialog of `app` lists its files in Finnish.
void ShowFileDialogListsInFinnish(QCoreApplication& app);

}  // namespace rv
