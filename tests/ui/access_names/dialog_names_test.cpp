// Every dialog the program builds, as a screen reader sees it: the dialog and each control the
// keyboard reaches have a Finnish accessible name, without the mnemonic marker, so that the
// desktop's screen reader and the program's own helper both have words to say.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCheckBox>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/bookmarks/bookmarks.h"
#include "core/settings/setting_keys.h"
#include "support/spoken_dialog_test.h"
#include "ui/bookmarks/add_bookmark_dlg.h"
#include "ui/bookmarks/bookmarks_delete.h"
#include "ui/framework/temp_dlg.h"
#include "ui/settings/about_dlg.h"
#include "ui/settings/app_settings.h"
#include "ui/settings/hakupolut_dlg.h"
#include "ui/settings/margins_dlg.h"
#include "ui/settings/select_path.h"
#include "ui/settings/speaking_edit.h"
#include "ui/settings/synth_settings.h"
#include "ui/settings/tietoa_dlg.h"
#include "ui/speech/select_synth.h"
#include "ui/views/arkistoi_dlg.h"
#include "ui/views/find_dlg.h"
#include "ui/views/go_to_page_dlg.h"

namespace rv {
namespace {

QString AccessibleText(QObject* object, QAccessible::Text kind) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  return iface ? iface->text(kind) : QString();
}

// Qt's own English texts of standard buttons: a control left with one was never given ours.
bool IsQtEnglish(const QString& name) {
  static const QStringList english = {QStringLiteral("Cancel"), QStringLiteral("Yes"), QStringLiteral("No"),
                                      QStringLiteral("Close"),  QStringLiteral("Apply"), QStringLiteral("Open"),
                                      QStringLiteral("Save"),   QStringLiteral("Help"), QStringLiteral("Reset"),
                                      QStringLiteral("Abort"),  QStringLiteral("Retry"), QStringLiteral("Ignore")};
  return english.contains(name);
}

// What is wrong with the names in `dialog`, one line each; empty when nothing is.
QStringList NameFaults(QWidget* dialog) {
  QStringList faults;
  const QString title = AccessibleText(dialog, QAccessible::Name);
  if (title.isEmpty()) faults << QStringLiteral("the dialog has no name");
  int checked = 0;
  for (QWidget* w : dialog->findChildren<QWidget*>()) {
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(dialog)) continue;
    // A widget that hands its focus on (a spin box's inner edit) is met as the one it hands to.
    if (w->focusProxy()) continue;
    ++checked;
    const QString name = AccessibleText(w, QAccessible::Name);
    const QString what = QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    if (name.trimmed().isEmpty()) faults << what + QStringLiteral(": no name");
    if (name.contains(QLatin1Char('&'))) faults << what + QStringLiteral(": mnemonic in \"") + name + '"';
    if (IsQtEnglish(name)) faults << what + QStringLiteral(": English name \"") + name + '"';
  }
  if (checked == 0) faults << QStringLiteral("no control the keyboard reaches");
  return faults;
}

class DialogNames : public test::SpokenDialogTest {};

TEST_F(DialogNames, EveryControlTheKeyboardReachesHasAFinnishName) {
  RVBookmark::CBookmarks bookmarks;
  const struct {
    const char* name;
    std::function<std::shared_ptr<QWidget>()> make;
  } dialogs[] = {
      {"about", [this] { return std::make_shared<CAboutDlg>(prompts_.Speech()); }},
      {"information", [this] { return std::make_shared<CTietoaDlg>(prompts_.Speech()); }},
      {"program settings", [this] { return std::make_shared<CAppSettings>(prompts_); }},
      {"choose voice", [this] { return std::make_shared<CSelectSynth>(prompts_); }},
      {"choose folder", [this] { return std::make_shared<CSelectPath>(prompts_); }},
      {"speech settings", [this] { return std::make_shared<CSynthSettings>(prompts_.Speech()); }},
      {"add bookmark", [this] { return std::make_shared<CAddBookmarkDlg>(prompts_, QStringLiteral("Urheilu")); }},
      {"delete bookmarks", [this, &bookmarks] { return std::make_shared<CBookmarksDelete>(prompts_, bookmarks); }},
      {"find", [this] { return std::make_shared<CFindDlg>(prompts_); }},
      {"archive article", [this] { return std::make_shared<CArkistoiDlg>(prompts_); }},
      {"search folders", [this] { return std::make_shared<CHakupolutDlg>(prompts_); }},
      {"margins", [] { return std::make_shared<CMarginaalitDlg>(std::string(setting::kArticleMargins)); }},
      {"please wait", [] { return std::make_shared<CTempDlg>(); }},
      {"go to page", [this] { return std::make_shared<CGoToPageDlg>(prompts_.Speech()); }},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.name);
    const std::shared_ptr<QWidget> dialog = d.make();
    // Some dialogs set their texts when they show.
    dialog->show();
    QApplication::processEvents();
    const QStringList faults = NameFaults(dialog.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    dialog->hide();
  }
}

// A label's buddy takes the label's words, a control with words of its own keeps them, and a
// window reads as its caption: the three ways the program's names reach a screen reader.
TEST_F(DialogNames, NamesComeFromBuddyLabelsTextsAndCaptions) {
  CAddBookmarkDlg bookmark(prompts_, QStringLiteral("Urheilu"));
  EXPECT_EQ(AccessibleText(&bookmark, QAccessible::Name), QStringLiteral("Lisää kirjanmerkki"));
  EXPECT_EQ(AccessibleText(bookmark.Edit(), QAccessible::Name), QStringLiteral("Kirjanmerkin nimi"));
  EXPECT_EQ(AccessibleText(bookmark.Edit(), QAccessible::Value), QStringLiteral("Urheilu"));
  CFindDlg find(prompts_);
  EXPECT_EQ(AccessibleText(find.ArticlesBox(), QAccessible::Name), QStringLiteral("Etsi myös artikkeleista"));
  EXPECT_EQ(AccessibleText(find.Control(1), QAccessible::Name), QStringLiteral("Etsi"));
  CGoToPageDlg page(prompts_.Speech());
  EXPECT_EQ(AccessibleText(&page, QAccessible::Name), QStringLiteral("Siirry sivulle"));
  EXPECT_EQ(AccessibleText(page.Edit(), QAccessible::Name), QStringLiteral("Sivu"));
}

}  // namespace
}  // namespace rv
