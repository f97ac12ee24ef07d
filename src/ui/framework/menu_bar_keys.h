// Alt pressed and released alone moves the keyboard to the menu bar, as users of the keyboard
// expect on every desktop; some Qt styles leave it off.
#pragma once

class QApplication;

namespace rv {

// Wraps the application's style so that Alt opens the menu bar.
void UseMenuBarAltKey(QApplication& app);

}  // namespace rv
