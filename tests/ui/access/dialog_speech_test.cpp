// The program's real dialogs as the helper speaks them: the name first and then the dialog's own
// words or its focused control, each heard whole; lists, spin boxes, read-only texts, group
// titles, icon and symbol buttons, the file and font dialogs; and the voice chooser while its
// lists load.
#include <QAbstractItemView>
#include <QFileDialog>
#include <QFontDialog>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <future>

#include "access_test_support.h"
#include "core/base/paths.h"
#include "core/lang/lang_module.h"
#include "core/reading/dispatcher_reading_speech.h"
#include "core/speech/speech_functions.h"
#include "core/speech/speech_priority.h"
#include "core/views/rtf_doc_find.h"
#include "ui/access/control_info_qt.h"
#include "ui/framework/own_dialogs.h"
#include "ui/framework/prompts.h"
#include "ui/settings/about_dlg.h"
#include "ui/settings/hakupolut_dlg.h"
#include "ui/settings/margins_dlg.h"
#include "ui/settings/select_path.h"
#include "ui/settings/synth_settings.h"
#include "ui/settings/tietoa_dlg.h"
#include "ui/speech/select_synth.h"
#include "ui/views/rtf_replace_dlg.h"

namespace rv::test {
namespace {

// What is left to be heard of `said` when nothing has finished yet: each request cancels what
// is queued at its own priority or lower (a negative one waits behind its own level), a stop
// cancels everything. What is here was heard whole, whatever the timing.
std::vector<std::u16string> HeardWhole(const std::vector<Said>& said) {
  // Each queue entry holds the absolute priority of a request that has not been cancelled yet,
  // kept in the order it was queued.
  std::vector<std::pair<int, std::u16string>> queue;
  for (const Said& s : said) {
    if (s.priority == kStopped) {
      queue.clear();
      continue;
    }
    // A request at p >= 0 cancels entries below p+1, so those at p or lower, while a request at -p
    // cancels only entries below p, so one at p stays and the new one waits behind it. Example:
    // with [(5,A),(2,B)], a request at 3 gives level 4, keeps A, drops B and ends as [A, C]; one
    // at -2 gives level 2 and ends as [A, B, C].
    const int level = s.priority >= 0 ? s.priority + 1 : -s.priority;
    auto it = queue.begin();
    while (it != queue.end() && it->first >= level) ++it;
    queue.erase(it, queue.end());
    queue.emplace_back(std::abs(s.priority), s.text);
  }
  std::vector<std::u16string> out;
  for (const auto& q : queue) out.push_back(q.second);
  return out;
}

// True when a control was announced by its role alone or not at all: the text, trimmed of the
// spaces the helper pads with, is empty or is one of the role words.
bool BareRoleWord(const std::u16string& text) {
  QString t = QString::fromStdU16String(text).trimmed();
  // The narrow literals are decoded with fromUtf8 because several role words carry ä or ö.
  for (const char* role : {"painike", "listaruutu", "syöttöruutu", "valintaruutu", "yhdistelmäruutu", "pyörityskenttä"}) {
    if (t == QString::fromUtf8(role)) return true;
  }
  return t.isEmpty();
}

// The helper and the dialogs' own words go to one recording speaker, as they go to one
// dispatcher in the program.
class DialogSpeech : public AccessHelperTest {
 protected:
  void SetUp() override {
    AccessHelperTest::SetUp();
    // The dialogs' texts come from the default language file in the program folder; a failed load
    // stops the test with the module's own error.
    auto* module = new LangModule;
    ASSERT_TRUE(module->Load(ProgramFolder() + kDefaultLangFileName)) << module->LastError();
    // The shared_ptr takes ownership of the new module, and the previous one is kept so TearDown
    // can put it back.
    previousLang_ = SetLangModule(std::shared_ptr<const LangModule>(module));
    // Registering the recorder as the dispatcher sends the dialogs' own speech, through
    // DispatcherReadingSpeech, into the same list the helper writes to, so a test sees both in the
    // order they were asked for.
    SetSpeechDispatcher(&speaker_);
  }
  void TearDown() override {
    // SetUp's steps are undone in reverse order, before the base class drops the helper.
    SetSpeechDispatcher(nullptr);
    SetLangModule(previousLang_);
    AccessHelperTest::TearDown();
  }
  // What the helper says when `w` gets the focus.
  std::u16string FocusText(QWidget* w) {
    // Taking the focus away first makes setFocus a real focus change even for a widget that
    // already has it; otherwise nothing would be announced.
    if (w->hasFocus()) w->clearFocus();
    Settle();
    // Drops everything said before, so that only what the focus change itself produced remains.
    Take();
    w->setFocus();
    Settle();
    const std::vector<Said> said = Take();
    // The last request is the focus announcement; an empty string means nothing was said.
    return said.empty() ? std::u16string() : said.back().text;
  }

