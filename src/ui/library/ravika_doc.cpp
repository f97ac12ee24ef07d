#include "ui/library/ravika_doc.h"

#include "ui/framework/lang_qt.h"

namespace rv {

bool CRavikaDoc::OnNewDocument() {
  SetTitle(LangQ(60079));
  return true;
}

}  // namespace rv
