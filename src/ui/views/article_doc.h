// CArticleDoc: the document of an article window. It holds a counted reference to its
// publication's reader, the number of the article shown and whether a find opened it; the
// text itself lives in the view.
#pragma once

#include <string>

#include "core/views/publication_index.h"
#include "ui/framework/view_environment.h"

namespace rv {

class CArticleDoc : public CDocument, public IArticleDocument {
 public:
  // `request` names the article to show. With a reader in it that reader is shared (through
  // the publication's table-of-contents view); without one, a control file opened directly as
  // an article, the document loads its own reader from the path it is opened with.
  CArticleDoc(IViewEnvironment& env, ArticleRequest request) : env_(env), request_(std::move(request)) {}

  bool OnOpenDocument(const std::string& path) override;

  // Takes a reference to `holder` (releasing the previous one) and remembers the article; the
  // view then loads its text.
  void SetArticle(ReaderHolder holder, int articleNumber, bool continueSearch);

  int ArticleNumber() const override { return article_; }
  ph::CVsaValReader* Reader() const { return reader_.get(); }
  const ReaderHolder& Holder() const { return reader_; }
  bool ContinueSearch() const { return continueSearch_; }
  void SetContinueSearch(bool on) { continueSearch_ = on; }
  const std::string& ControlPath() const { return PathName(); }

 private:
  IViewEnvironment& env_;
  ArticleRequest request_;
  ReaderHolder reader_;
  int article_ = 0;
  bool continueSearch_ = false;
};

}  // namespace rv