  // Answers any chooser that a dialog under test opens.
  FakePrompts prompts_;
  std::shared_ptr<const LangModule> previousLang_;
};

TEST_F(DialogSpeech, ADialogWithWordsOfItsOwnSaysItsNameAndThenThemBothWhole) {
  Start();
  CTietoaDlg info(DispatcherReadingSpeech());
  info.SetCaption(QStringLiteral("Tiedote"));
  info.SetText(QStringLiteral("Ensimmäinen rivi\nToinen rivi\nKolmas rivi"));
  ShowActive(info);
  const std::vector<Said> said = Take();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.front(), (Said{kPriorityNotice, u"Tiedote"}));
  // Of the three lines of text, only the first is expected to be heard whole behind the caption.
  EXPECT_EQ(HeardWhole(said), (std::vector<std::u16string>{u"Tiedote", u"Ensimmäinen rivi"}));

  CAboutDlg about(DispatcherReadingSpeech());
  ShowActive(about);
  const std::vector<std::u16string> heard = HeardWhole(Take());
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(QString::fromStdU16String(heard[0]), about.windowTitle());
  EXPECT_EQ(QString::fromStdU16String(heard[1]), about.SpokenText());
}

TEST_F(DialogSpeech, ADialogIsNamedByTheCaptionItIsShownWithThenItsFocus) {
  Start();
  CSelectPath chooser(prompts_);
  chooser.SetCaption(QStringLiteral("Valitse asiakirjakansio"));
  ShowActive(chooser);
  const std::vector<std::u16string> heard = HeardWhole(Take());
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], u"Valitse asiakirjakansio");
  EXPECT_NE(heard[1].find(u"syöttöruutu"), std::u16string::npos);
}

// There is no Start here: with the helper not running, the dialog speaks its caption and text
// itself, as one request joined by a newline.
TEST_F(DialogSpeech, WithoutTheHelperADialogSaysItsCaptionAndWordsItself) {
  CTietoaDlg info(DispatcherReadingSpeech());
  info.SetCaption(QStringLiteral("Tiedote"));
  info.SetText(QStringLiteral("Ensimmäinen rivi"));
  ShowActive(info);
  EXPECT_EQ(HeardWhole(Take()), (std::vector<std::u16string>{u"Tiedote\nEnsimmäinen rivi"}));
}

TEST_F(DialogSpeech, AReadOnlyTextSaysTheLineOnEveryMoveWhateverTheEchoSetting) {
  // Echo is turned off to show that the line moves do not depend on it.
  settings_.handler().WriteInt("RVMSAA", "EditEcho", 0);
  Start();
  CTietoaDlg info(DispatcherReadingSpeech());
  // Line ends as the program's texts write them.
  info.SetText(QStringLiteral("Ensimmäinen rivi\r\nToinen rivi\r\nKolmas rivi"));
  ShowActive(info);
  // The arrow keys reach the text only because it has the first focus.
  ASSERT_TRUE(info.TextBox()->hasFocus());
  Take();
  Key(Qt::Key_Down);
  EXPECT_EQ(HeardWhole(Take()), std::vector<std::u16string>{u"Toinen rivi"});
  Key(Qt::Key_PageDown);
  EXPECT_EQ(HeardWhole(Take()), std::vector<std::u16string>{u"Kolmas rivi"});
  Key(Qt::Key_Up);
  EXPECT_EQ(HeardWhole(Take()), std::vector<std::u16string>{u"Toinen rivi"});
  // Typing is for the echo setting to allow.
  Key(Qt::Key_A);
  EXPECT_EQ(Take(), std::vector<Said>{});
}

TEST_F(DialogSpeech, ASpinBoxSaysItsNewValueOnTheStepKeys) {
  Start();
  CMarginaalitDlg margins(std::string("Article"));
  ShowActive(margins);
  margins.LeftBox()->setFocus();
  Settle();
  // Called only to drain the focus announcement; its text is not checked.
  const std::u16string focus = FocusText(margins.LeftBox());
  const int start = margins.LeftBox()->value();
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Down}) {
    Key(key);
    // text() is the displayed value, with any prefix and suffix, as the helper reads it.
    EXPECT_EQ(HeardWhole(Take()), std::vector<std::u16string>{margins.LeftBox()->text().toStdU16String()}) << key;
  }
  // Up, PageUp and Down together leave the value changed, which shows the keys reached the box.
  EXPECT_NE(margins.LeftBox()->value(), start);
}

