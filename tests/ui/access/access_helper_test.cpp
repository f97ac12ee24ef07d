// The helper over real widgets: dialogs, check boxes, combo boxes, trees, its keys, the
// suppression list, password fields, the edit echo and the pause.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/speech/char_names.h"
#include "core/speech/speech_priority.h"
#include "access_test_support.h"
#include "ui/framework/doc_view.h"

namespace rv::test {
namespace {

// A small settings dialog: a named field, a check box, a combo box, a password field, a tree.
class SettingsDialog : public QDialog {
 public:
  SettingsDialog() {
    setWindowTitle(QStringLiteral("Puheen asetukset"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Nimi:"), this);
    name = new QLineEdit(QStringLiteral("Aamu"), this);
    label->setBuddy(name);
    box = new QCheckBox(QStringLiteral("&Muista"), this);
    combo = new QComboBox(this);
    combo->addItems({QStringLiteral("Suomi"), QStringLiteral("Ruotsi")});
    password = new QLineEdit(QStringLiteral("salainen"), this);
    password->setEchoMode(QLineEdit::Password);
    tree = new QTreeWidget(this);
    tree->setHeaderHidden(true);
    auto* news = new QTreeWidgetItem(tree, {QStringLiteral("Uutiset")});
    new QTreeWidgetItem(news, {QStringLiteral("Koti")});
    new QTreeWidgetItem(news, {QStringLiteral("Ulkomaat")});
    new QTreeWidgetItem(tree, {QStringLiteral("Urheilu")});
    tree->setCurrentItem(news);
    for (QWidget* w : std::initializer_list<QWidget*>{label, name, box, combo, password, tree}) layout->addWidget(w);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), this));
  }
  QLineEdit* name;
  QCheckBox* box;
  QComboBox* combo;
  QLineEdit* password;
  QTreeWidget* tree;
};

// A tree that speaks its own moves, as the table of contents does.
class SelfSpeakingTree : public QTreeWidget, public CView {
 public:
  SelfSpeakingTree() : CView(nullptr) {
    setHeaderHidden(true);
    auto* first = new QTreeWidgetItem(this, {QStringLiteral("Etusivu")});
    new QTreeWidgetItem(this, {QStringLiteral("Talous")});
    setCurrentItem(first);
  }
  QWidget* Widget() override { return this; }
};

TEST_F(AccessHelperTest, ADialogSaysItsNameAndThenTheFocusedControl) {
  Start();
  SettingsDialog d;
  ShowActive(d);
  const std::vector<Said> expected = {{kPriorityNotice, u"Puheen asetukset"},
                                      {kPriorityAnnouncement, u"Nimi:  syöttöruutu  Aamu"}};
  EXPECT_EQ(Take(), expected);
  // Closing the dialog stops speech.
  d.hide();
  Settle();
  EXPECT_EQ(Take(), One(kStopped, u""));
}

TEST_F(AccessHelperTest, CheckBoxComboAndTreeAsTheUserMoves) {
  Start();
  SettingsDialog d;
  ShowActive(d);
  Take();

  Key(Qt::Key_Tab);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u"Muista valintaruutu  ei valittu "));
  Key(Qt::Key_Space);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u" Valittu "));
  Key(Qt::Key_Space);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u" ei valittu "));

  Key(Qt::Key_Tab);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u"Suomi  yhdistelmäruutu"));
  Key(Qt::Key_Down);
  EXPECT_EQ(Take(), One(kPriorityNormal, u"Ruotsi"));

  // The level is said when it changes, and only then.
  QTest::qWait(110);
  d.tree->setFocus();
  Settle();
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u" taso 1   Uutiset   suljettu "));
  Key(Qt::Key_Right);
  Take();
  Key(Qt::Key_Down);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u" taso 2   Koti"));
  Key(Qt::Key_Down);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u"Ulkomaat"));
  Key(Qt::Key_Down);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u" taso 1   Urheilu"));

  // A second move right behind the first, with no key between, may be cut by the next one.
  d.tree->setCurrentItem(d.tree->topLevelItem(0));
  d.tree->setCurrentItem(d.tree->topLevelItem(1));
  const std::vector<Said> quick = Take();
  ASSERT_EQ(quick.size(), 2u);
  EXPECT_EQ(quick[1].priority, kPriorityQuickMove);
}

