// The document of an open publication: it holds the publication's reader and its table of
// contents (the tree and the item model the table-of-contents window shows), and is the only
// way the table of contents and the article windows reach the publication. Article documents take
// their own reference to the same reader (Holder()), so the reader and its open file live until
// the last of them lets go.
#pragma once

#include <functional>
#include <string>

#include "core/views/publication_index.h"
#include "core/views/toc_tree.h"
#include "ui/framework/view_environment.h"
#include "ui/views/toc_tree_model.h"

namespace ph {
class CVsaValReader;
}

namespace rv {

class CPublicationView;

class CPublicationDoc : public CDocument {
 public:
  explicit CPublicationDoc(IViewEnvironment& env);
  ~CPublicationDoc() override;

  // A missing file shows message 60041; a control file that does not load is logged only.
  // A loaded publication is registered with the recent-files list.
  bool OnOpenDocument(const std::string& path) override;
  bool OnNewDocument() override;
  void OnCloseDocument() override;

  // The reader, or null before a successful open.
  ph::CVsaValReader* Reader() const { return reader_.get(); }
  // A counted reference to the reader for an article document.
  const ReaderHolder& Holder() const { return reader_; }

  bool IsValidArticle(int n) const;
  bool EtsiArtikkelista(int n, std::u16string_view text, bool matchCase);
  // Writes article n into the publication's workbook folder (messages shown on failure).
  bool SaveTemp(int n, const std::string& title, const std::string& fileName, std::string& outPath);

  // The table-of-contents view of this document, or null.
  CPublicationView* TocView() const;

  // The table of contents; it changes only through TocModel().Refill so the views follow.
  const TocTree& Toc() const { return toc_; }
  CTocTreeModel& TocModel() { return tocModel_; }
  // Builds the table of contents aside with `build` and puts it in place, also when the build
  // stopped early (the items made so far are shown).
  void RefillToc(const std::function<void(TocTree&)>& build);

 private:
  IViewEnvironment& env_;
  ReaderHolder reader_;
  TocTree toc_;
  CTocTreeModel tocModel_{toc_};
};

}  // namespace rv
