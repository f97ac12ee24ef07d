#include "core/export/audio_book_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/base/paths.h"
#include "core/export/audio_book.h"
#include "core/export/audio_render.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_module.h"
#include "core/lang/lang_text.h"
#include "core/settings/setting_access.h"
#include "core/speech/wav_file.h"
#include "child_processes.h"
#include "support/publication_builder.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

using ph::test::Article;
using ph::test::FlatSource;

// The progress window: records what it is shown, cancels when told to.
class RecordingProgress : public IAudioBookProgress {
 public:
  void Open(const std::string& text) override { texts.push_back(text); }
  void ShowText(const std::string& text) override {
    texts.push_back(text);
    if (cancelAt == text) cancelled = true;
  }
  void ProcessMessages() override {}
  bool IsCancelled() override { return cancelled; }
  void Close() override { closed = true; }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowInfo(const std::string& text) override { infos.push_back(text); }

  std::vector<std::string> texts, errors, infos;
  std::string cancelAt;
  bool cancelled = false;
  bool closed = false;
};

struct Speech {
  double seconds = 0;
  double rms = 0;
};

Speech Measure(const WavData& wav) {
  Speech s;
  if (wav.sampleRate <= 0 || wav.samples.empty()) return s;
  double sum = 0;
  for (std::int16_t v : wav.samples) sum += double(v) * v;
  s.rms = std::sqrt(sum / wav.samples.size());
  s.seconds = double(wav.samples.size()) / wav.channels / wav.sampleRate;
  return s;
}

// Speech, not silence, and about as long as the text read at a reader's pace.
void ExpectSpeech(const std::string& path, std::size_t characters) {
  WavData wav;
  std::string error;
  ASSERT_TRUE(ReadWavFile(path, wav, error)) << path << ": " << error;
  const Speech s = Measure(wav);
  EXPECT_GT(s.rms, 800) << path;
  EXPECT_GT(s.seconds, characters / 30.0) << path;
  EXPECT_LT(s.seconds, characters / 5.0 + 1.0) << path;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class AudioBookExport : public ::testing::Test {
 protected:
  void SetUp() override {
    auto module = std::make_shared<LangModule>();
    ASSERT_TRUE(module->Load(ProgramFolder() + kDefaultLangFileName)) << module->LastError();
    previousLang_ = SetLangModule(module);
    ISettingHandler* h = &settings_.handler();
    PutSettingText(h, setting::kSynthType, "SAPI5");
    PutSettingText(h, setting::kSynthName, "Finnish");
    PutSetting(h, setting::kVoiceSpeed.Named("Finnish"), 20);
    PutSetting(h, setting::kVoicePitch.Named("Finnish"), 20);
    folder_ = WithTrailingSlash(dir_.Folder("kirja"));
  }
  void TearDown() override { SetLangModule(previousLang_); }

  // Three short titled articles.
  std::string ThreeArticles() {
    const std::string path = dir_.File("lehti.rvf");
    ph::test::Pack(FlatSource({Article("Uutiset", {"Kaupunki avaa uuden kirjaston ensi viikolla."}),
                               Article("Sää & Liikenne", {"Huomenna on pakkasta & <liukasta>."}),
                               Article("Urheilu", {"Kotijoukkue voitti ottelun kolme yksi."})}),
                   path);
    return path;
  }

  void UseConverter(const std::string& script, const std::string& parameters) {
    const std::string path = dir_.File("muunnin.sh");
    std::ofstream(path) << "#!/bin/sh\n" << script;
    chmod(path.c_str(), 0755);
    ISettingHandler* h = &settings_.handler();
    PutSetting(h, setting::kUsePostProcessCommand, 1);
    PutSettingText(h, setting::kPostProcessCommand, path);
    PutSettingText(h, setting::kPostProcessParameters, parameters);
  }

  test::TempSettings settings_;
  test::TempFolder dir_;
  std::string folder_;
  std::shared_ptr<const LangModule> previousLang_;
};

TEST_F(AudioBookExport, OneFilePerArticleOfSpeech) {
  RecordingProgress progress;
  std::string report;
  ExportAudioBook(ThreeArticles(), folder_, report, progress);
  EXPECT_EQ(report, LangText(kStrAudioBookDone) + "\n");
  EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"001. Uutiset.wav", "002. Sää  Liikenne.wav",
                                                         "003. Urheilu.wav"}));
  // The template's number, name and separator are read before each text; "&" and "<" in the
  // text are spoken, not taken as markup.
  ExpectSpeech(folder_ + "001. Uutiset.wav", 60);
  ExpectSpeech(folder_ + "002. Sää  Liikenne.wav", 55);
  ExpectSpeech(folder_ + "003. Urheilu.wav", 55);
  EXPECT_EQ(progress.texts.front(), LangText(kStrAudioBookSaving));
  EXPECT_NE(std::find(progress.texts.begin(), progress.texts.end(), "Tallennetaan artikkelia 3 / 3"),
            progress.texts.end());
  EXPECT_TRUE(progress.closed);
}

