// The dialog commands of the program. Each dialog module adds its commands here with one line in
// RegisterDialogCommands, e.g.
//     rv::RegisterSettingsCommands(commands);
#include "app/dialog_commands.h"

#include "ui/bookmarks/bookmark_commands.h"
#include "ui/settings/settings_commands.h"

namespace rv {

void RegisterDialogCommands(DialogCommands& commands) {
  RegisterSettingsCommands(commands);
  RegisterBookmarkCommands(commands);
}

}  // namespace rv
