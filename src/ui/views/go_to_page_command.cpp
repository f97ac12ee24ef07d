/*
 * Asks the user for a book page and turns the answer into a place: FindPageArticle looks up the
 * page label in the book and gives the article and the offset, which become an article-position
 * bookmark for the caller to run like any other bookmark.
 */
#include "ui/views/go_to_page_command.h"

#include <QDialog>

#include "core/lang/lang_ids.h"
#include "core/lang/lang_text.h"
#include "core/pubfile/val_reader.h"
#include "core/views/article_last_position.h"
#include "core/views/publication_index.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/views/go_to_page_dlg.h"

namespace rv {

// Only a reader whose Book() is not null allows going to a page.
bool GoToPageAvailable(const ph::CVsaValReader* reader) { return reader != nullptr && reader->Book() != nullptr; }

bool AskBookPage(QWidget* parent, IViewEnvironment& env, ph::CVsaValReader* reader, const std::string& controlPath,
                 RVBookmark::CBookmark& place) {
  if (!GoToPageAvailable(reader)) return false;
  CGoToPageDlg dlg(env.Speech(), parent);
  // A blank answer, which Page() gives after trimming, counts the same as Cancel.
  if (env.Prompts().Exec(dlg) != QDialog::Accepted || dlg.Page().isEmpty()) return false;
  const std::string label = dlg.Page().toStdString();
  int article = 0;
  int offset = 0;
  if (!FindPageArticle(*reader, label, article, offset)) {
    ShowInfoText(env.Prompts(), QString::fromStdString(LangText(kStrPageNotFound, {label})));
    return false;
  }
  // The bookmark has an empty name, and the page's offset is given as both of the two position
  // values.
  place = ArticlePositionBookmark(u"", controlPath, article, offset, offset);
  return true;
}

}  // namespace rv
