// CArticleDoc: the document of an article window. It holds a counted reference to its
// publication's reader, the number of the article shown and whether a find opened it; the
// text itself lives in the view.
#pragma once

#include <string>

#include "core/views/publication_index.h"
#include "ui/framework/doc_view.h"
#include "ui/app/ravika_app.h"

namespace rv {

class CArticleDoc : public CDocument, public IArticleDocument {
 public:
  CArticleDoc() = default;

  // Takes the application's open request. With a reader in the request that reader is shared
  // (through the publication's table-of-contents view); without one, a control file opened
  // directly as an article, the document loads its own reader from `path`.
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
  ReaderHolder reader_;
  int article_ = 0;
  bool continueSearch_ = false;
};

}  // namespace rv
