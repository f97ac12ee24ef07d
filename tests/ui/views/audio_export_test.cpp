// The sound-file commands of the table of contents, offscreen: the folder asked, one file of
// speech per article, the report shown and spoken, one article into a file, and the commands
// off while the speech kind makes no files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cmath>
#include <filesystem>

#include "core/base/paths.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_module.h"
#include "core/settings/setting_access.h"
#include "core/shell/command_ids.h"
#include "core/speech/wav_file.h"
#include "support/publication_builder.h"
#include "support/shipped_texts.h"
#include "support/temp_settings.h"
#include "support/test_view_environment.h"
#include "support/ui_test_support.h"
#include "core/speech/speech_functions.h"
#include "core/speech/synte_handler.h"
#include "core/base/text_convert.h"
#include "ui/framework/command_target.h"
#include "ui/framework/prompts.h"
#include "core/reading/dispatcher_reading_speech.h"
#include "ui/settings/tietoa_dlg.h"
#include "ui/views/publication_doc.h"
#include "ui/views/publication_template.h"
#include "ui/views/publication_view.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool IsSpeech(const std::string& path) {
  WavData wav;
  std::string error;
  if (!ReadWavFile(path, wav, error) || wav.samples.size() < static_cast<size_t>(wav.sampleRate)) return false;
  double sum = 0;
  for (std::int16_t v : wav.samples) sum += double(v) * v;
  return std::sqrt(sum / wav.samples.size()) > 800;
}

class AudioExportCommands : public ::testing::Test {
 protected:
  AudioExportCommands() {
    ISettingHandler* h = &settings.handler();
    PutSettingText(h, setting::kSynthType, "SAPI5");
    PutSettingText(h, setting::kSynthName, "Finnish");
    path = settings.root() + "/lehti.rvf";
    ph::test::Pack(ph::test::FlatSource({ph::test::Article("Uutiset", {"Kaupunki avaa uuden kirjaston."}),
                                         ph::test::Article("Sää & Liikenne", {"Huomenna on pakkasta."}),
                                         ph::test::Article("Urheilu", {"Kotijoukkue voitti."})}),
                   path);
    prompts.otherwise = BoxAnswer::Ok;
    prompts.onExec = [this](QDialog& dialog) { return Answer(dialog); };
    publications = MakePublicationTemplate(env);
    test::InstallFakeEngines(synth, log);
    SetSpeechDispatcher(&synth);
    synth.DoCommand(2);
    synth.Init2("Testiääni");
    // The windows and their reports speak as in the program, through the dispatcher.
    env.UseSpeech(DispatcherReadingSpeech());
  }
  ~AudioExportCommands() override {
    publications.reset();
    SetSpeechDispatcher(nullptr);
  }
  // Whether the engine was given `text` within a while (speech runs on its own thread).
  bool Spoken(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      {
        std::lock_guard<std::mutex> g(log->lock);
        for (const auto& u : log->spoken)
          if (Utf16ToUtf8(u).find(text) != std::string::npos) return true;
      }
      QTest::qWait(10);
    }
    return false;
  }
  CPublicationView* Open() {
    CDocument* doc = publications->OpenDocumentFile(path);
    QCoreApplication::processEvents();
    return doc ? dynamic_cast<CPublicationView*>(doc->FirstView()) : nullptr;
  }
  // The reports are read and closed; the file chooser gets `file`.
  int Answer(QDialog& dialog) {
    if (auto* info = dynamic_cast<CTietoaDlg*>(&dialog)) {
      reports.push_back(info->TextBox()->toPlainText().trimmed().toStdString());
      captions.push_back(info->windowTitle().toStdString());
    } else if (auto* files = dynamic_cast<QFileDialog*>(&dialog)) {
      prompts.filters = files->nameFilters();
      if (file.isEmpty()) return QDialog::Rejected;
      files->selectFile(file);
    }
    return QDialog::Accepted;
  }
  // As a person sees it: a modal box that stays until something closes it; a box still open
  // after 30 s closes itself and says so.
  void AskModally() {
    prompts.onBox = [this](const QString& text, BoxKind) {
      QMessageBox box(QMessageBox::Question, QStringLiteral("Ravika"), text, QMessageBox::Yes | QMessageBox::No);
      QTimer::singleShot(30000, &box, [this, &box] {
        boxLeftOpen = true;
        box.reject();
      });
      return box.exec() == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
    };
  }
  bool Enabled(CPublicationView* v, int id) {
    CmdUI ui(id);
    v->OnCmdMsg(id, &ui);
    return ui.handled && ui.enabled;
  }

  test::TempSettings settings;
  ShippedTexts texts;
  test::FakePrompts prompts;
  QString file;
  std::vector<std::string> reports, captions;
  bool boxLeftOpen = false;
  test::TestViewEnvironment env{prompts};
  std::shared_ptr<test::FakeEngine::Log> log = std::make_shared<test::FakeEngine::Log>();
  CSynteHandler synth;
  std::string path;
  std::unique_ptr<CDocTemplate> publications;
};

