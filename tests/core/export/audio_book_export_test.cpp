/*
 * Tests audio book export: ExportAudioBook makes one numbered speech file per article of a packed
 * publication, and ExportTextAudioBook makes files from a list of texts. The fixture loads the
 * default language module and sets a Finnish SAPI5 voice in temporary settings; it restores the
 * previous language module afterwards. RecordingProgress collects every text, error and info the
 * export shows, and can cancel when a chosen text appears. Results are checked through the
 * outcome, the exact report (which each call replaces), the files left in the folder, and the
 * loudness and length of the audio.
 */
#include "core/export/audio_book_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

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
  // Open's text counts as shown, so texts.front() is the first progress text.
  void Open(const std::string& text) override { texts.push_back(text); }
  void ShowText(const std::string& text) override {
    texts.push_back(text);
    // Cancellation is raised only once this exact text is shown, which lets a test stop at a
    // chosen article or part.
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

// RMS is taken over all samples, and length is samples / channels / rate: 44100 mono samples at
// 22050 Hz give 2 seconds. An empty or rateless file gives zeros.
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
  // For 60 characters, speech must last between 2 and 13 seconds and be louder than an RMS of 800,
  // which silence fails.
  EXPECT_GT(s.rms, 800) << path;
  EXPECT_GT(s.seconds, characters / 30.0) << path;
  EXPECT_LT(s.seconds, characters / 5.0 + 1.0) << path;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Sorted, since directory_iterator gives no fixed order.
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
    // The trailing slash lets tests join file names to folder_ directly.
    folder_ = WithTrailingSlash(dir_.Folder("kirja"));
  }
  void TearDown() override { SetLangModule(previousLang_); }

  // Three short titled articles.
  std::string ThreeArticles() {
    const std::string path = dir_.File("lehti.rvf");
    // The second title holds "&", which is dropped from its file name and leaves two spaces; its
    // text holds "&" and "<" to test markup escaping.
    ph::test::Pack(FlatSource({Article("Uutiset", {"Kaupunki avaa uuden kirjaston ensi viikolla."}),
                               Article("Sää & Liikenne", {"Huomenna on pakkasta & <liukasta>."}),
                               Article("Urheilu", {"Kotijoukkue voitti ottelun kolme yksi."})}),
                   path);
    return path;
  }

  void UseConverter(const std::string& script, const std::string& parameters) {
    const std::string path = dir_.File("muunnin.sh");
    // The script runs with the given body under /bin/sh; the settings turn the converter on with
    // these parameters.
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
  EXPECT_EQ(ExportAudioBook(ThreeArticles(), folder_, report, progress), AudioExportOutcome::Written);
  EXPECT_EQ(report, LangText(kStrAudioBookDone) + "\n");
  // Files are named by a three-digit article number, a dot and a space, and the title.
  EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"001. Uutiset.wav", "002. Sää  Liikenne.wav",
                                                         "003. Urheilu.wav"}));
  // The template's number, name and separator are read before each text; "&" and "<" in the
  // text are spoken, not taken as markup.
  ExpectSpeech(folder_ + "001. Uutiset.wav", 60);
  ExpectSpeech(folder_ + "002. Sää  Liikenne.wav", 55);
  ExpectSpeech(folder_ + "003. Urheilu.wav", 55);
  EXPECT_EQ(progress.texts.front(), LangText(kStrAudioBookSaving));
  // The progress text for each article is "Tallennetaan artikkelia N / M"; the cancel test depends
  // on this wording.
  EXPECT_NE(std::find(progress.texts.begin(), progress.texts.end(), "Tallennetaan artikkelia 3 / 3"),
            progress.texts.end());
  EXPECT_TRUE(progress.closed);
}

TEST_F(AudioBookExport, ParallelGivesTheSameFilesAsOneJob) {
  const std::string source = ThreeArticles();
  RecordingProgress progress;
  std::string one, three;
  // AudioBookOptions{1} and {3} are the job counts; the reports and the file bytes must match.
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
  // The report is exactly the no-articles text, with no trailing newline.
  EXPECT_EQ(report, LangText(kStrNoArticlesNoAudio));
  EXPECT_TRUE(FilesIn(folder_).empty());
}

