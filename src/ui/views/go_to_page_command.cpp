#include "ui/views/go_to_page_command.h"

#include <QDialog>

#include "core/lang/lang_ids.h"
#include "core/lang/lang_text.h"
#include "core/pubfile/val_reader.h"
#include "core/views/article_last_position.h"
#include "core/views/publication_index.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/views/bookmark_execution.h"
#include "ui/views/go_to_page_dlg.h"

namespace rv {

bool GoToPageAvailable(const ph::CVsaValReader* reader) { return reader != nullptr && reader->Book() != nullptr; }

void GoToPageCommand(QWidget* parent, IViewEnvironment& env, ph::CVsaValReader* reader, const std::string& controlPath,
                     CView* toc) {
  if (!GoToPageAvailable(reader) || toc == nullptr) return;
  CGoToPageDlg dlg(parent);
  if (env.Prompts().Exec(dlg) != QDialog::Accepted || dlg.Page().isEmpty()) return;
  const std::string label = dlg.Page().toStdString();
  int article = 0;
  int offset = 0;
  if (!FindPageArticle(*reader, label, article, offset)) {
    ShowInfoText(env.Prompts(), QString::fromStdString(LangText(kStrPageNotFound, {label})));
    return;
  }
  RunPublicationBookmark(env, toc, ArticlePositionBookmark(u"", controlPath, article, offset, offset));
}

}  // namespace rv