TEST_F(AudioExportCommands, AudioBookIntoTheChosenFolder) {
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(Enabled(v, 3013));
  const std::string folder = settings.root() + "/kirja";
  fs::create_directories(folder);

  v->OnCmdMsg(kCmdSaveAudioBook, nullptr);  // no folder chosen: nothing happens
  EXPECT_EQ(prompts.folderTitles, std::vector<std::string>{"Minne tallennetaan"});
  EXPECT_TRUE(reports.empty());

  prompts.chosenFolder = QString::fromStdString(folder);
  v->OnCmdMsg(kCmdSaveAudioBook, nullptr);
  ASSERT_TRUE(env.BackgroundTask().WaitForEnd(60000));
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"001. Uutiset.wav", "002. Sää  Liikenne.wav",
                                                        "003. Urheilu.wav"}));
  for (const std::string& name : FilesIn(folder)) EXPECT_TRUE(IsSpeech(folder + "/" + name)) << name;
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], LangString(kStrAudioBookDone));
  EXPECT_EQ(captions[0], LangString(kStrSoundFileSaving));
  EXPECT_TRUE(Spoken(LangString(kStrAudioBookDone))) << "the report is read out";
}

TEST_F(AudioExportCommands, OneArticleIntoAFile) {
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  v->setCurrentIndex(QModelIndex());
  v->OnCmdMsg(kCmdSaveAudioFile, nullptr);
  ASSERT_FALSE(prompts.boxes.empty());
  EXPECT_EQ(prompts.BoxTexts().back(), LangString(kStrChooseArticle));

  v->SelectArticle(2);
  const std::string target = settings.root() + "/Sää.wav";
  file = QString::fromStdString(target);
  v->OnCmdMsg(kCmdSaveAudioFile, nullptr);
  ASSERT_TRUE(env.BackgroundTask().WaitForEnd(60000));
  EXPECT_EQ(prompts.filters, QStringList{QStringLiteral("Äänitiedostot (*.wav)")});
  EXPECT_TRUE(IsSpeech(target));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "Osa 1 tallennettu.");
}

// A file that cannot be made is reported with its cause, not as an empty report.
TEST_F(AudioExportCommands, AFailedArticleSaysWhy) {
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  v->SelectArticle(1);
  // A folder in the place of the file's temporary copy: the speech cannot be written.
  const std::string target = settings.root() + "/Uutiset.wav";
  fs::create_directories(target + ".tmp/sisalla");
  file = QString::fromStdString(target);
  v->OnCmdMsg(kCmdSaveAudioFile, nullptr);
  ASSERT_TRUE(env.BackgroundTask().WaitForEnd(60000));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "Osan 1 tallennus ei onnistunut: Puhetta ei voitu tallentaa tiedostoon " + target + ".");
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(Spoken("Puhetta ei voitu tallentaa")) << "the cause is read out";
}

// The export runs beside the user: the command returns at once and the program stays free for
// reading; asked again meanwhile, the user may stop it, and the files not yet begun are not made.
TEST_F(AudioExportCommands, AnExportRunsBesideTheUserAndTheCommandAgainStopsIt) {
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  const std::string folder = settings.root() + "/kirja";
  fs::create_directories(folder);
  PutSetting(&settings.handler(), setting::kAudioBookJobs, 1);
  prompts.chosenFolder = QString::fromStdString(folder);
  v->OnCmdMsg(kCmdSaveAudioBook, nullptr);
  EXPECT_TRUE(env.BackgroundTask().IsRunning());
  EXPECT_TRUE(reports.empty());

  prompts.otherwise = BoxAnswer::Yes;
  prompts.folderTitles.clear();
  v->OnCmdMsg(kCmdSaveAudioBook, nullptr);
  EXPECT_TRUE(prompts.folderTitles.empty()) << "no second export while one runs";
  ASSERT_FALSE(prompts.boxes.empty());
  EXPECT_EQ(prompts.BoxTexts().back(), "Äänitiedoston tallennus on käynnissä. Keskeytetäänkö se?");
  ASSERT_TRUE(env.BackgroundTask().WaitForEnd(60000));
  EXPECT_LT(FilesIn(folder).size(), 3u);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find(LangString(kStrAudioBookCancelled)), std::string::npos) << reports[0];
}

// The question asked while an export runs goes away with the export: an export that ends
// while the box is open takes the box with it and its report follows.
TEST_F(AudioExportCommands, TheQuestionClosesWhenTheExportEnds) {
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  const std::string folder = settings.root() + "/kirja";
  fs::create_directories(folder);
  PutSetting(&settings.handler(), setting::kAudioBookJobs, 1);
  prompts.chosenFolder = QString::fromStdString(folder);
  v->OnCmdMsg(kCmdSaveAudioBook, nullptr);
  ASSERT_TRUE(env.BackgroundTask().IsRunning());

  AskModally();
  v->OnCmdMsg(kCmdSaveAudioBook, nullptr);
  EXPECT_FALSE(boxLeftOpen) << "the question stayed open after the export ended";
  EXPECT_FALSE(env.BackgroundTask().IsRunning());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].find(LangString(kStrAudioBookCancelled)), std::string::npos) << reports[0];
  EXPECT_EQ(FilesIn(folder).size(), 3u);
}

TEST_F(AudioExportCommands, OffWithoutAnEngineThatMakesFiles) {
  PutSettingText(&settings.handler(), setting::kSynthType, "MPNT");
  CPublicationView* v = Open();
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(Enabled(v, 3013));
  EXPECT_FALSE(Enabled(v, 3027));
  prompts.chosenFolder = QString::fromStdString(settings.root());
  v->OnCmdMsg(kCmdSaveAudioBook, nullptr);
  EXPECT_TRUE(prompts.folderTitles.empty());
}

}  // namespace
}  // namespace rv
