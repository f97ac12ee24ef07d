// Describing widgets for the helper: the widget kind, and the plain description its texts are
// built from, read from the widget and its QAccessibleInterface.
#pragma once

#include <QString>

#include "core/access/control_description.h"

class QAction;
class QWidget;

namespace rv {

// The kind by widget type alone; Silent for the status bar, MDI area, tool tips and frames.
ControlKind WidgetKind(const QWidget* w);
// Whether `w` lies in a view window that speaks for itself (tables of contents, the library,
// reading views): their moves and keys are theirs to speak.
bool InSelfSpeakingView(const QWidget* w);
// The widget with its current item (item views) or its value.
ControlInfo DescribeWidget(QWidget* w);
// The name a control is given by itself, or else by the label it is the buddy of.
QString OwnName(const QWidget* w);
// The title of the group box `w` lies in; empty outside one.
QString GroupTitle(const QWidget* w);
// A menu item: its text without "&" and shortcut, checked and unavailable states. An item of
// the menu bar keeps its role word (" valikko "); an item of a popup has none.
ControlInfo DescribeMenuItem(const QAction* action, bool inMenuBar);

inline std::u16string Wide(const QString& s) { return s.toStdU16String(); }

}  // namespace rv