TEST_F(AccessHelperTest, WhereAmIAndReadWindowKeys) {
  Start();
  SettingsDialog d;
  ShowActive(d);
  d.tree->setFocus();
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  Take();
  Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u" taso 2 Koti puunäkymä"));
  // The key was the helper's: the tree did not see Space.
  EXPECT_EQ(d.tree->currentItem()->text(0), QStringLiteral("Koti"));

  d.box->setFocus();
  Settle();
  Take();
  Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u"Muista valintaruutu  ei valittu "));
  EXPECT_FALSE(d.box->isChecked());

  // Ctrl going down first stops speech, as Ctrl alone does; the window is read in sorted order.
  Key(Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(Take(), (std::vector<Said>{{kStopped, u""},
                                      {kPriorityAnnouncement,
                                       u" Puheen asetukset  syöttöruutu Muista valintaruutu  ei valittu   Nimi:  Aamu syöttöruutu "
                                       u"OK painike   Suomi yhdistelmäruutu puunäkymä  taso 2 Koti "}}));

  // Ctrl alone silences whatever is being said.
  Key(Qt::Key_Control);
  EXPECT_EQ(Take(), One(kStopped, u""));
}

TEST_F(AccessHelperTest, APasswordIsNeverSpoken) {
  settings_.handler().WriteInt("RVMSAA", "EditEcho", 1);
  Start();
  SettingsDialog d;
  ShowActive(d);
  d.password->setFocus();
  Settle();
  Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_X);
  Key(Qt::Key_Left);
  Key(Qt::Key_F2, Qt::ControlModifier);
  EXPECT_EQ(d.password->text(), QStringLiteral("salainenx"));
  EXPECT_FALSE(WasSaid(u"salainen"));
  EXPECT_FALSE(WasSaid(u"x"));
}

TEST_F(AccessHelperTest, EditEchoSpeaksTypedAndReachedCharactersUnlessTurnedOff) {
  SettingsDialog d;
  // On without the setting: a blind user needs to hear what is typed.
  Start();
  ShowActive(d);
  d.name->setFocus();
  Key(Qt::Key_End);
  Take();
  Key(Qt::Key_B);
  EXPECT_EQ(Take(), (std::vector<Said>{{kStopped, u""}, {kPriorityAnnouncement, CharName(u'b')}}));
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Take(), (std::vector<Said>{{kStopped, u""}, {kPriorityAnnouncement, u"b"}}));
  Key(Qt::Key_Right);
  EXPECT_EQ(Take(), (std::vector<Said>{{kStopped, u""}, {kPriorityAnnouncement, u"Lopussa."}}));
  Key(Qt::Key_Left);
  EXPECT_EQ(Take(), (std::vector<Said>{{kStopped, u""}, {kPriorityAnnouncement, u"u"}}));
  // A field that echoes by itself is left to it.
  d.name->setProperty(kEchoesItselfProperty, true);
  Key(Qt::Key_C);
  EXPECT_EQ(Take(), std::vector<Said>{});
  d.name->setProperty(kEchoesItselfProperty, false);
  helper_->StopIt();

  settings_.handler().WriteInt("RVMSAA", "EditEcho", 0);
  Start();
  Key(Qt::Key_A);
  EXPECT_EQ(Take(), std::vector<Said>{}) << "off when set to 0";
}

// Quick typing, quicker than the helper examines its keys: every letter is heard, none cuts the
// one before it; the first of the run cuts what was being said, and any other key ends the run.
TEST_F(AccessHelperTest, QuickTypingIsHeardLetterByLetter) {
  Start();
  SettingsDialog d;
  ShowActive(d);
  d.name->setFocus();
  Key(Qt::Key_End);
  Take();
  QTest::keyClicks(d.name, QStringLiteral("Lo.l"));
  Settle();
  EXPECT_EQ(Take(), (std::vector<Said>{{kStopped, u""},
                                       {kPriorityAnnouncement, CharName(u'L')},
                                       {-kPriorityAnnouncement, CharName(u'o')},
                                       {-kPriorityAnnouncement, CharName(u'.')},
                                       {-kPriorityAnnouncement, CharName(u'l')}}));
  Key(Qt::Key_Left);
  Key(Qt::Key_X);
  EXPECT_EQ(Take(), (std::vector<Said>{{kStopped, u""}, {kPriorityAnnouncement, u"l"},
                                       {kStopped, u""}, {kPriorityAnnouncement, CharName(u'x')}}));
}

// A tree of a dialog says its name as the focus enters it; moving in it says the item alone.
TEST_F(AccessHelperTest, ATreeIsNamedAsTheFocusEntersItNotOnItsMoves) {
  Start();
  SettingsDialog d;
  d.tree->setAccessibleName(QStringLiteral("Aiheet"));
  ShowActive(d);
  d.name->setFocus();
  Settle();
  Take();
  d.tree->setFocus();
  Settle();
  std::vector<Said> said = Take();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().text.rfind(u"Aiheet  ", 0), 0u) << QString::fromStdU16String(said.back().text).toStdString();
  Key(Qt::Key_Down);
  said = Take();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().text.find(u"Aiheet"), std::u16string::npos);
}

