// The file-open dialog as the user meets it: each window asks for its own first filter and
// folder, the real Qt dialog shows the filter asked for and tells which one was in use, and its
// texts, sizes and dates are Finnish on a desktop whose language is not.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>
#include <functional>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/setting_keys.h"
#include "core/shell/command_ids.h"
#include "support/fresh_user.h"
#include "support/ui_test_support.h"
#include "ui/app/main_frame.h"
#include "ui/app/ravika_app.h"
#include "ui/app/toolkit_translation.h"
#include "ui/framework/child_frame.h"
#include "ui/framework/prompts.h"
#include "ui/library/library_template.h"
#include "ui/views/publication_template.h"
#include "ui/views/rtf_document.h"
#include "ui/views/rtf_template.h"
#include "ui/views/rtf_view.h"

// Texts in the failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace rv {
namespace {

// A desktop in another language than the program's: the environment names no Finnish locale.
const bool kEnglishDesktop = [] {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LC_TIME", "LC_NUMERIC", "LANGUAGE"}) unsetenv(name);
  setenv("LANG", "C.UTF-8", 1);
  return true;
}();

// Every test runs with the toolkit set up as the program sets it up at start.
class ProgramToolkit : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_TRUE(kEnglishDesktop);
    ASSERT_TRUE(InstallToolkitTranslation(test::TestApp())) << "Qt's Finnish translation (qt6-translations-l10n)";
  }
};
const auto* const kToolkit = ::testing::AddGlobalTestEnvironment(new ProgramToolkit);

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    user_ = std::make_unique<test::FreshUser>("dialogs");
    root_ = user_->root();
  }
  void TearDown() override {
    if (app_) app_->ExitInstance();
    app_.reset();
    user_.reset();
  }
  bool Start() {
    TemplateFactories templates;
    templates.make[static_cast<int>(TemplateKind::Library)] = MakeLibraryTemplate;
    templates.make[static_cast<int>(TemplateKind::Publication)] = MakePublicationTemplate;
    templates.make[static_cast<int>(TemplateKind::TextDocument)] = MakeRtfTemplate;
    AppServices services;
    services.prompts = &prompts_;
    app_ = std::make_unique<CRavikaApp>(test::TestApp(), std::move(services), std::move(templates));
    test::InstallFakeEngines(app_->Synth(), log_);
    return app_->InitInstance({});
  }
  void Activate(CView* view) {
    app_->MainFrame()->MdiArea()->setActiveSubWindow(view->Frame());
    ASSERT_EQ(app_->MainFrame()->ActiveChild(), view->Frame());
  }
  // Runs `shown` on the file dialog once it is on screen, inside its own event loop.
  static void WhenShown(std::function<void(QFileDialog&)> shown) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, shown] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      shown(*dialog);
      // A dialog that refused to close fails the test instead of waiting for ever.
      QTimer::singleShot(3000, [open = QPointer<QFileDialog>(dialog)] {
        if (!open || !open->isVisible()) return;
        ADD_FAILURE() << "the file dialog stayed open";
        open->reject();
      });
    });
    poll->start(10);
  }

  std::unique_ptr<test::FreshUser> user_;
  std::string root_;
  test::FakePrompts prompts_;
  std::shared_ptr<test::FakeEngine::Log> log_ = std::make_shared<test::FakeEngine::Log>();
  std::unique_ptr<CRavikaApp> app_;
};

// Ctrl+O in the library asks for the publications in the first search folder that exists, in
// the order of the settings, and makes the first one when none does.
TEST_F(FileDialogs, LibraryAsksForPublicationsInTheFirstUsableSearchFolder) {
  ASSERT_TRUE(Start());
  CView* library = app_->LibraryView();
  ASSERT_NE(library, nullptr);
  Activate(library);
  struct Case {
    std::vector<std::string> folders;   // search folders 1, 2, ... under the test's root
    std::vector<std::string> existing;  // which of them are on disk
    std::string expected;
  };
  const Case cases[] = {
      {{"lehdet", "uudet", "arkisto"}, {"uudet", "arkisto"}, "uudet"},
      {{"eka", "toka"}, {"eka", "toka"}, "eka"},
      {{"puuttuu", "", "sekin"}, {}, "puuttuu"},
  };
  const CRavikaReg reg;
  for (const Case& c : cases) {
    for (int i = 1; i <= reg.GetSearchFolderMaxCount(); ++i) {
      const size_t at = static_cast<size_t>(i - 1);
      const std::string folder = at < c.folders.size() && !c.folders[at].empty() ? root_ + "/" + c.folders[at] : "";
      ASSERT_TRUE(reg.SetText(setting::kSearchFolder.Numbered(i), folder));
    }
    for (const std::string& f : c.existing) CreateFolders(root_ + "/" + f);
    prompts_.askedFolder.clear();
    app_->MainFrame()->RouteCommand(kCmdFileOpen);
    EXPECT_EQ(QDir::cleanPath(prompts_.askedFolder), QString::fromStdString(root_ + "/" + c.expected)) << c.expected;
    EXPECT_TRUE(FolderExists(root_ + "/" + c.expected)) << c.expected;
    EXPECT_EQ(prompts_.askedFilter, 1);
    ASSERT_EQ(prompts_.filters.size(), 9);
    EXPECT_TRUE(prompts_.filters[0].startsWith(QStringLiteral("Ravika-julkaisut"))) << prompts_.filters[0].toStdString();
  }
}

