// The commands of the bookmark dialogs.
#pragma once

#include "ui/framework/dialog_commands.h"

namespace rv {

void RegisterBookmarkCommands(DialogCommands& commands);

}  // namespace rv