TEST_F(AudioBookExport, UnreadableSourceAndWrongKind) {
  RecordingProgress progress;
  std::string report;
  EXPECT_EQ(ExportAudioBook(dir_.File("puuttuu.rvf"), folder_, report, progress), AudioExportOutcome::Failed);
  // A failed load gives a report that starts with this prefix and ends with a newline.
  EXPECT_EQ(report.rfind("Loading object failed: ", 0), 0u) << report;
  EXPECT_EQ(report.back(), '\n');

  // An unsupported synth type makes the export unavailable and fails before any file is made.
  PutSettingText(&settings_.handler(), setting::kSynthType, "MPNT");
  EXPECT_FALSE(AudioBookExportAvailable());
  ExportAudioBook(ThreeArticles(), folder_, report, progress);
  EXPECT_EQ(report, "Sapi initialization failed: Sapi-synten tyyppi on virheellinen\n");
  EXPECT_TRUE(FilesIn(folder_).empty());
}

TEST_F(AudioBookExport, CancelEndsAtAFileBoundary) {
  RecordingProgress progress;
  // With three jobs, article 2's progress text triggers cancellation; only file 001 may remain.
  progress.cancelAt = "Tallennetaan artikkelia 2 / 3";
  std::string report;
  EXPECT_EQ(ExportAudioBook(ThreeArticles(), folder_, report, progress, AudioBookOptions{3}),
            AudioExportOutcome::Cancelled);
  EXPECT_EQ(report, LangText(kStrAudioBookCancelled));
  // Files already made by the other workers are gone as well.
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"001. Uutiset.wav"});
}

TEST_F(AudioBookExport, CancelledTextsLeaveNoFileAndNoWorkerBehind) {
  RecordingProgress progress;
  // Part 2 of 5: the report still lists part 1 as saved, and the cancellation goes to infos, not
  // into the report.
  progress.cancelAt = LangText(kStrAudioTextPart, {"2", "5"});
  std::string report;
  ExportTextAudioBook(report, folder_ + "Kirja-1.txt",
                      {"Ensimmäinen osa.", "Toinen osa.", "Kolmas osa.", "Neljäs osa.", "Viides osa."},
                      progress, AudioBookOptions{3});
  EXPECT_EQ(report, "Osa 1 tallennettu.\n");
  EXPECT_EQ(progress.infos, std::vector<std::string>{LangText(kStrAudioBookCancelled)});
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"001. Kirja-1.wav"});
  // No render worker process may outlive the cancelled export.
  EXPECT_TRUE(test::ChildProcesses().empty());
}

TEST_F(AudioBookExport, PostProcessGetsItsArgumentsAndTheWavGoes) {
  const std::string log = dir_.File("argumentit.txt");
  // The script logs each argument on its own line, then copies its second argument to its fourth.
  // Worked: "-i %1 -o \"%2 muunnettu.wav\"" becomes -i, the WAV path, -o, and the WAV path without
  // ".wav" plus " muunnettu.wav" as one argument.
  UseConverter("for a in \"$@\"; do echo \"$a\" >> '" + log + "'; done\ncp \"$2\" \"$4\"\n",
               "-i %1 -o \"%2 muunnettu.wav\"");
  RecordingProgress progress;
  std::string report;
  ExportAudioBook(ThreeArticles(), folder_, report, progress, AudioBookOptions{2});
  EXPECT_EQ(report, LangText(kStrAudioBookDone) + "\n");
  EXPECT_TRUE(progress.errors.empty());
  // After a successful conversion the WAV is removed, so only converted files remain.
  EXPECT_EQ(FilesIn(folder_), (std::vector<std::string>{"001. Uutiset muunnettu.wav",
                                                         "002. Sää  Liikenne muunnettu.wav",
                                                         "003. Urheilu muunnettu.wav"}));
  const std::string expected = "-i\n" + folder_ + "001. Uutiset.wav\n-o\n" + folder_ +
                               "001. Uutiset muunnettu.wav\n";
  // Only the first file's four log lines are compared.
  EXPECT_EQ(ph::test::ReadAll(log).substr(0, expected.size()), expected);
  ExpectSpeech(folder_ + "002. Sää  Liikenne muunnettu.wav", 55);
}

