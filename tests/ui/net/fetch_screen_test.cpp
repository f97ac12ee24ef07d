// The fetch screen against the HTTPS test server: adding names in sorted place with speech, the
// check boxes spoken, Escape not closing, and a name fetched into the library's folder.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/net/fetch_list.h"
#include "core/net/fetch_texts.h"
#include "core/settings/ravika_reg.h"
#include "support/net_test_servers.h"
#include "support/spoken_dialog_test.h"
#include "ui/access/rvmsaa_library.h"
#include "ui/net/haku_ruutu.h"

namespace rv {
namespace {

// Builds on SpokenDialogTest, which supplies the settings, the fake prompts, the speech log and
// the synthesiser used below.
class FetchScreenTest : public test::SpokenDialogTest {
 protected:
  // Reads column 0 of each top-level entry in tree order, which is the order the screen keeps them
  // sorted in.
  std::vector<std::string> TreeNames(CHakuRuutu& screen) {
    std::vector<std::string> names;
    for (int i = 0; i < screen.Tree()->topLevelItemCount(); ++i) names.push_back(screen.Tree()->topLevelItem(i)->text(0).toStdString());
    return names;
  }
  // Sets the first numbered search folder to a path under the settings root that does not exist
  // yet; the tests expect the screen to create it and download into it.
  void SetLibraryFolder() {
    library_ = settings_.root() + "/Lehdet";
    CRavikaReg(&settings_.handler()).SetText(setting::kSearchFolder.Numbered(1), library_);
  }
  std::string library_;
};

TEST_F(FetchScreenTest, AddsBetweenNeighboursSpeaksTicksAndIgnoresEscape) {
  SetLibraryFolder();
  test::TempFolder files;
  // The stored fetch list "a\nc\n" is expected to open as two entries in file order, with none
  // ticked.
  ASSERT_TRUE(WriteFileAtomically(FetchListPath(settings_.userFolder()), "a\nc\n"));
  // With remembering turned off, the test expects the first entry to be current when the screen
  // opens.
  CRavikaReg(&settings_.handler()).SetFlag(setting::kRememberLastSelected, false);
  bool ran = false;
  prompts_.onExec = [&](QDialog& d) {
    auto& screen = dynamic_cast<CHakuRuutu&>(d);
    ran = true;
    EXPECT_EQ(screen.objectName(), "dialog30008");
    EXPECT_EQ(screen.windowTitle(), "JULKAISUJEN PIKAHAKU");
    EXPECT_EQ(TreeNames(screen), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(screen.Tree()->currentItem(), screen.Tree()->topLevelItem(0));
    EXPECT_TRUE(screen.FetchButton()->isEnabled());
    // The folder the library looks in first is made for the downloads.
    EXPECT_TRUE(FolderExists(library_));

    // The surrounding spaces are trimmed, so "b" is placed between "a" and "c", only it is ticked,
    // the field is cleared and the addition is spoken.
    QTest::keyClicks(screen.NameField(), "  b ");
    QTest::keyClick(screen.NameField(), Qt::Key_Return);
    EXPECT_EQ(TreeNames(screen), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(screen.Tree()->topLevelItem(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(screen.Tree()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(screen.NameField()->text().isEmpty());
    EXPECT_TRUE(test::WasSpoken(log_, u"b lisätty"));

    // A name already in the list adds nothing, but the field is still cleared.
    QTest::keyClicks(screen.NameField(), "a");
    QTest::keyClick(screen.NameField(), Qt::Key_Return);
    EXPECT_EQ(TreeNames(screen).size(), 3u);
    EXPECT_TRUE(screen.NameField()->text().isEmpty());

    // Space on the selected entry ticks it and says so.
    screen.Tree()->setFocus();
    screen.Tree()->setCurrentItem(screen.Tree()->topLevelItem(0));
    QTest::keyClick(screen.Tree(), Qt::Key_Space);
    EXPECT_EQ(screen.Tree()->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_TRUE(test::WasSpoken(log_, u"Valittu"));
    QTest::keyClick(screen.Tree(), Qt::Key_Space);
    EXPECT_TRUE(test::WasSpoken(log_, u"Ei valittu"));

    // Delete removes the selected entry.
    QTest::keyClick(screen.Tree(), Qt::Key_Delete);
    // The current entry was "a", so Delete leaves "b" and "c".
    EXPECT_EQ(TreeNames(screen), (std::vector<std::string>{"b", "c"}));

    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_TRUE(screen.isVisible());
    // With the list emptied, the fetch button has nothing to run over and is disabled.
    screen.OnClear();
    EXPECT_FALSE(screen.FetchButton()->isEnabled());
    screen.OnClose();
    // Whatever the handler returns becomes the return value of AvaaJulkaisujenHaku, which is
    // expected to be 0 here.
    return screen.result();
  };
  EXPECT_EQ(AvaaJulkaisujenHaku(prompts_, nullptr), 0);
  EXPECT_TRUE(ran);
}

TEST_F(FetchScreenTest, FetchesAnAddedNameIntoTheLibraryFolder) {
  SetLibraryFolder();
  test::TempFolder dir;
  test::TestCa ca(dir);
  ASSERT_TRUE(ca.ok());
  // The 40000-byte body lets the later checks tell a complete download from a partial one by its
  // size.
  const std::string issue = dir.Write("src/lehti.rvf", std::string(40000, 'x'));
  test::FetchTestServer server(dir, ca, R"({"files": {"lehti.rvf": ")" + issue + R"("}})");
  ASSERT_NE(server.port(), 0);
  const CRavikaReg reg(&settings_.handler());
  // The server address and the test CA file together let the HTTPS fetch reach the local test
  // server.
  reg.SetText(setting::kServer, server.Server());
  reg.SetText(setting::kCAFile, ca.caFile());
  int saved = -1;
  prompts_.onExec = [&](QDialog& d) {
    auto& screen = dynamic_cast<CHakuRuutu&>(d);
    QTest::keyClicks(screen.NameField(), "lehti.rvf");
    QTest::keyClick(screen.NameField(), Qt::Key_Return);
    // Enter on the empty name field runs over the ticked entries.
    QTest::keyClick(screen.NameField(), Qt::Key_Return);
    // Read inside the handler, because the screen is closed once the handler returns.
    saved = screen.SavedCount();
    const QString results = screen.Results()->toPlainText();
    EXPECT_TRUE(results.contains("Tallennettiin 1 tiedostoa.")) << results.toStdString();
    EXPECT_TRUE(results.contains(QString::fromStdString("Kohdekansio: " + library_))) << results.toStdString();
    // Offscreen the screen may not be the active window, so focus on the results is required only
    // when it is.
    EXPECT_TRUE(screen.Results()->hasFocus() || !screen.isActiveWindow());
    screen.OnClose();
    return screen.result();
  };
  EXPECT_EQ(AvaaJulkaisujenHaku(prompts_, nullptr), 1);
  EXPECT_EQ(saved, 1);
  std::string got;
  ASSERT_TRUE(ReadWholeFile(library_ + "/lehti.rvf", got));
  EXPECT_EQ(got.size(), 40000u);
  // The list is remembered for the next time.
  std::string list;
  ASSERT_TRUE(ReadWholeFile(FetchListPath(settings_.userFolder()), list));
  // Only the added name is saved back, one per line with a trailing newline.
  EXPECT_EQ(list, "lehti.rvf\n");
  EXPECT_TRUE(test::WasSpoken(log_, u"Tallennettiin 1 tiedostoa."));
}

// The progress window of a run, when it is up.
QWidget* ProgressWindow() {
  // Matches on object name among top-level widgets and returns the first visible match, or null
  // when no run is showing.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "dialog30013" && w->isVisible()) return w;
  }
  return nullptr;
}

TEST_F(FetchScreenTest, TheProgressWindowTakesTheKeyboardTellsItsProgressAndEscapeCancels) {
  SetLibraryFolder();
  test::TempFolder dir;
  test::TestCa ca(dir);
  ASSERT_TRUE(ca.ok());
  const std::string issue = dir.Write("src/hidas.rvf", std::string(40000, 'x'));
  // The file is listed under "stall", and the test then relies on the run still waiting for its
  // body when the watch finds the window.
  test::FetchTestServer server(dir, ca, R"({"files": {"hidas.rvf": ")" + issue + R"("}, "stall": ["hidas.rvf"]})");
  ASSERT_NE(server.port(), 0);
  const CRavikaReg reg(&settings_.handler());
  reg.SetText(setting::kServer, server.Server());
  reg.SetText(setting::kCAFile, ca.caFile());
  // Only the cancel can end the wait for the body.
  reg.SetInt(setting::kNetTimeOut, 600000);
  CRVMSAALibrary helper;
  helper.SetSpeaker(&synth_);
  // The helper speaks through `synth_`, which is where the "where am I" answer is logged.
  ASSERT_EQ(helper.StartIt(), 0);
  // This one Yes answers the cancel question that Escape raises later.
  prompts_.answers = {BoxAnswer::Yes};  // "Haluatko keskeyttää haun?"
  bool checked = false;
  QTimer watch;
  // Polls on a timer because the second Return below blocks inside the run's own event loop until
  // the run ends.
  watch.setInterval(20);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* progress = ProgressWindow();
    // Wait until the body is awaited: the file and its size are shown.
    if (!progress || !progress->findChild<QLabel*>("ctrl30018")->text().contains("40000")) return;
    watch.stop();
    checked = true;
    // The progress window has to be the active modal window with focus inside it, even though the
    // fetch screen was opened application-modal.
    EXPECT_EQ(QApplication::activeModalWidget(), progress);
    EXPECT_EQ(QApplication::activeWindow(), progress);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && progress->isAncestorOf(focus));
    // Where am I (Ctrl+Shift+Space) tells the progress. (The helper examines one key in 50 ms.)
    QThread::msleep(60);
    QTest::keyClick(focus, Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(test::WasSpoken(log_, u"Julkaisu 1/1 - tallennetaan. Tiedosto: hidas.rvf. Koko: 40000. Ladattu: 0"));
    // Escape raises the cancel question, which the Yes queued earlier confirms.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  });
  prompts_.onExec = [&](QDialog& d) {
    auto& screen = dynamic_cast<CHakuRuutu&>(d);
    // Modal as the real program opens it: the progress window must still get the keyboard.
    screen.hide();
    screen.setWindowModality(Qt::ApplicationModal);
    screen.show();
    QTest::keyClicks(screen.NameField(), "hidas.rvf");
    QTest::keyClick(screen.NameField(), Qt::Key_Return);
    // The watch starts only now, so it runs during the blocking second Return rather than during
    // the first.
    watch.start();
    QTest::keyClick(screen.NameField(), Qt::Key_Return);
    const QString results = screen.Results()->toPlainText();
    EXPECT_TRUE(results.startsWith("Haku keskeytetty...\nTallennettiin 0 tiedostoa.")) << results.toStdString();
    // The whole result is spoken in one, in words.
    EXPECT_TRUE(test::WaitFor([&] {
      std::lock_guard<std::mutex> g(log_->lock);
      for (const std::u16string& said : log_->spoken) {
        if (said.find(u"Haku keskeytetty") != std::u16string::npos &&
            said.find(u"Tallennettiin 0 tiedostoa.") != std::u16string::npos && said.find(u"Kohdekansio") != std::u16string::npos)
          return true;
      }
      return false;
    }));
    screen.OnClose();
    return screen.result();
  };
  EXPECT_EQ(AvaaJulkaisujenHaku(prompts_, nullptr), 0);
  EXPECT_TRUE(checked);
  ASSERT_FALSE(prompts_.boxes.empty());
  EXPECT_EQ(prompts_.boxes.front().text, "Haluatko keskeyttää haun?");
  // A cancelled run leaves no partly downloaded file in the library folder.
  EXPECT_FALSE(FileExists(library_ + "/hidas.rvf"));
}

TEST_F(FetchScreenTest, WithoutAServerTheScreenSaysWhereToSetIt) {
  SetLibraryFolder();
  prompts_.onExec = [&](QDialog& d) {
    auto& screen = dynamic_cast<CHakuRuutu&>(d);
    QTest::keyClicks(screen.NameField(), "lehti.rvf");
    QTest::keyClick(screen.NameField(), Qt::Key_Return);
    QTest::keyClick(screen.NameField(), Qt::Key_Return);
    // With no server set, the fetch writes only the guidance text to the results.
    EXPECT_EQ(screen.Results()->toPlainText().toStdString(), kNoServerText);
    screen.OnClose();
    return screen.result();
  };
  AvaaJulkaisujenHaku(prompts_, nullptr);
  EXPECT_TRUE(test::WasSpoken(log_, u"Latauspalvelinta ei ole asetettu. Aseta se julkaisujen pikahaun Asetukset-painikkeella"));
  // The loop checks each box that was shown; with no boxes at all it passes.
  for (const auto& box : prompts_.boxes) EXPECT_FALSE(box.text.contains("12005")) << box.text.toStdString();
}

}  // namespace
}  // namespace rv
