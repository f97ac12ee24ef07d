// Gathers the dialog commands of the modules built into the program.
#pragma once

#include "ui/framework/dialog_commands.h"

namespace rv {

void RegisterDialogCommands(DialogCommands& commands);

}  // namespace rv
