// Names that the desktop's screen reader reads (over AT-SPI) and the program's own helper
// describes, for widgets that carry no text of their own.
#pragma once

class QWidget;

namespace rv {

// Names a view's widget by its window kind, the template's resource id: the table of contents
// is read "Sisällysluettelo", not as an unnamed tree. A name the view gave itself stays.
void NameViewWidget(QWidget* widget, int resourceId);

}  // namespace rv
