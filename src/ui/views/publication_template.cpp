/*
 * Makes the publications' document template, whose factories create a CPublicationDoc and a
 * CPublicationView; both capture the environment by reference, so it has to live as long as the
 * template.
 */
#include "ui/views/publication_template.h"

#include "ui/views/publication_doc.h"
#include "ui/views/publication_view.h"

namespace rv {

std::unique_ptr<CDocTemplate> MakePublicationTemplate(IViewEnvironment& env) {
  auto t = std::make_unique<CDocTemplate>(
      137, FrameKind::Tree, [&env] { return new CPublicationDoc(env); },
      [&env](CDocument* d) -> CView* { return new CPublicationView(d, env); });
  t->SetExtensions({".rvf", ".val"});
  return t;
}

}  // namespace rv