TEST_F(AudioBookExport, ParallelGivesTheSameFilesAsOneJob) {
  const std::string source = ThreeArticles();
  RecordingProgress progress;
  std::string one, three;
  ExportAudioBook(source, folder_, one, progress, AudioBookOptions{1});
  const std::string other = WithTrailingSlash(dir_.Folder("rinnakkain"));
  ExportAudioBook(source, other, three, progress, AudioBookOptions{3});
  EXPECT_EQ(one, three);
  ASSERT_EQ(FilesIn(folder_), FilesIn(other));
  for (const std::string& name : FilesIn(folder_)) {
    EXPECT_EQ(ph::test::ReadAll(folder_ + name), ph::test::ReadAll(other + name)) << name;
  }
}

TEST_F(AudioBookExport, NoArticlesNoFile) {
  const std::string path = dir_.File("tyhja.rvf");
  ph::test::Pack(FlatSource({}), path);
  RecordingProgress progress;
  std::string report;
  ExportAudioBook(path, folder_, report, progress);
  EXPECT_EQ(report, LangText(kStrNoArticlesNoAudio));
  EXPECT_TRUE(FilesIn(folder_).empty());
}

TEST_F(AudioBookExport, UnreadableSourceAndWrongKind) {
  RecordingProgress progress;
  std::string report;
  ExportAudioBook(dir_.File("puuttuu.rvf"), folder_, report, progress);
  EXPECT_EQ(report.rfind("Loading object failed: ", 0), 0u) << report;
  EXPECT_EQ(report.back(), '\n');

  PutSettingText(&settings_.handler(), setting::kSynthType, "MPNT");
  EXPECT_FALSE(AudioBookExportAvailable());
  ExportAudioBook(ThreeArticles(), folder_, report, progress);
  EXPECT_EQ(report, "Sapi initialization failed: Sapi-synten tyyppi on virheellinen\n");
  EXPECT_TRUE(FilesIn(folder_).empty());
}

TEST_F(AudioBookExport, CancelEndsAtAFileBoundary) {
  RecordingProgress progress;
  progress.cancelAt = "Tallennetaan artikkelia 2 / 3";
  std::string report;
  ExportAudioBook(ThreeArticles(), folder_, report, progress, AudioBookOptions{3});
  EXPECT_EQ(report, LangText(kStrAudioBookCancelled));
  // Files already made by the other workers are gone as well.
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"001. Uutiset.wav"});
}

TEST_F(AudioBookExport, CancelledTextsLeaveNoFileAndNoWorkerBehind) {
  RecordingProgress progress;
  progress.cancelAt = LangText(kStrAudioTextPart, {"2", "5"});
  std::string report;
  ExportTextAudioBook(report, folder_ + "Kirja-1.txt",
                      {"Ensimmäinen osa.", "Toinen osa.", "Kolmas osa.", "Neljäs osa.", "Viides osa."},
                      progress, AudioBookOptions{3});
  EXPECT_EQ(report, "Osa 1 tallennettu.\n");
  EXPECT_EQ(progress.infos, std::vector<std::string>{LangText(kStrAudioBookCancelled)});
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"001. Kirja-1.wav"});
  EXPECT_TRUE(test::ChildProcesses().empty());
}

TEST_F(AudioBookExport, PostProcessGetsItsArgumentsAndTheWavGoes) {
  const std::string log = dir_.File("argumentit.txt");
  UseConverter("for a in \"$@\"; do echo \"$a\" >> '" + log + "'; done\ncp \"$2\" \"$4\"\n",
               "-i %1 -o \"%2 muunnettu.wav\"");
  RecordingProgress progress;
  std::string report;
  ExportAudioBook(ThreeArticles(), folder_, report, progress, AudioBookOptions{2});
  EXPECT_EQ(report, LangText(kStrAudioBookDone) + "\n");
  EXPECT_TRUE(progress.errors.empty());
  EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"001. Uutiset muunnettu.wav",
                                                         "002. Sää  Liikenne muunnettu.wav",
                                                         "003. Urheilu muunnettu.wav"}));
  const std::string expected = "-i\n" + folder_ + "001. Uutiset.wav\n-o\n" + folder_ +
                               "001. Uutiset muunnettu.wav\n";
  EXPECT_EQ(ph::test::ReadAll(log).substr(0, expected.size()), expected);
  ExpectSpeech(folder_ + "002. Sää  Liikenne muunnettu.wav", 55);
}

