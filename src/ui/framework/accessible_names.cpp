/*
 * Gives view widgets an accessible name from a fixed table of template resource ids and language
 * string ids.
 */
#include "ui/framework/accessible_names.h"

#include <QWidget>

#include "core/lang/lang_ids.h"
#include "ui/framework/lang_qt.h"

namespace rv {

namespace {

struct ViewName {
  int resourceId;
  int stringId;
};

constexpr ViewName kViewNames[] = {
    {132, kStrViewNameLibrary},
    {137, kStrViewNameContents},
    {152, kStrViewNameArticle},
    {155, kStrViewNameDocument},
};

}  // namespace

void NameViewWidget(QWidget* widget, int resourceId) {
  // Null widgets and ones that already carry a name are left alone; an id not in the table adds
  // none.
  if (!widget || !widget->accessibleName().isEmpty()) return;
  for (const ViewName& v : kViewNames) {
    if (v.resourceId == resourceId) widget->setAccessibleName(LangQ(v.stringId));
  }
}

}  // namespace rv
