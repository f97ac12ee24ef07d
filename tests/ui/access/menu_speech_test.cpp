// Menus as the helper speaks them: the menu bar opened from the keyboard, its popups, a context
// menu, and leaving the menus, where the leaving text and the focus are both heard in order.
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "core/speech/speech_functions.h"
#include "core/speech/speech_priority.h"
#include "access_test_support.h"

namespace rv::test {
namespace {

class MenuWindow : public QMainWindow {
 public:
  MenuWindow() {
    setWindowTitle(QStringLiteral("Ravika"));
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Tiedosto"));
    file->addAction(QStringLiteral("&Avaa...\tCtrl+O"));
    file->addAction(QStringLiteral("&Sulje"));
    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Muokkaa"));
    edit->addAction(QStringLiteral("&Kopioi"));
    field = new QLineEdit(QStringLiteral("Aamu"), this);
    field->setAccessibleName(QStringLiteral("Haku"));
    setCentralWidget(field);
  }
  QLineEdit* field;
};

const std::u16string kLeaving = u"Poistutaan valikoista";

TEST_F(AccessHelperTest, TheMenuBarOpensMovesAndCloses) {
  Start();
  MenuWindow w;
  ShowActive(w);
  w.field->setFocus();
  Settle();
  Take();

  // Alt: the bar's first menu with the word for a menu, in one breath, never the bare word.
  Key(Qt::Key_Alt, Qt::AltModifier);
  EXPECT_EQ(Take(), One(kPriorityNotice, u"Tiedosto   valikko "));
  Key(Qt::Key_Right);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u"Muokkaa   valikko "));
  Key(Qt::Key_Left);
  Take();
  // Down opens the menu at its first item; the popup says nothing by itself.
  Key(Qt::Key_Down);
  ASSERT_TRUE(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u"Avaa..."));
  Key(Qt::Key_Down);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u"Sulje"));

  Key(Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(Take(), (std::vector<Said>{{kStopped, u""}, {kPriorityAnnouncement, u"Tiedosto RavikaTiedosto valikko avoinna"}}));

  // Escape closes the popup and the bar keeps the keys: its item is said, the menus are not left.
  Key(Qt::Key_Escape);
  EXPECT_EQ(Take(), One(kPriorityNotice, u"Tiedosto   valikko "));
  // Escape on the bar leaves the menus: speech stops, the leaving text, then where the keys are.
  Key(Qt::Key_Escape);
  EXPECT_EQ(Take(), (std::vector<Said>{{kStopped, u""},
                                      {kPriorityAnnouncement, kLeaving},
                                      {-kPriorityAnnouncement, u"Aamu syöttöruutu"}}));
  EXPECT_EQ(QApplication::focusWidget(), w.field);
}

TEST_F(AccessHelperTest, AContextMenuSaysItsNameAndLeavesToTheFocus) {
  Start();
  MenuWindow w;
  ShowActive(w);
  w.field->setFocus();
  Settle();
  Take();
  QMenu context(QStringLiteral("Puu"), &w);
  context.addAction(QStringLiteral("&Avaa"));
  QMenu* sub = context.addMenu(QStringLiteral("&Lisää"));
  sub->addAction(QStringLiteral("&Kirjanmerkki"));
  context.popup(w.field->mapToGlobal(QPoint(5, 5)));
  Settle();
  EXPECT_EQ(Take(), One(kPriorityNotice, u"Puu  valikko "));
  Key(Qt::Key_Down);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u"Avaa"));
  Key(Qt::Key_Down);
  Take();
  // A submenu says nothing by itself; its first item speaks.
  Key(Qt::Key_Right);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u"Kirjanmerkki"));
  Key(Qt::Key_Escape);
  EXPECT_FALSE(WasSaid(kLeaving));
  Take();
  Key(Qt::Key_Escape);
  EXPECT_EQ(Take(), (std::vector<Said>{{kStopped, u""},
                                      {kPriorityAnnouncement, kLeaving},
                                      {-kPriorityAnnouncement, u"Aamu syöttöruutu"}}));
}

TEST_F(AccessHelperTest, F10OpensTheFirstMenu) {
  Start();
  MenuWindow w;
  ShowActive(w);
  w.field->setFocus();
  Settle();
  Take();
  Key(Qt::Key_F10);
  ASSERT_TRUE(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
  EXPECT_EQ(Take(), One(kPriorityNotice, u"Tiedosto  valikko "));
  Key(Qt::Key_Down);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u"Avaa..."));
  // The field never saw the key.
  EXPECT_EQ(w.field->text(), QStringLiteral("Aamu"));
}

// Through the real dispatcher, the leaving text and the focus after it both reach the engine.
TEST_F(AccessHelperTest, LeavingTheMenusIsHeardWholeAndThenTheFocus) {
  auto log = std::make_shared<FakeEngine::Log>();
  CSynteHandler synth;
  InstallFakeEngines(synth, log);
  ASSERT_EQ(synth.DoCommand(2), 0);
  ASSERT_EQ(synth.Init2("Testiääni"), 0);
  helper_->SetSpeaker(&synth);
  Start();
  MenuWindow w;
  ShowActive(w);
  w.field->setFocus();
  Settle();
  Key(Qt::Key_Alt, Qt::AltModifier);
  Key(Qt::Key_Escape);
  ASSERT_TRUE(WasSpoken(log, u"Aamu syöttöruutu"));
  std::lock_guard<std::mutex> g(log->lock);
  const auto leaving = std::find(log->spoken.begin(), log->spoken.end(), kLeaving);
  const auto focus = std::find(log->spoken.begin(), log->spoken.end(), u"Aamu syöttöruutu");
  ASSERT_NE(leaving, log->spoken.end());
  EXPECT_LT(leaving, focus);
  helper_.reset();
}

}  // namespace
}  // namespace rv::test
