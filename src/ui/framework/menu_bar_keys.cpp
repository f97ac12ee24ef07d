/*
 * Adds two keyboard behaviours to the application. A proxy style forces Alt navigation of the menu
 * bar. An application-wide event filter turns the Menu key or Shift+F10 into a keyboard
 * context-menu event sent to the focused widget.
 */
#include "ui/framework/menu_bar_keys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QWidget>

namespace rv {
namespace {

class MenuBarAltKeyStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

class ContextMenuKey : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool menuKey = key->key() == Qt::Key_Menu && mods == Qt::NoModifier;
    // The Menu key counts only with no modifier, and F10 only with Shift alone; the keypad bit is
    // removed first.
    if (!menuKey && (key->key() != Qt::Key_F10 || mods != Qt::ShiftModifier)) return false;
    QWidget* focus = QApplication::focusWidget();
    // The press travels on to the parents; only its first delivery asks for the menu.
    if (!focus || watched != focus || QApplication::activePopupWidget()) return false;
    // The request points at the centre of the focused widget, in both its own and screen
    // coordinates.
    const QPoint at = focus->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), key->modifiers());
    QApplication::sendEvent(focus, &request);
    // Consuming the press keeps the widget and its parents from also handling the key.
    return true;
  }
};

}  // namespace

void UseContextMenuKey(QApplication& app) { app.installEventFilter(new ContextMenuKey(&app)); }

void UseMenuBarAltKey(QApplication& app) {
  // A style that already grants Alt navigation is left as it is.
  if (app.style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation)) return;
  app.setStyle(new MenuBarAltKeyStyle(app.style()->name()));
}

}  // namespace rv
