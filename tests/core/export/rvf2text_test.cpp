// The text export on packed publications: the file's layout, unreadable articles in the error
// log, cancel after an article, the open and write failures, and the RTF conversion read back.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/export/rvf2text.h"
#include "core/export/rvf2text_rtf.h"
#include "core/lang/lang_module.h"
#include "core/rtf/rtf_reader.h"
#include "support/publication_builder.h"

namespace rv {
namespace {

using ph::test::Article;

// Records each progress call as a line in events, and messages and error logs in their own lists.
// CancelRequested counts its calls and answers true only on call number cancelAtPoll, so -1 never
// cancels.
class RecordingUi : public ITextExportUi {
 public:
  void OpenProgress(const std::string& caption, const std::string& text) override {
    events.push_back("open " + caption + ": " + text);
  }
  void ShowProgress(const std::string& text) override { events.push_back(text); }
  bool CancelRequested() override { return ++polls == cancelAtPoll; }
  void CloseProgress() override { events.push_back("close"); }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowErrorLog(const std::string& text) override { errorLogs.push_back(text); }

  std::vector<std::string> events;
  std::vector<std::string> messages;
  std::vector<std::string> errorLogs;
  int polls = 0;
  int cancelAtPoll = -1;
};

class TextExport : public ::testing::Test {
 protected:
  // Installs the language file so captions and messages come out as expected. TearDown restores
  // the earlier module.
  void SetUp() override {
    auto module = std::make_shared<LangModule>();
    ASSERT_TRUE(module->Load(ProgramFolder() + "RVLang.Fin"));
    previous_ = SetLangModule(module);
    control_ = folder_.File("lehti.rvf");
    out_ = folder_.File("lehti.txt");
  }
  void TearDown() override {
    // Clears any write hook a test set, so writes do not keep failing in later tests.
    AtomicFileWriter::SetWriteHookForTests(nullptr);
    SetLangModule(previous_);
  }

  // Three articles; the second lives in data file 1 and has two parts.
  void PackThree() {
    ph::PackSource s = ph::test::FlatSource({
        Article("Pääkirjoitus", {"Lukeminen kuuluu kaikille."}),
        Article("Sää", {"Pakkasta.", "Huomenna lunta."}, 1),
        Article("Kolmas", {"Rivi yksi\r\nrivi kaksi\rrivi kolme"}),
    });
    ph::test::Pack(s, control_);
  }

  std::string Output() const { return ph::test::ReadAll(out_); }

  test::TempFolder folder_;
  std::string control_;
  std::string out_;
  RecordingUi ui_;
  std::shared_ptr<const LangModule> previous_;
};

// The output is a header (name, title line, ***) followed by each article numbered from 1, with
// ***, a blank line and its paragraphs. CR LF and a lone CR both become LF. Progress opens at 0 /
// 3, shows each count and closes. Only the control file, its data file and the output are in the
// folder.
TEST_F(TextExport, WritesTheHeaderAndOneBlockPerArticleWithProgress) {
  PackThree();
  EXPECT_TRUE(ExportText(control_, out_, ui_));
  EXPECT_EQ(Output(),
            "Testilehti\nTestilehti 1.2.2026\n***\n\n"
            "1. Pääkirjoitus\n***\n\nLukeminen kuuluu kaikille.\n"
            "2. Sää\n***\n\nPakkasta.\nHuomenna lunta.\n"
            "3. Kolmas\n***\n\nRivi yksi\nrivi kaksi\nrivi kolme\n");
  EXPECT_EQ(ui_.events, (std::vector<std::string>{"open Tekstin vienti: Viedään artikkelia 0 / 3",
                                                  "Viedään artikkelia 1 / 3", "Viedään artikkelia 2 / 3",
                                                  "Viedään artikkelia 3 / 3", "close"}));
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(ui_.errorLogs.empty());
  EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"lehti.001", "lehti.rvf", "lehti.txt"}));
}

