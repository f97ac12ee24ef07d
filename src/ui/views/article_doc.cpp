#include "ui/views/article_doc.h"

#include "core/log/log.h"
#include "core/pubfile/val_reader.h"
#include "ui/views/article_links.h"

namespace rv {
namespace {

// The reader the publication's view shares, when it is the one the request names.
ReaderHolder SharedReader(IViewEnvironment& env, const std::string& path, const ph::CVsaValReader* wanted) {
  CView* view = env.IsPublicationOpen(path);
  auto* publication = dynamic_cast<IArticlePublication*>(view);
  if (!publication) return nullptr;
  ReaderHolder holder = publication->PublicationReader();
  return holder && holder.get() == wanted ? holder : nullptr;
}

}  // namespace

bool CArticleDoc::OnOpenDocument(const std::string& path) {
  const ArticleRequest& request = request_;
  const std::string controlPath = request.controlPath.empty() ? path : request.controlPath;
  ReaderHolder holder;
  if (request.reader) holder = SharedReader(env_, controlPath, request.reader);
  if (!holder) {
    // Either no reader came with the request, or its owner cannot share it counted: a reader
    // of our own keeps the article readable whatever happens to the publication window.
    holder = std::make_shared<ph::CVsaValReader>();
    if (!holder->Load(controlPath)) {
      LogLine("CAD:OnOpenDocument, loading %s failed: %s", controlPath.c_str(), holder->LastError().c_str());
      return false;
    }
  }
  SetPathName(controlPath);
  SetArticle(std::move(holder), request.articleNumber > 0 ? request.articleNumber : 1, request.value1 != 0);
  return true;
}

void CArticleDoc::SetArticle(ReaderHolder holder, int articleNumber, bool continueSearch) {
  reader_ = std::move(holder);
  article_ = articleNumber;
  continueSearch_ = continueSearch;
}

}  // namespace rv