// Ctrl+O in a document window asks for the documents in the documents folder.
TEST_F(FileDialogs, DocumentWindowAsksForDocumentsInTheDocumentsFolder) {
  ASSERT_TRUE(Start());
  const std::string documents = root_ + "/Asiakirjat";
  CreateFolders(documents);
  ASSERT_TRUE(CRavikaReg().SetDocumentsFolder(documents));
  ASSERT_TRUE(app_->OpenRtfFile(nullptr));
  CDocTemplate* texts = app_->Template(TemplateKind::TextDocument);
  ASSERT_EQ(texts->Documents().size(), 1u);
  Activate(texts->Documents()[0]->FirstView());
  app_->MainFrame()->RouteCommand(kCmdFileOpen);
  EXPECT_EQ(QDir::cleanPath(prompts_.askedFolder), QString::fromStdString(documents));
  EXPECT_EQ(prompts_.askedFilter, 2);
  ASSERT_EQ(prompts_.filters.size(), 9);
  EXPECT_TRUE(prompts_.filters[1].startsWith(QStringLiteral("Asiakirjat"))) << prompts_.filters[1].toStdString();
}

// A file chosen while the eighth filter (UTF-8 text) is in use is read as UTF-8 even when its
// bytes cannot tell; under the seventh (text) the bytes decide.
TEST_F(FileDialogs, TheEighthFilterDeclaresTheFileUtf8) {
  ASSERT_TRUE(Start());
  CDocTemplate* texts = app_->Template(TemplateKind::TextDocument);
  const std::pair<int, bool> cases[] = {{8, true}, {7, false}, {2, false}};
  for (const auto& [filter, utf8] : cases) {
    const std::string path = root_ + "/muistio" + std::to_string(filter) + ".txt";
    ASSERT_TRUE(WriteFileAtomically(path, "ascii only"));
    prompts_.chosenFile = QString::fromStdString(path);
    prompts_.chosenFilter = filter;
    const size_t before = texts->Documents().size();
    app_->FileOpenDialog(QString(), 2);
    ASSERT_EQ(texts->Documents().size(), before + 1) << filter;
    auto* view = dynamic_cast<CRtfView*>(texts->Documents().back()->FirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->Doc().isUnicodeText, utf8) << filter;
  }
}

const QStringList kFilters = {
    QStringLiteral("Ravika-julkaisut (*.rvf *.val)"), QStringLiteral("Asiakirjat (*.txt *.rtf)"),
    QStringLiteral("Kaikki tiedostot (*.*)"),        QStringLiteral("Vanhat julkaisut (*.val)"),
    QStringLiteral("Ravika-julkaisu (*.rvf)"),       QStringLiteral("RTF-asiakirja (*.rtf)"),
    QStringLiteral("Tekstitiedosto (*.txt)"),        QStringLiteral("UTF-8-tekstitiedosto (*.txt)"),
};

// The real dialog counts its filters from 1 as the windows ask for them: 1 shows the
// publications, 2 the documents; 0 and a number past the list show the first.
TEST_F(FileDialogs, QtDialogShowsTheFilterAskedForByItsNumber) {
  const QString folder = QString::fromStdString(root_);
  const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {7, 6}, {8, 7}, {9, 0}};
  for (const auto& [asked, shown] : cases) {
    QString selected;
    QString directory;
    WhenShown([&](QFileDialog& dialog) {
      selected = dialog.selectedNameFilter();
      directory = dialog.directory().absolutePath();
      dialog.reject();
    });
    int number = asked;
    EXPECT_TRUE(QtPrompts().OpenFileName(nullptr, QStringLiteral("Avaa"), folder, kFilters, number).isEmpty());
    EXPECT_EQ(selected, kFilters[shown]) << asked;
    EXPECT_EQ(directory, folder) << asked;
  }
}

// The number returned is that of the filter in use when the dialog closed.
TEST_F(FileDialogs, QtDialogTellsTheNumberOfTheFilterInUse) {
  const std::string letter = root_ + "/kirje.txt";
  ASSERT_TRUE(WriteFileAtomically(letter, "hei"));
  for (int chosen : {2, 7, 8}) {
    WhenShown([&](QFileDialog& dialog) {
      dialog.selectNameFilter(kFilters[chosen - 1]);
      // Typed as a person types it: the field has the focus, where selectFile leaves it alone.
      auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (name) name->setText(QStringLiteral("kirje.txt"));
      static_cast<QDialog&>(dialog).accept();
    });
    int number = 1;
    EXPECT_EQ(QtPrompts().OpenFileName(nullptr, QStringLiteral("Avaa"), QString::fromStdString(root_), kFilters, number),
              QString::fromStdString(letter));
    EXPECT_EQ(number, chosen);
  }
}