TEST_F(DialogSpeech, AListSaysItsLabelItsItemAndItsRoleEachOnce) {
  Start();
  CHakupolutDlg folders(prompts_);
  ShowActive(folders);
  QListWidget* list = folders.List();
  list->addItem(QStringLiteral("/home/lukija/lehdet"));
  list->addItem(QStringLiteral("/home/lukija/arkisto"));
  list->setCurrentRow(0);
  // Label, item and role are separated by two spaces.
  EXPECT_EQ(FocusText(list), u"Hakukansiot  /home/lukija/lehdet  listaruutu");
  // Moving in the list that has the focus says the item reached, not the label and role again.
  Key(Qt::Key_Down);
  const std::vector<Said> said = Take();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().text, u"/home/lukija/arkisto");
}

TEST_F(DialogSpeech, AGroupTitleIsSaidAsTheFocusEntersTheGroup) {
  Start();
  SharedReplaceTexts texts;
  CRtfReplaceDlg replace(texts, nullptr);
  ShowActive(replace);
  QRadioButton* radio = replace.findChild<QRadioButton*>();
  ASSERT_TRUE(radio);
  const std::u16string entering = FocusText(radio);
  // rfind from position 0 is a starts-with test: the group title leads the announcement.
  EXPECT_EQ(entering.rfind(u"Suunta  ", 0), 0u) << QString::fromStdU16String(entering).toStdString();
  // Within the group the title is not said again.
  QRadioButton* other = replace.findChildren<QRadioButton*>().last();
  ASSERT_NE(other, radio);
  EXPECT_EQ(FocusText(other).find(u"Suunta"), std::u16string::npos);
}

TEST_F(DialogSpeech, ButtonsAreSaidByTheirWordsNeverByTheirSymbols) {
  QWidget window;
  const struct {
    QAbstractButton* button;
    std::u16string said;
  } cases[] = {
      {new QPushButton(QStringLiteral("&Lisää listaan >"), &window), u"Lisää listaan painike "},
      {new QPushButton(QStringLiteral("&Selaa..."), &window), u"Selaa painike "},
      {new QPushButton(QStringLiteral(">>"), &window), u">> painike "},
  };
  // There is no Start and no shown window: FocusAnnouncement is called directly on each button's
  // description.
  int level = -1;
  // As the expected texts show, the mnemonic &, a trailing "..." and a trailing ">" are dropped,
  // while a label made only of symbols, ">>", is kept.
  for (const auto& c : cases) EXPECT_EQ(FocusAnnouncement({DescribeWidget(c.button), false}, {}, level), c.said);
  auto* icon = new QToolButton(&window);
  icon->setToolTip(QStringLiteral("Takaisin"));
  // A tool button without text is named by its tool tip.
  EXPECT_EQ(FocusAnnouncement({DescribeWidget(icon), false}, {}, level), u"Takaisin painike ");
}

TEST_F(DialogSpeech, TheFileDialogIsTheProgramsOwnWithEveryControlNamed) {
  Start();
  QFileDialog dialog(nullptr, QStringLiteral("Valitse tiedosto"), QDir::tempPath());
  // Asks for Qt's own widget-based dialog, whose controls the helper can reach.
  UseOwnFileDialog(dialog);
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  ShowActive(dialog);
  int reached = 0;
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    // Only widgets that Tab could reach are tried; a widget with a focus proxy hands its focus on
    // and is skipped.
    if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
    ++reached;
    const std::u16string text = FocusText(w);
    // The failure message gives the class, the object name and the text, so that the unnamed
    // control can be found.
    EXPECT_FALSE(BareRoleWord(text)) << w->metaObject()->className() << " " << w->objectName().toStdString() << ": \"" << QString::fromStdU16String(text).toStdString() << '"';
  }
  // Ensures that the loop actually visited controls rather than passing on none.
  EXPECT_GT(reached, 4);
}

// The prompts open the program's own dialogs: `check` sees the dialog the prompt opened.
template <class Dialog>
void ExpectOwnDialog(const std::function<void()>& open, const std::function<bool(Dialog*)>& check) {
  bool seen = false;
  // The timer fires inside the modal loop that open() enters; capturing by reference works because
  // open() does not return until the dialog closes.
  QTimer::singleShot(50, [&] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    // A modal widget of another type leaves `seen` false, so the test fails.
    if (!dialog) return;
    seen = true;
    EXPECT_TRUE(check(dialog));
    // Rejecting ends the modal loop so that open() can return.
    dialog->reject();
  });
  open();
  EXPECT_TRUE(seen);
}

