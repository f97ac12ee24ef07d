#include "ui/framework/menu_bar_keys.h"

#include <QApplication>
#include <QProxyStyle>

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

}  // namespace

void UseMenuBarAltKey(QApplication& app) {
  if (app.style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation)) return;
  app.setStyle(new MenuBarAltKeyStyle(app.style()->name()));
}

}  // namespace rv