// Qt's own words, month names and units in English: none may be seen or heard in the dialog.
const QRegularExpression kEnglish(
    QStringLiteral("\\b(Folder|File|Drive|bytes?|KiB|Name|Size|Type|Date Modified|Look in|File name|Files of type|"
                   "Cancel|Open|Back|Forward|Parent Directory|Create New Folder|List View|Detail View|Computer|"
                   "Rename|Delete|Show hidden files|New Folder|Recent Places|Off|Long side binding|"
                   "Short side binding|Double Sided Printing|"
                   "Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)\\b"));

QStringList TextsOf(QDialog& dialog) {
  QStringList texts;
  for (QLabel* l : dialog.findChildren<QLabel*>()) texts << l->text();
  for (QGroupBox* g : dialog.findChildren<QGroupBox*>()) texts << g->title();
  for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) texts << b->text() << b->toolTip() << b->accessibleName();
  for (QAction* a : dialog.findChildren<QAction*>()) texts << a->text();
  for (QComboBox* c : dialog.findChildren<QComboBox*>()) {
    for (int i = 0; i < c->count(); ++i) texts << c->itemText(i);
  }
  for (QAbstractItemView* v : dialog.findChildren<QAbstractItemView*>()) {
    const QAbstractItemModel* m = v->model();
    if (!m) continue;
    for (int c = 0; c < m->columnCount(v->rootIndex()); ++c) texts << m->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < m->rowCount(v->rootIndex()); ++r) {
      for (int c = 0; c < m->columnCount(v->rootIndex()); ++c) texts << m->index(r, c, v->rootIndex()).data().toString();
    }
  }
  return texts;
}

TEST_F(FileDialogs, QtDialogSpeaksFinnishOnAnEnglishDesktop) {
  EXPECT_TRUE(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));
  const std::string folder = root_ + "/lehdet";
  CreateFolders(folder + "/vanhat");
  const QDateTime written(QDate(2026, 12, 14), QTime(5, 9));
  const std::pair<const char*, qint64> files[] = {{"yksi.txt", 1}, {"kirje.txt", 435}, {"iso.txt", 43500}};
  for (const auto& [name, size] : files) {
    QFile f(QString::fromStdString(folder + "/" + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, 'a'));
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
  }
  std::map<QString, QStringList> rows;
  QStringList header;
  QStringList english;
  WhenShown([&](QFileDialog& dialog) {
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list) {
      ADD_FAILURE() << "the dialog has no list of files";
      dialog.reject();
      return;
    }
    const QAbstractItemModel* model = list->model();
    test::WaitFor([&] { return model->rowCount(list->rootIndex()) == 4; });
    for (int c = 0; c < 4; ++c) header << model->headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < model->rowCount(list->rootIndex()); ++r) {
      QStringList cells;
      for (int c = 0; c < 4; ++c) cells << model->index(r, c, list->rootIndex()).data().toString();
      rows[cells[0]] = cells;
    }
    for (const QString& t : TextsOf(dialog)) {
      if (t.contains(kEnglish)) english << t;
    }
    dialog.reject();
  });
  int number = 1;
  QtPrompts().OpenFileName(nullptr, QStringLiteral("Avaa"), QString::fromStdString(folder),
                           {QStringLiteral("Kaikki tiedostot (*)")}, number);
  EXPECT_EQ(header, (QStringList{QStringLiteral("Nimi"), QStringLiteral("Koko"), QStringLiteral("Tyyppi"),
                                 QStringLiteral("Muutosaika")}));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[QStringLiteral("vanhat")].mid(1, 2), (QStringList{QString(), QStringLiteral("Kansio")}));
  EXPECT_EQ(rows[QStringLiteral("yksi.txt")][1], QStringLiteral("1 tavu"));
  EXPECT_EQ(rows[QStringLiteral("kirje.txt")][1], QStringLiteral("435 tavua"));
  EXPECT_EQ(rows[QStringLiteral("iso.txt")][1], QStringLiteral("42,5 kt"));
  EXPECT_EQ(rows[QStringLiteral("kirje.txt")][3], QStringLiteral("14.12.2026 5.09"));
  EXPECT_TRUE(english.isEmpty()) << english.join(QStringLiteral(" | ")).toStdString();
}

// The document window's print dialog: its double-sided choices are Finnish too.
TEST_F(FileDialogs, PrintDialogSpeaksFinnishOnAnEnglishDesktop) {
  QPrinter printer;
  QPrintDialog dialog(&printer);
  dialog.show();
  QStringList english;
  for (const QString& t : TextsOf(dialog)) {
    if (t.contains(kEnglish)) english << t;
  }
  dialog.hide();
  EXPECT_TRUE(english.isEmpty()) << english.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
}  // namespace rv
