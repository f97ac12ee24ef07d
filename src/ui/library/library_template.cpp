/*
 * Makes the library window's template, whose documents are created with no file and whose views
 * get the environment.
 */
#include "ui/library/library_template.h"

#include "ui/library/ravika_doc.h"
#include "ui/library/ravika_view.h"

namespace rv {

namespace {

class CLibraryTemplate : public CDocTemplate {
 public:
  using CDocTemplate::CDocTemplate;
  // Answers noAttempt for every path, so opening a file never selects this template.
  Confidence MatchDocType(const std::string&, CDocument*& match) override {
    match = nullptr;
    return noAttempt;
  }
};

}  // namespace

std::unique_ptr<CDocTemplate> MakeLibraryTemplate(IViewEnvironment& env) {
  return std::make_unique<CLibraryTemplate>(
      132, FrameKind::Tree, [] { return new CRavikaDoc; },
      [&env](CDocument* d) -> CView* { return new CRavikaView(d, env); });
}

}  // namespace rv
