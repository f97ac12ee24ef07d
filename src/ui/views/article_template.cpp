/*
 * Builds the article document template after installing bookmark execution on the environment.
 */
#include "ui/views/article_template.h"

#include "ui/views/article_doc.h"
#include "ui/views/article_view.h"
#include "ui/views/bookmark_execution.h"

namespace rv {

std::unique_ptr<CArticleTemplate> MakeArticleTemplate(IViewEnvironment& env) {
  InstallBookmarkExecution(env);
  // Both factories capture env by reference, so it must outlive the template.
  return std::make_unique<CArticleTemplate>(
      152, FrameKind::Article, [&env](const ArticleRequest& request) { return new CArticleDoc(env, request); },
      [&env](CDocument* d) -> CView* { return new CArticleView(d, env); });
}

}  // namespace rv
