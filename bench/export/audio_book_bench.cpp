// The audio-book export of the sample newspaper (samples/RavikanSanomat.rvf), one and two render
// workers, beside espeak-ng's own command-line tool making the same files: `espeak-ng -v fi -w
// OUT.wav` per article, fed the same texts (the template filled as the export fills it). After
// the runs it prints the speed ratios and the real-time factor (seconds of speech per second).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/export/audio_book_export.h"
#include "core/export/audio_book_names.h"
#include "core/pubfile/val_reader.h"
#include "core/settings/setting_access.h"
#include "core/speech/wav_file.h"
#include "support/temp_settings.h"

// environ is passed to posix_spawnp so espeak-ng runs with this process's environment.
extern char** environ;

namespace rv {
namespace {

using Clock = std::chrono::steady_clock;

// The sample is found relative to ProgramFolder(), so the benchmark needs the samples folder
// installed next to the program.
std::string Sample() { return ProgramFolder() + "samples/RavikanSanomat.rvf"; }

// The sample is loaded once, in the static's initializer. A failed load gives -1, and then no
// export can pass the file-count check.
int ArticleCount() {
  static const int count = [] {
    ph::CVsaValReader reader;
    return reader.Load(Sample()) ? reader.ArticleCount() : -1;
  }();
  return count;
}

// ExportAudioBook needs a progress sink. This one never cancels, prints only errors to stderr and
// ignores everything else.
class NoProgress : public IAudioBookProgress {
 public:
  void Open(const std::string&) override {}
  void ShowText(const std::string&) override {}
  void ProcessMessages() override {}
  bool IsCancelled() override { return false; }
  void Close() override {}
  void ShowError(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void ShowInfo(const std::string&) override {}
};

// The best time of each contender, and the speech one export made.
std::map<std::string, double>& Best() {
  // The keys are "espeak-ng", "jobs1" and "jobs2", the names main looks up for its summary.
  static std::map<std::string, double> best;
  return best;
}
// Set after each export benchmark from the files of its last iteration, so it holds the value from
// whichever job count ran last.
double g_speechSeconds = 0;

// Keeps the lowest time per name: emplace inserts the first time, and later times replace it only
// when lower. For example, 12.0 s followed by 11.5 s keeps 11.5 s.
void Note(const std::string& name, double seconds) {
  auto [it, added] = Best().emplace(name, seconds);
  if (!added && seconds < it->second) it->second = seconds;
}

// Sums the duration of each WAV file: samples divided by channels gives frames, and frames divided
// by the sample rate gives seconds. For example, 441000 mono samples at 22050 Hz is 20 s. Files
// that do not read, or that have rate 0, are skipped.
double SpeechSeconds(const std::string& folder) {
  double total = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    WavData wav;
    std::string error;
    if (ReadWavFile(e.path().string(), wav, error) && wav.sampleRate > 0) {
      total += double(wav.samples.size()) / wav.channels / wav.sampleRate;
    }
  }
  return total;
}

void BM_AudioBookExport(benchmark::State& state) {
  // The synthesizer type, voice, speed and pitch are written into temporary settings, so the
  // export runs with a fixed voice without changing the user's settings.
  test::TempSettings settings;
  PutSettingText(&settings.handler(), setting::kSynthType, "SAPI5");
  PutSettingText(&settings.handler(), setting::kSynthName, "Finnish");
  PutSetting(&settings.handler(), setting::kVoiceSpeed.Named("Finnish"), 20);
  PutSetting(&settings.handler(), setting::kVoicePitch.Named("Finnish"), 20);
  // The job count comes from Arg(1) or Arg(2).
  const int jobs = static_cast<int>(state.range(0));
  const std::string folder = settings.root() + "/kirja";
  for (auto _ : state) {
    // The output folder is emptied each iteration, so the file count below sees only this run's
    // output.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    NoProgress progress;
    std::string report;
    AudioBookOptions options;
    options.jobs = jobs;
    // Only the ExportAudioBook call is timed; clearing the folder and counting the files fall
    // outside the interval.
    const auto start = Clock::now();
    ExportAudioBook(Sample(), folder, report, progress, options);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // A failed file makes an export look fast: such a run does not count.
    const int files = static_cast<int>(std::distance(std::filesystem::directory_iterator(folder),
                                                     std::filesystem::directory_iterator()));
    if (files != ArticleCount()) {
      std::fprintf(stderr, "export with %d jobs wrote %d of %d files:\n%s\n", jobs, files, ArticleCount(),
                   report.c_str());
      state.SkipWithError("the export did not write every file");
      return;
    }
    // UseManualTime makes this time, not the loop's wall time, the iteration's measurement.
    state.SetIterationTime(seconds);
    Note("jobs" + std::to_string(jobs), seconds);
  }
  // After the loop the folder still holds the last iteration's files, and those are the ones
  // measured as speech.
  g_speechSeconds = SpeechSeconds(folder);
  state.counters["speech_s"] = g_speechSeconds;
}

void BM_EspeakNgTool(benchmark::State& state) {
  test::TempFolder dir;
  ph::CVsaValReader reader;
  if (!reader.Load(Sample())) {
    state.SkipWithError(reader.LastError().c_str());
    return;
  }
  std::vector<std::string> texts;
  for (int i = 0; i < reader.ArticleCount(); ++i) {
    const ph::MenuEntry* entry = reader.ArticleAt(i);
    std::string text;
    reader.ReadArticle(*entry, text);
    const std::string path = dir.File(std::to_string(i) + ".txt");
    // The texts are filled with the export's template, numbered from 1, and written before the
    // timed loop, so the tool's runs pay only for speech.
    std::ofstream(path, std::ios::binary) << FillAudioTemplate(kDefaultAudioBookTemplate, i + 1, entry->title, text);
    texts.push_back(path);
  }
  for (auto _ : state) {
    const auto start = Clock::now();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::string out = dir.File(std::to_string(i) + ".wav");
      const char* argv[] = {"espeak-ng", "-v", "fi", "-w", out.c_str(), "-f", texts[i].c_str(), nullptr};
      pid_t pid = 0;
      // posix_spawnp looks espeak-ng up on PATH; if it fails to start, the whole benchmark is
      // skipped.
      if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        state.SkipWithError("espeak-ng does not start");
        return;
      }
      int status = 0;
      // Articles are spoken one after another, each waited for before the next starts. Only a
      // failure to start stops the run; the exit status is not examined.
      waitpid(pid, &status, 0);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    Note("espeak-ng", seconds);
  }
}

// Each contender runs twice, and Note keeps the faster run. The tool is registered first, so it
// runs before the exports.
BENCHMARK(BM_EspeakNgTool)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioBookExport)->Arg(1)->Arg(2)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rv

// A custom main lets the comparison be printed after the benchmark table.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto& best = rv::Best();
  // The summary appears only when all three contenders have recorded a time; a skipped run leaves
  // its key out.
  if (best.count("espeak-ng") && best.count("jobs1") && best.count("jobs2")) {
    const double tool = best["espeak-ng"];
    std::printf("\nBest times: espeak-ng tool %.2f s, export one job %.2f s, two jobs %.2f s\n", tool,
                best["jobs1"], best["jobs2"]);
    // Ratios above 1 mean the export beat the tool. For example, 60 s for the tool against 50 s
    // for the export gives 1.20x.
    std::printf("One job vs espeak-ng: %.2fx (target 0.9x)\n", tool / best["jobs1"]);
    std::printf("Two jobs vs espeak-ng: %.2fx (target 1.8x)\n", tool / best["jobs2"]);
    // The real-time factor is seconds of speech per second of wall time; for example, 600 s of
    // speech made in 30 s is 20x.
    std::printf("Real-time factor: %.0fx one job, %.0fx two jobs (%.0f s of speech)\n",
                rv::g_speechSeconds / best["jobs1"], rv::g_speechSeconds / best["jobs2"], rv::g_speechSeconds);
  }
  return 0;
}