// A converter that fails, or cannot be started, ends the export; the speech already made is
// kept and the report names the kept file and the cause.
TEST_F(AudioBookExport, AFailedConverterKeepsTheWavAndSaysWhy) {
  struct Case {
    const char* name;
    std::string script;  // empty: the converter is missing
    std::string line;    // the report's line for it, "WAV" standing for the kept file
    bool box;            // the converter's failure message with its output
  };
  const std::string missing = dir_.File("ei-muunninta");
  // Each case gives the converter's fate, the report line with WAV in place of the kept file, and
  // whether an error box is shown.
  const Case cases[] = {
      {"exits with 1", "echo \"levy täynnä\" >&2\nexit 1\n",
       "Muuntaminen epäonnistui (virhekoodi 1), joten wav-tiedosto WAV säilytettiin.", true},
      {"does not exist", "",
       "Muunnosohjelmaa " + missing + " ei voi käynnistää, joten wav-tiedosto WAV säilytettiin.", false},
  };
  const std::string source = ThreeArticles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseConverter(c.script, "%1");
    // An empty script still writes a converter, so the setting is pointed at a path that does not
    // exist.
    if (c.script.empty()) PutSettingText(&settings_.handler(), setting::kPostProcessCommand, missing);
    const std::string folder = WithTrailingSlash(dir_.Folder(std::string("kirja ") + c.name));
    // Replaces the first "WAV" in the case's line with the kept file's path and ends it with a
    // newline.
    const auto line = [&c](const std::string& wav) {
      std::string text = c.line;
      return text.replace(text.find("WAV"), 3, wav) + "\n";
    };
    RecordingProgress progress;
    std::string report;
    EXPECT_EQ(ExportAudioBook(source, folder, report, progress, AudioBookOptions{3}), AudioExportOutcome::Failed);
    // Not a single converted file: the book has failed.
    EXPECT_EQ(report, line(folder + "001. Uutiset.wav") + "Äänikirjan tallennus epäonnistui.\n");
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"001. Uutiset.wav"});
    ExpectSpeech(folder + "001. Uutiset.wav", 60);
    ASSERT_EQ(progress.errors.size(), c.box ? 1u : 0u);
    if (c.box) {
      // The box starts with the failure heading, names the command line with the WAV, and ends
      // with the script's standard error.
      EXPECT_EQ(progress.errors[0].rfind("Wav-tiedoston muuntaminen epäonnistui, komentorivi:\n", 0), 0u);
      EXPECT_NE(progress.errors[0].find("001. Uutiset.wav"), std::string::npos);
      EXPECT_NE(progress.errors[0].find("\n\nVirheilmoitus:\nlevy täynnä"), std::string::npos);
    }

    // A text is reported saved, and its kept WAV with the cause.
    const std::string texts = WithTrailingSlash(dir_.Folder(std::string("osat ") + c.name));
    EXPECT_EQ(ExportTextAudioBook(report, texts + "Kirja.wav", {"Yksi ainoa teksti."}, progress),
              AudioExportOutcome::Failed);
    // A text export reports its part as saved before the conversion line, and keeps the WAV under
    // the given name.
    EXPECT_EQ(report, "Osa 1 tallennettu.\n" + line(texts + "Kirja.wav"));
    EXPECT_EQ(FilesIn(texts), std::vector<std::string>{"Kirja.wav"});
  }
}

// Sets an environment variable for a scope.
class ScopedEnv {
 public:
  // Keeps the earlier value, if any, so the destructor can restore it or unset the variable.
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_old) setenv(m_name, m_old->c_str(), 1);
    else unsetenv(m_name);
  }

 private:
  // Held as a pointer, so the name passed in must outlive the object.
  const char* m_name;
  std::optional<std::string> m_old;
};

