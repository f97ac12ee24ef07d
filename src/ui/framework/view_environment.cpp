/*
 * Routes accelerator keys to commands and implements the two templates whose documents are made
 * from a request. Each template keeps its request factory for its own explicit open. It also gives
 * the base template a no-argument factory that calls the same factory with a default request.
 */
#include "ui/framework/view_environment.h"

#include "ui/framework/lang_qt.h"

namespace rv {

bool RunViewAccelerator(int tableId, const QKeyEvent& key, CView& view, IViewEnvironment& env) {
  const int id = AcceleratorCommand(tableId, key);
  // An id of 0 means the table has no entry for this key.
  if (id == 0) return false;
  // The view gets the command first. Only a command the view does not take goes on to the
  // program's own commands.
  return view.OnCmdMsg(id, nullptr) || env.RunProgramCommand(id);
}

CArticleTemplate::CArticleTemplate(int resourceId, FrameKind frame, RequestDocumentFactory makeDocument,
                                   ViewFactory makeView)
    // A plain open names only the control file: the document then reads its first article.
    : CDocTemplate(resourceId, frame, [make = makeDocument] { return make(ArticleRequest()); }, std::move(makeView)),
      makeArticleDocument_(std::move(makeDocument)) {}

CDocument* CArticleTemplate::OpenArticle(const ArticleRequest& request) {
  return OpenDocument(makeArticleDocument_(request), request.controlPath);
}

CTextDocTemplate::CTextDocTemplate(int resourceId, FrameKind frame, RequestDocumentFactory makeDocument,
                                   ViewFactory makeView)
    : CMultiDocTemplateTxt(resourceId, frame, [make = makeDocument] { return make(TextDocumentRequest()); },
                           std::move(makeView)),
      makeTextDocument_(std::move(makeDocument)) {}

CDocument* CTextDocTemplate::OpenTextDocument(const std::string& path, const TextDocumentRequest& request) {
  return OpenDocument(makeTextDocument_(request), path);
}

}  // namespace rv
