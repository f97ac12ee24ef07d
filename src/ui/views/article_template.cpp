#include "ui/views/article_template.h"

#include "core/reading/dispatcher_reading_speech.h"
#include "ui/views/article_doc.h"
#include "ui/views/article_view.h"
#include "ui/views/bookmark_execution.h"

namespace rv {

std::unique_ptr<CDocTemplate> MakeArticleTemplate() {
  return std::make_unique<CDocTemplate>(
      152, FrameKind::Article, [] { return new CArticleDoc; },
      [](CDocument* d) -> CView* { return new CArticleView(d); });
}

void RegisterArticleWindow(TemplateFactories& factories) {
  factories.make[static_cast<int>(TemplateKind::Article)] = [] {
    InstallBookmarkExecution();
    // The reading windows speak through the program's dispatcher.
    SetReadingSpeech(&DispatcherReadingSpeech());
    return MakeArticleTemplate();
  };
}

}  // namespace rv
