// The program's own icon (an open newspaper with a sound wave), read from the program folder's
// icons/ in every size shipped there. Set as the application's window icon, it is the icon of
// the main frame, the child frames and every dialog.
#pragma once

#include <QIcon>

namespace rv {

QIcon ProgramIcon();

}  // namespace rv
