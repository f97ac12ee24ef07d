#include "ui/views/publication_template.h"

#include "ui/views/article_links.h"
#include "ui/views/find_dlg.h"
#include "ui/views/publication_doc.h"
#include "ui/views/publication_view.h"

namespace rv {
namespace {

// The article windows reach the shared find dialog through this; the dialog itself is made the
// first time it is needed.
class SharedFind : public IFindDialog {
 public:
  bool ShowFind(QWidget*) override { return CFindDlg::Shared().Ask(); }
  QString FindWhat() const override { return CFindDlg::Shared().FindText(); }
  bool MatchCase() const override { return CFindDlg::Shared().MatchCase(); }
  bool SearchInArticles() const override { return CFindDlg::Shared().SearchArticles(); }
  void BringToFront() override {
    if (CFindDlg::Shared().isVisible()) CFindDlg::Shared().raise();
  }
};

}  // namespace

std::unique_ptr<CDocTemplate> MakePublicationTemplate() {
  static SharedFind find;
  if (!SharedFindDialog()) SetSharedFindDialog(&find);
  auto t = std::make_unique<CDocTemplate>(
      137, FrameKind::Tree, [] { return new CPublicationDoc; },
      [](CDocument* d) -> CView* { return new CPublicationView(d); });
  t->SetExtensions({".rvf", ".val"});
  return t;
}

}  // namespace rv