TEST_F(TextExport, UnreadableArticleIsLeftOutAndListedInTheErrorLog) {
  PackThree();
  // Deleting data file 1 makes the second article unreadable. The export returns false but writes
  // the others, and the missing article is listed in one error log.
  ASSERT_EQ(std::remove(folder_.File("lehti.001").c_str()), 0);
  EXPECT_FALSE(ExportText(control_, out_, ui_));
  EXPECT_EQ(Output(),
            "Testilehti\nTestilehti 1.2.2026\n***\n\n"
            "1. Pääkirjoitus\n***\n\nLukeminen kuuluu kaikille.\n"
            "3. Kolmas\n***\n\nRivi yksi\nrivi kaksi\nrivi kolme\n");
  EXPECT_EQ(ui_.errorLogs, (std::vector<std::string>{"!!! -> Sää\n"}));
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(TextExport, CancelAfterTheSecondArticleKeepsTwoBlocks) {
  PackThree();
  // Cancel on the second poll: the first two articles are written, and the written flag is set.
  ui_.cancelAtPoll = 2;
  bool written = false;
  EXPECT_TRUE(ExportText(control_, out_, ui_, &written));
  EXPECT_TRUE(written);
  EXPECT_EQ(Output(),
            "Testilehti\nTestilehti 1.2.2026\n***\n\n"
            "1. Pääkirjoitus\n***\n\nLukeminen kuuluu kaikille.\n"
            "2. Sää\n***\n\nPakkasta.\nHuomenna lunta.\n");
  EXPECT_EQ(ui_.events.back(), "close");
  // Open, two progress lines and close.
  EXPECT_EQ(ui_.events.size(), 4u);
}

TEST_F(TextExport, OpenFailuresShowTheirMessageAndWriteNothing) {
  PackThree();
  struct Case {
    const char* what;
    std::string tmpdir;
    std::string control;
    std::string out;
    const char* message;
  };
  const Case cases[] = {
      {"no temporary folder", folder_.File("ei-ole"), control_, out_,
       "Virhelokia ei voi luoda. Tarkista, että levyllä on tilaa."},
      {"no publication", "", folder_.File("puuttuu.rvf"), out_,
       "Julkaisua ei voi avata vientiä varten. Tiedosto voi olla vioittunut."},
      {"no output folder", "", control_, folder_.File("ei-ole/lehti.txt"),
       "Vientitiedostoa ei voi luoda. Tarkista kansio ja levytila."},
      {"the publication itself", "", control_, control_,
       "Vientitiedostoa ei voi luoda. Tarkista kansio ja levytila."},
  };
  const std::string controlBytes = ph::test::ReadAll(control_);
  // TMPDIR is saved and restored by hand, because the first case points it at a missing folder so
  // the error log cannot be created.
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string savedTmp = oldTmp ? oldTmp : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingUi ui;
    // Whether the output existed beforehand. In the last case it is the publication itself, which
    // must come through unchanged.
    const bool outExisted = FileExists(c.out);
    if (!c.tmpdir.empty()) ::setenv("TMPDIR", c.tmpdir.c_str(), 1);
    bool written = true;
    EXPECT_FALSE(ExportText(c.control, c.out, ui, &written));
    EXPECT_FALSE(written);
    if (oldTmp) ::setenv("TMPDIR", savedTmp.c_str(), 1); else ::unsetenv("TMPDIR");
    EXPECT_EQ(ui.messages, (std::vector<std::string>{c.message}));
    EXPECT_TRUE(ui.errorLogs.empty());
    EXPECT_EQ(FileExists(c.out), outExisted);
    // Every case must leave the publication's bytes as they were.
    EXPECT_EQ(ph::test::ReadAll(control_), controlBytes);
  }
}

TEST_F(TextExport, FullDiskKeepsTheOlderFileAndSaysSo) {
  ph::PackSource big = ph::test::FlatSource({Article("Pitkä", {std::string(20000, 'a')})});
  ph::test::Pack(big, control_);
  test::WriteText(out_, "vanha vienti");
  // Every write fails with ENOSPC, so the new file cannot be finished and the older export must
  // stay.
  AtomicFileWriter::SetWriteHookForTests([](int, const void*, size_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  EXPECT_FALSE(ExportText(control_, out_, ui_));
  AtomicFileWriter::SetWriteHookForTests(nullptr);
  EXPECT_EQ(ui_.messages, (std::vector<std::string>{"Vientitiedostoa ei voi luoda. Tarkista kansio ja levytila."}));
  EXPECT_EQ(Output(), "vanha vienti");
  EXPECT_EQ(ui_.events.back(), "close");
}

TEST_F(TextExport, RtfConversionReadsBackAsTheSameText) {
  PackThree();
  const std::string rtfPath = folder_.File("lehti.RTF");
  // The text is exported to an .RTF path, and ConvertTextFileToRtf then rewrites that same file.
  // Parsing the result and taking its plain text must give the exported text exactly.
  ASSERT_TRUE(ExportText(control_, rtfPath, ui_));
  std::string text;
  ASSERT_TRUE(ReadWholeFile(rtfPath, text));
  ASSERT_TRUE(ConvertTextFileToRtf(rtfPath));
  std::string rtfBytes;
  ASSERT_TRUE(ReadWholeFile(rtfPath, rtfBytes));
  const rtf::ReadResult read = rtf::ParseRtf(rtfBytes);
  ASSERT_TRUE(read.isRtf);
  EXPECT_EQ(Utf16ToUtf8(rtf::PlainText(read.document)), text);
  EXPECT_NE(text.find("2. Sää"), std::string::npos);

  // Converting a missing file fails and creates nothing.
  EXPECT_FALSE(ConvertTextFileToRtf(folder_.File("puuttuu.rtf")));
  EXPECT_FALSE(FileExists(folder_.File("puuttuu.rtf")));
}

// Only the file's extension decides, in any case; a folder named rtf does not.
TEST(TextExportNames, RtfIsChosenByTheNameInAnyCase) {
  EXPECT_TRUE(WantsRtf("/koti/lehti.rtf"));
  EXPECT_TRUE(WantsRtf("/koti/LEHTI.Rtf"));
  EXPECT_FALSE(WantsRtf("/koti/lehti.txt"));
  EXPECT_FALSE(WantsRtf("/koti/rtf/lehti"));
}

}  // namespace
}  // namespace rv