// A dialog closed: what was said as it closed (a confirmation) is heard whole, and the focus
// coming back to the window under it waits behind it.
TEST_F(AccessHelperTest, TheFocusComingBackFromAClosedDialogWaitsBehindWhatIsSaid) {
  Start();
  SettingsDialog d;
  ShowActive(d);
  d.name->setFocus();
  Settle();
  QDialog question;
  question.setWindowTitle(QStringLiteral("Kysymys"));
  auto* yes = new QPushButton(QStringLiteral("Kyllä"), &question);
  ShowActive(question);
  yes->setFocus();
  Settle();
  question.hide();
  Take();
  ShowActive(d);
  const std::vector<Said> said = Take();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().priority, -kPriorityNormal);
  EXPECT_NE(said.back().text.find(u"syöttöruutu"), std::u16string::npos);
}

TEST_F(AccessHelperTest, SuppressedWindowsStayQuietUntilTheNextKey) {
  Start();
  SettingsDialog d;
  ShowActive(d);
  d.tree->setFocus();
  Settle();
  Take();
  helper_->SuppressWindow(&d, kSuppressUntilKey | kSuppressWinEvents);
  d.tree->setCurrentItem(d.tree->topLevelItem(1));
  Settle();
  EXPECT_EQ(Take(), std::vector<Said>{});
  Key(Qt::Key_Up);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u"Uutiset   suljettu "));

  // 0xFFFF holds until it is lifted, keys or not.
  helper_->SuppressWindow(d.tree, kSuppressAll);
  Key(Qt::Key_Down);
  EXPECT_EQ(Take(), std::vector<Said>{});
  helper_->UnsuppressWindow(d.tree);
  Key(Qt::Key_Up);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u"Uutiset   suljettu "));
}

TEST_F(AccessHelperTest, ARichTextSaysItsLineWhenItChangesAndAPlainFieldDoesNot) {
  Start();
  SettingsDialog d;
  auto* rich = new QTextEdit(&d);
  d.layout()->addWidget(rich);
  ShowActive(d);
  Take();
  d.name->setText(QStringLiteral("Ilta"));
  Settle();
  EXPECT_EQ(Take(), std::vector<Said>{});
  rich->setFocus();
  Settle();
  Take();
  rich->setPlainText(QStringLiteral("Ensimmäinen rivi\nToinen rivi"));
  rich->moveCursor(QTextCursor::End);
  Settle();
  EXPECT_EQ(Take(), One(kPriorityNormal, u"Ensimmäinen rivi"));
  rich->insertPlainText(QStringLiteral("!"));
  Settle();
  EXPECT_EQ(Take(), One(kPriorityNormal, u"Toinen rivi!"));
  // Kept quiet with the value-change flag, and never spoken without the focus.
  helper_->SuppressWindow(rich, kSuppressValueChanges);
  rich->insertPlainText(QStringLiteral("?"));
  helper_->UnsuppressWindow(rich);
  d.name->setFocus();
  Settle();
  Take();
  rich->setPlainText(QStringLiteral("Muualla"));
  Settle();
  EXPECT_EQ(Take(), std::vector<Said>{});
}

TEST_F(AccessHelperTest, NothingIsSpokenWhilePaused) {
  Start();
  SettingsDialog d;
  helper_->SetPaused(true);
  ShowActive(d);
  Key(Qt::Key_Tab);
  Key(Qt::Key_Space);
  Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_Control);
  EXPECT_EQ(Take(), std::vector<Said>{});
  // Paused, the helper's keys are not taken: the check box saw both Spaces.
  EXPECT_FALSE(d.box->isChecked());
  helper_->SetPaused(false);
  Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u"Muista valintaruutu  ei valittu "));
}

TEST_F(AccessHelperTest, AWindowThatSpeaksForItselfIsNotDescribedTwice) {
  Start();
  QWidget window;
  window.setWindowTitle(QStringLiteral("Lehti"));
  auto* layout = new QVBoxLayout(&window);
  auto* tree = new SelfSpeakingTree;
  layout->addWidget(tree);
  ShowActive(window);
  tree->setFocus();
  Settle();
  Key(Qt::Key_Down);
  EXPECT_EQ(Take(), std::vector<Said>{});
  // Asked, the helper answers for it.
  Key(Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Take(), One(kPriorityAnnouncement, u" taso 1 Talous puunäkymä"));
  // Coming back from a dialog, the helper says where the user is, behind anything said as the
  // dialog closed.
  QDialog dialog(&window);
  dialog.setWindowTitle(QStringLiteral("Tietoja"));
  new QPushButton(QStringLiteral("OK"), &dialog);
  ShowActive(dialog);
  Take();
  QTest::qWait(110);
  dialog.hide();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  Settle();
  EXPECT_EQ(Take(), (std::vector<Said>{{kStopped, u""}, {-kPriorityNormal, u" taso 1   Talous"}}));
}

}  // namespace
}  // namespace rv::test
