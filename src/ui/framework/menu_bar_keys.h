// The keys of menus that users of the keyboard expect on every desktop: Alt pressed and
// released alone moves the keyboard to the menu bar (some Qt styles leave it off), and
// Shift+F10 opens the focused control's context menu as the Menu key does.
#pragma once

class QApplication;

namespace rv {

// Wraps the application's style so that Alt opens the menu bar.
void UseMenuBarAltKey(QApplication& app);

// Turns Shift+F10 and the Menu key into a keyboard context-menu request for the focused widget.
void UseContextMenuKey(QApplication& app);

}  // namespace rv
