/*
 * Builds the text-document template, whose factories create a CRtfDocument for each document and a
 * CRtfView for each view.
 */
#include "ui/views/rtf_template.h"

#include "core/views/rtf_doc_find.h"
#include "ui/views/rtf_document.h"
#include "ui/views/rtf_view.h"

namespace rv {

std::unique_ptr<CTextDocTemplate> MakeRtfTemplate(IViewEnvironment& env) {
  // The view factory captures this, so it lives as long as the template and every view refers to
  // the same one.
  auto texts = std::make_shared<SharedReplaceTexts>();
  auto t = std::make_unique<CTextDocTemplate>(
      155, FrameKind::Article, [&env](const TextDocumentRequest& request) { return new CRtfDocument(request, env.Prompts()); },
      [&env, texts](CDocument* d) -> CView* { return new CRtfView(d, env, *texts); });
  t->SetExtensions({".txt", ".rtf"});
  return t;
}

}  // namespace rv