// A file that cannot be made is reported with its cause in Finnish, for a book and for a
// single text alike, and a book of which no file was made does not say it ended.
TEST_F(AudioBookExport, AFailedFileSaysWhy) {
  // The program folder holds the render worker: one without it cannot start any, and one with a
  // stand-in answers each file as a full disk does (the system's error number 28, ENOSPC).
  const std::string noWorker = dir_.Folder("ei-tyokalua");
  const std::string fullDisk = dir_.Folder("levy-taynna");
  {
    std::ofstream script(fullDisk + "/ravika-cli");
    // The script reads each request header line: text after the last tab is a byte count that dd
    // consumes, and text before it is the file name. It answers each request with an ENOSPC error
    // line for that name plus ".tmp".
    script << "#!/bin/sh\nwhile IFS= read -r header; do\n"
              "  dd bs=1 count=\"${header##*\t}\" of=/dev/null 2>/dev/null\n"
              "  echo \"error " << ENOSPC << " cannot write ${header%\t*}.tmp: No space left on device\"\n"
              "done\n";
  }
  chmod((fullDisk + "/ravika-cli").c_str(), 0755);
  // Tests may run as root, whom no permission stops: a folder under a regular file takes no file.
  const std::string file = dir_.File("tavallinen-tiedosto");
  // A path under this regular file cannot be made into a folder.
  std::ofstream(file) << "ei kansio";

  struct Case {
    const char* name;
    std::string folder;      // where the files go, with its trailing '/'
    std::string programDir;  // empty: the real one
    // The cause told for the file at `path`.
    std::function<std::string(const std::string& path)> cause;
  };
  const Case cases[] = {
      {"a folder that takes no file", file + "/kirja/", "",
       [&](const std::string&) { return "Kansioon " + file + "/kirja ei voi kirjoittaa."; }},
      // No request can carry a tab: each file gets a render of its own, which says why as well.
      {"a folder with a tab that takes no file", file + "/väli\tkirja/", "",
       [&](const std::string&) { return "Kansioon " + file + "/väli\tkirja ei voi kirjoittaa."; }},
      {"a full disk", WithTrailingSlash(dir_.Folder("taysi")), fullDisk,
       [](const std::string& path) { return "Levy on täynnä, joten tiedostoa " + path + " ei voi tallentaa."; }},
      {"no worker", WithTrailingSlash(dir_.Folder("ilman")), noWorker,
       [&](const std::string&) {
         // The program folder named by this case is empty, so the worker cannot be started.
         return "Äänitiedostoja tekevää ohjelmaa " + noWorker + "/ravika-cli ei voi käynnistää. Asenna Ravika uudelleen.";
       }},
  };
  const std::string source = ThreeArticles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<ScopedEnv> program;
    // The worker is looked up under RAVIKA_PROGRAM_DIR; the cases with an empty programDir use the
    // real folder.
    if (!c.programDir.empty()) program.emplace("RAVIKA_PROGRAM_DIR", c.programDir);
    RecordingProgress progress;
    std::string report;
    EXPECT_EQ(ExportAudioBook(source, c.folder, report, progress, AudioBookOptions{2}), AudioExportOutcome::Failed);
    // Each article gets its own failure line with the cause, and since no file was made the last
    // line says the book failed rather than ended.
    EXPECT_EQ(report, "Artikkelin 1 tallennus ei onnistunut: " + c.cause(c.folder + "001. Uutiset.wav") + "\n" +
                          "Artikkelin 2 tallennus ei onnistunut: " + c.cause(c.folder + "002. Sää  Liikenne.wav") + "\n" +
                          "Artikkelin 3 tallennus ei onnistunut: " + c.cause(c.folder + "003. Urheilu.wav") + "\n" +
                          "Äänikirjan tallennus epäonnistui.\n");

    EXPECT_EQ(ExportTextAudioBook(report, c.folder + "Kirja.wav", {"Yksi ainoa teksti."}, progress),
              AudioExportOutcome::Failed);
    // A single text reports its failure as part 1.
    EXPECT_EQ(report, "Osan 1 tallennus ei onnistunut: " + c.cause(c.folder + "Kirja.wav") + "\n");
    // The folders under the regular file never exist, so they are checked only when present.
    if (std::filesystem::is_directory(c.folder)) {
      EXPECT_TRUE(FilesIn(c.folder).empty());
    }
    // These failures are only reported, never shown in an error box.
    EXPECT_TRUE(progress.errors.empty());
  }
  EXPECT_TRUE(test::ChildProcesses().empty());
}

