/*
 * Gives a new library document its title from the language module.
 */
#include "ui/library/ravika_doc.h"

#include "ui/framework/lang_qt.h"
#include "core/lang/lang_ids.h"

namespace rv {

bool CRavikaDoc::OnNewDocument() {
  SetTitle(LangQ(kStrLibraryCaption));
  return true;
}

}  // namespace rv