TEST_F(AudioBookExport, FailedConverterEndsTheExport) {
  UseConverter("echo \"levy täynnä\" >&2\nexit 1\n", "%1");
  RecordingProgress progress;
  std::string report;
  ExportAudioBook(ThreeArticles(), folder_, report, progress, AudioBookOptions{3});
  EXPECT_EQ(report, LangText(kStrAudioBookDone) + "\n");
  ASSERT_EQ(progress.errors.size(), 1u);
  EXPECT_EQ(progress.errors[0].rfind("Wav-tiedoston muuntaminen epäonnistui, komentorivi:\n", 0), 0u);
  EXPECT_NE(progress.errors[0].find("001. Uutiset.wav"), std::string::npos);
  EXPECT_NE(progress.errors[0].find("\n\nVirheilmoitus:\nlevy täynnä"), std::string::npos);
  // The first WAV is deleted after its conversion; the later ones were never kept.
  EXPECT_TRUE(FilesIn(folder_).empty());
}

TEST_F(AudioBookExport, TextsGiveOneOrNumberedFiles) {
  RecordingProgress progress;
  std::string report;
  ExportTextAudioBook(report, folder_ + "Kirja-1.txt", {"Yksi ainoa teksti luettavaksi."}, progress);
  EXPECT_EQ(report, "Osa 1 tallennettu.\n");
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"Kirja-1.wav"});
  ExpectSpeech(folder_ + "Kirja-1.wav", 30);

  const std::string other = WithTrailingSlash(dir_.Folder("osat"));
  ExportTextAudioBook(report, other + "Kirja-1.wav",
                      {"Ensimmäinen osa.", "Toinen osa.", "Kolmas osa."}, progress);
  EXPECT_EQ(report, "Osa 1 tallennettu.\nOsa 2 tallennettu.\nOsa 3 tallennettu.\n");
  EXPECT_EQ(FilesIn(other), (std::vector<std::string>{"001. Kirja-1.wav", "002. Kirja-1.wav",
                                                       "003. Kirja-1.wav"}));
  for (const std::string& name : FilesIn(other)) ExpectSpeech(other + name, 25);
}

TEST_F(AudioBookExport, TextFileSplitAtTheTag) {
  const std::string path = dir_.File("kirja.txt");
  std::ofstream(path) << "eka<filebreak/>x<filebreak/>toinen osa";
  CMemAudioBook book;
  ASSERT_TRUE(book.Open(path));
  EXPECT_EQ(book.Texts(), (std::vector<std::string>{"ekax", "toinen osa"}));
  const std::string empty = dir_.File("tyhja.txt");
  std::ofstream{empty};
  EXPECT_FALSE(book.Open(empty));
  EXPECT_EQ(book.GetError(), LangText(kStrTextFileEmpty));
  EXPECT_FALSE(book.Open(dir_.File("puuttuu.txt")));
  EXPECT_EQ(book.GetError(), LangText(kStrTextFileOpenFailed));
}

TEST_F(AudioBookExport, OpusDecodesToSpeechOfTheSameLength) {
  const std::string source = ThreeArticles();
  RecordingProgress progress;
  std::string report;
  ExportAudioBook(source, folder_, report, progress);
  AudioBookOptions opus;
  opus.formatGiven = true;
  opus.format = AudioBookFormat::Opus;
  const std::string other = WithTrailingSlash(dir_.Folder("opus"));
  ExportAudioBook(source, other, report, progress, opus);
  EXPECT_EQ(FilesIn(other), (std::vector<std::string>{"001. Uutiset.opus", "002. Sää  Liikenne.opus",
                                                       "003. Urheilu.opus"}));
  const std::string decoded = dir_.File("purettu.wav");
  const std::string command = "opusdec --quiet --rate 22050 '" + other + "001. Uutiset.opus' '" + decoded + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  WavData wav, opusWav;
  std::string error;
  ASSERT_TRUE(ReadWavFile(folder_ + "001. Uutiset.wav", wav, error)) << error;
  ASSERT_TRUE(ReadWavFile(decoded, opusWav, error)) << error;
  const Speech a = Measure(wav), b = Measure(opusWav);
  EXPECT_NEAR(b.seconds, a.seconds, 0.05);
  EXPECT_NEAR(b.rms, a.rms, a.rms * 0.2);
}

}  // namespace
}  // namespace rv