// Some files made: the book ended, and the lines say which were not.
TEST_F(AudioBookExport, SomeFilesMadeEndsTheBookAsDone) {
  // A folder in the place of the second file: it cannot be put there.
  const std::string blocked = folder_ + "002. Sää  Liikenne.wav";
  // A non-empty folder at the second file's path keeps that file from being written.
  std::filesystem::create_directories(blocked + "/sisalla");
  RecordingProgress progress;
  std::string report;
  EXPECT_EQ(ExportAudioBook(ThreeArticles(), folder_, report, progress), AudioExportOutcome::Failed);
  // Files 1 and 3 were made, so the outcome is Failed but the last line says the book ended rather
  // than failed.
  EXPECT_EQ(report, "Artikkelin 2 tallennus ei onnistunut: Puhetta ei voitu tallentaa tiedostoon " + blocked +
                        ".\nÄänikirjan tallennus päättyi.\n");
  ExpectSpeech(folder_ + "001. Uutiset.wav", 60);
  ExpectSpeech(folder_ + "003. Urheilu.wav", 55);
}

TEST_F(AudioBookExport, TextsGiveOneOrNumberedFiles) {
  RecordingProgress progress;
  std::string report;
  // A single text gives one file named after the target, with ".txt" replaced by ".wav".
  EXPECT_EQ(ExportTextAudioBook(report, folder_ + "Kirja-1.txt", {"Yksi ainoa teksti luettavaksi."}, progress),
            AudioExportOutcome::Written);
  EXPECT_EQ(report, "Osa 1 tallennettu.\n");
  EXPECT_EQ(FilesIn(folder_), std::vector<std::string>{"Kirja-1.wav"});
  ExpectSpeech(folder_ + "Kirja-1.wav", 30);

  const std::string other = WithTrailingSlash(dir_.Folder("osat"));
  // Several texts give numbered files "NNN. " plus the target name.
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
  // Worked: "eka<filebreak/>x<filebreak/>toinen osa" gives two texts, with the one-character
  // middle piece joined to "eka" as "ekax".
  EXPECT_EQ(book.Texts(), (std::vector<std::string>{"ekax", "toinen osa"}));
  const std::string empty = dir_.File("tyhja.txt");
  std::ofstream{empty};
  // An empty file and a missing file each fail Open, and GetError gives a different message for
  // each.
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
  // formatGiven must be set for format to take effect.
  opus.formatGiven = true;
  opus.format = AudioBookFormat::Opus;
  const std::string other = WithTrailingSlash(dir_.Folder("opus"));
  ExportAudioBook(source, other, report, progress, opus);
  EXPECT_EQ(FilesIn(other), (std::vector<std::string>{"001. Uutiset.opus", "002. Sää  Liikenne.opus",
                                                       "003. Urheilu.opus"}));
  const std::string decoded = dir_.File("purettu.wav");
  // The decoder resamples to 22050 Hz so the decoded file can be measured like the WAV.
  const std::string command = "opusdec --quiet --rate 22050 '" + other + "001. Uutiset.opus' '" + decoded + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  WavData wav, opusWav;
  std::string error;
  ASSERT_TRUE(ReadWavFile(folder_ + "001. Uutiset.wav", wav, error)) << error;
  ASSERT_TRUE(ReadWavFile(decoded, opusWav, error)) << error;
  const Speech a = Measure(wav), b = Measure(opusWav);
  // The Opus file must last within 0.05 seconds of the WAV, and its loudness must be within 20
  // percent.
  EXPECT_NEAR(b.seconds, a.seconds, 0.05);
  EXPECT_NEAR(b.rms, a.rms, a.rms * 0.2);
}

}  // namespace
}  // namespace rv
