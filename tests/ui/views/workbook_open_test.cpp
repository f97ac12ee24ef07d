// A workbook article chosen in the table of contents opens its copy as a text document, with
// mode 2003 (or 2004 when the current search matched inside it), under the title stored for it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "core/lang/lang_module.h"
#include "core/base/paths.h"
#include "core/pubfile/val_reader.h"
#include "core/reading/reading_fakes.h"
#include "core/settings/ravika_reg.h"
#include "core/views/rtf_doc.h"
#include "support/publication_builder.h"
#include "support/temp_settings.h"
#include "support/test_view_environment.h"
#include "support/ui_test_support.h"
#include "ui/framework/prompts.h"
#include "ui/views/publication_template.h"
#include "ui/views/rtf_template.h"
#include "ui/views/rtf_view.h"

namespace rv {
namespace {

// Opens text documents through the real document template and notes each open mode.
class WorkbookEnvironment : public test::TestViewEnvironment {
 public:
  explicit WorkbookEnvironment(IPrompts& prompts) : TestViewEnvironment(prompts) {
    documents = MakeRtfTemplate(*this);
  }
  // Resets the template in the destructor body, so it is gone before the modes member and the base
  // environment it was made from are destroyed.
  ~WorkbookEnvironment() override { documents.reset(); }
  bool CanOpenTextDocuments() override { return true; }
  bool OpenTextDocument(const std::string& path, int openMode) override {
    // Records the mode before trying the open, so it is noted even when the open fails.
    modes.push_back(openMode);
    // Returns true only when the template yields a document.
    return documents->OpenTextDocument(path, TextDocumentRequest{false, openMode}) != nullptr;
  }
  // Kept on the environment so the test can inspect and close the documents opened through it.
  std::unique_ptr<CTextDocTemplate> documents;
  std::vector<int> modes;
};

// Packs a one-article workbook, opens it as a publication, then presses Return on its first view
// and checks the single copy it produces.
TEST(WorkbookCopy, OpensInTheDocumentWindowUnderItsTitle) {
  test::TempSettings settings;
  auto module = std::make_shared<LangModule>();
  ASSERT_TRUE(module->Load(ProgramFolder() + "RVLang.Fin"));
  // The previous module is kept so it can be restored at the end.
  const auto previousLang = SetLangModule(module);
  test::TempFolder dir;
  // Points this destination folder setting at a temporary subfolder, so anything written there
  // stays inside the test's folder.
  CRavikaReg().SetDizavDestinationFolder(dir.Folder("tyokirjat"));

  ph::PackSource source = ph::test::FlatSource({ph::test::Article("Tehtävä 1", {"Kirjoita vastaus tähän."})});
  // Marks both the pack and its only article as workbook material.
  source.identity.kind = ph::kWorkbookKind;
  source.articles[0].extraFlags = ph::kEntryWorkbook;
  const std::string control = dir.File("harjoitus.rvf");
  ph::test::Pack(source, control);

  test::FakePrompts prompts;
  WorkbookEnvironment env(prompts);
  auto publications = MakePublicationTemplate(env);
  CDocument* publication = publications->OpenDocumentFile(control);
  ASSERT_NE(publication, nullptr);
  // Lets queued events run before the key press reaches the view.
  QCoreApplication::processEvents();
  QTest::keyClick(publication->FirstView()->Widget(), Qt::Key_Return);

  // Expects exactly one open request, in the plain workbook mode.
  ASSERT_EQ(env.modes, std::vector<int>{kOpenWorkbook});
  ASSERT_EQ(env.documents->Documents().size(), 1u);
  CDocument* copy = env.documents->Documents()[0];
  EXPECT_EQ(copy->Title().toStdString(), "Tehtävä 1");
  auto* view = dynamic_cast<CRtfView*>(copy->FirstView());
  ASSERT_NE(view, nullptr);
  // indexOf returns -1 when the text is absent, so this checks that the article's text appears
  // somewhere in the copy.
  EXPECT_NE(view->toPlainText().indexOf(QStringLiteral("Kirjoita vastaus tähän.")), -1);

  // Teardown runs in reverse order of setup, restoring the language module last.
  env.documents->CloseAllDocuments();
  publications.reset();
  SetLangModule(previousLang);
}

}  // namespace
}  // namespace rv