TEST_F(DialogSpeech, FolderFileAndFontChoicesAreNeverNativeDialogs) {
  // QtPrompts() is the program's real prompts, not the fakes used elsewhere.
  ExpectOwnDialog<QFileDialog>([] { QtPrompts().ExistingFolder(nullptr, QStringLiteral("Valitse kansio"), QDir::tempPath()); },
                               [](QFileDialog* d) { return d->testOption(QFileDialog::DontUseNativeDialog); });
  ExpectOwnDialog<QFileDialog>([] {
        int filter = 0;
        QtPrompts().OpenFileName(nullptr, QStringLiteral("Avaa"), QDir::tempPath(), {QStringLiteral("Kaikki (*)")}, filter);
      },
      [](QFileDialog* d) { return d->testOption(QFileDialog::DontUseNativeDialog); });
  ExpectOwnDialog<QFontDialog>([] {
        QFont font;
        QtPrompts().ChooseFont(nullptr, font);
      },
      [](QFontDialog* d) { return d->testOption(QFontDialog::DontUseNativeDialog); });
}

TEST_F(DialogSpeech, TheFontListsSayTheirLabelAndTheirItemOnce) {
  Start();
  QFontDialog dialog;
  UseOwnFontDialog(dialog);
  ShowActive(dialog);
  const QList<QListView*> lists = dialog.findChildren<QListView*>();
  // Qt's font dialog has three lists: family, style and size.
  ASSERT_EQ(lists.size(), 3);
  for (QListView* list : lists) {
    // A list without a current row would give no item to look for in its announcement.
    if (!list->currentIndex().isValid()) list->setCurrentIndex(list->model()->index(0, 0));
    const QString item = list->currentIndex().data().toString();
    const QString said = QString::fromStdU16String(FocusText(list));
    // Exactly once: the item is neither repeated nor left out.
    EXPECT_EQ(said.count(item), 1) << said.toStdString();
    EXPECT_FALSE(said.startsWith(item)) << "a label first: " << said.toStdString();
  }
}

TEST_F(DialogSpeech, CtrlF2NamesEachValue) {
  Start();
  CSynthSettings speech(DispatcherReadingSpeech());
  ShowActive(speech);
  speech.SpeedBar()->setFocus();
  Settle();
  Take();
  Key(Qt::Key_F2, Qt::ControlModifier);
  const std::vector<Said> said = Take();
  ASSERT_FALSE(said.empty());
  const QString window = QString::fromStdU16String(said.back().text);
  EXPECT_TRUE(window.contains(QStringLiteral("Nopeus  "))) << window.toStdString();
  EXPECT_TRUE(window.contains(QStringLiteral("Äänenkorkeus  "))) << window.toStdString();
  // The bars are named by their labels and not by the scroll bar role word.
  EXPECT_FALSE(window.contains(QStringLiteral("vierityspalkki"))) << window.toStdString();
}

TEST_F(DialogSpeech, TheVoiceChooserOpensAtOnceSaysWaitAndThenTheFirstVoiceInFinnish) {
  Start();
  // The first voice source blocks on this future, which keeps the chooser loading until the test
  // releases it.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  CSelectSynth voices(prompts_, nullptr,
                      {[released] {
                         released.wait();
                         return std::vector<std::string>{"Finnish", "en-us"};
                       },
                       [] { return std::vector<std::string>{"Finnish"}; }});
  ShowActive(voices);
  EXPECT_TRUE(voices.IsLoading());
  // While loading, the title and the wait word are each heard whole, in that order.
  EXPECT_EQ(HeardWhole(Take()), (std::vector<std::u16string>{voices.windowTitle().toStdU16String(), u"Odota"}));
  release.set_value();
  // WaitFor gives up after 5 seconds, and the assertion then fails.
  ASSERT_TRUE(WaitFor([&voices] { return !voices.IsLoading(); }));
  Settle();
  // Voice names are spoken as the language module translates them, not as raw identifiers.
  EXPECT_TRUE(WasSaid(u"suomi"));
  EXPECT_FALSE(WasSaid(u"tyhjä")) << "the group opened for the first voice is no news";
  EXPECT_FALSE(WasSaid(u"Finnish"));
  QTreeWidgetItem* service = voices.Tree()->topLevelItem(0);
  ASSERT_EQ(service->childCount(), 2);
  // The service item lists the voices by their translated names.
  EXPECT_EQ(service->child(1)->text(0), QStringLiteral("englanti (Amerikka)"));
  voices.Tree()->setCurrentItem(service->child(1));
  voices.accept();
  // ChosenVoice returns the raw identifier of the chosen item, not its translated name.
  EXPECT_EQ(voices.ChosenVoice(), "en-us");
}

}  // namespace
}  // namespace rv::test
