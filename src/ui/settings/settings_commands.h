// The commands of the settings dialogs, the folder choices and the about box.
#pragma once

#include "ui/framework/dialog_commands.h"

namespace rv {

void RegisterSettingsCommands(DialogCommands& commands);

}  // namespace rv
