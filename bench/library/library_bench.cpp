// Building the publication list of a folder of 1000 control files (the sample newspaper packed
// under different names and dates), beside the floor: reading the same files' bytes as `cat`
// would. Both run in one process, one after the other, and the ratio is printed at the end
// (goal: at most 2.0). The first build starts from an empty summary cache each time; a rebuild
// with every summary cached is measured beside them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/base/format.h"
#include "core/library/julkaisu_luettelo.h"
#include "core/pubfile/packer.h"

namespace {

constexpr int kFileCount = 1000;

class PublicationFolder {
 public:
  // mkdtemp fills in the char array; if it fails, folder_ stays empty and the constructor records
  // error_ instead of packing.
  PublicationFolder() {
    char pattern[] = "/tmp/ravika-library-bench-XXXXXX";
    if (const char* made = ::mkdtemp(pattern)) folder_ = made;
    ph::PackSource source;
    std::string error;
    const std::string manifest = std::string(RAVIKA_SAMPLES_DIR) + "/ravikan_sanomat/julkaisu.txt";
    // Any failure sets error_ and stops packing, which can leave controlFiles_ partly filled; each
    // benchmark checks error() first and skips.
    if (folder_.empty() || !ph::LoadPackSource(manifest, source, error)) {
      error_ = "cannot load " + manifest + ": " + error;
      return;
    }
    for (int i = 0; i < kFileCount; ++i) {
      // Each file starts from a copy of the loaded source, so files differ only in their identity.
      ph::PackSource copy = source;
      // Names cycle through 40 values, and the year goes up every 40 files, so each name appears
      // 25 times with years 2000 to 2024. Month and day cycle through 12 and 28. For example, i=41
      // gives "Lehti 01", 2001, month 6, day 14.
      copy.identity.name = rv::Format("Lehti %02d", i % 40);
      copy.identity.year = static_cast<uint16_t>(2000 + i / 40);
      copy.identity.month = static_cast<uint8_t>(1 + i % 12);
      copy.identity.day = static_cast<uint8_t>(1 + i % 28);
      copy.identity.subtitle = rv::Format("Numero %d", i);
      // The files are named lehti0000.rvf to lehti0999.rvf.
      const std::string path = rv::Format("%s/lehti%04d.rvf", folder_.c_str(), i);
      if (!ph::PackPublication(copy, path, error)) {
        error_ = "cannot pack " + path + ": " + error;
        return;
      }
      controlFiles_.push_back(path);
    }
  }
  ~PublicationFolder() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }

  const std::string& folder() const { return folder_; }
  const std::vector<std::string>& controlFiles() const { return controlFiles_; }
  const std::string& error() const { return error_; }

 private:
  std::string folder_;
  std::vector<std::string> controlFiles_;
  std::string error_;
};

// Built on the first call, which happens before the first timing loop, and shared by all three
// benchmarks.
PublicationFolder& Folder() {
  static PublicationFolder folder;
  return folder;
}

void BM_BuildPublicationList(benchmark::State& state) {
  PublicationFolder& f = Folder();
  if (!f.error().empty()) {
    state.SkipWithError(f.error().c_str());
    return;
  }
  for (auto _ : state) {
    // A new empty cache each iteration makes every file be summarized from scratch.
    rv::PublicationSummaryCache empty;
    rv::CJulkaisuLuettelo list;
    list.SetSummaryCache(&empty);
    list.Start({f.folder()}, nullptr);
    // Start only begins the build; Step is called until it returns false, at which point the list
    // is complete.
    while (list.Step()) {
    }
    if (list.SummaryCount() != static_cast<size_t>(kFileCount)) {
      state.SkipWithError("not every control file loaded");
      return;
    }
    // A lookup on the finished list is passed to DoNotOptimize so the build is not dropped as
    // unused.
    benchmark::DoNotOptimize(list.Titles("LEHTI 00"));
  }
  // The counter is 1000 files per iteration, turned into a rate and inverted, so it reports
  // seconds per file. For example, a 50 ms build gives 50 µs per file.
  state.counters["per_file"] = benchmark::Counter(static_cast<double>(kFileCount),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuildPublicationList)->Unit(benchmark::kMillisecond);

void BM_RebuildFromCache(benchmark::State& state) {
  PublicationFolder& f = Folder();
  if (!f.error().empty()) {
    state.SkipWithError(f.error().c_str());
    return;
  }
  // The cache outlives the iterations: the first iteration fills it, and every later one reads
  // cached summaries, so the mean includes one uncached build.
  rv::PublicationSummaryCache cache;
  for (auto _ : state) {
    rv::CJulkaisuLuettelo list;
    list.SetSummaryCache(&cache);
    list.Start({f.folder()}, nullptr);
    while (list.Step()) {
    }
    benchmark::DoNotOptimize(list.Titles("LEHTI 00"));
  }
  state.counters["per_file"] = benchmark::Counter(static_cast<double>(kFileCount),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_RebuildFromCache)->Unit(benchmark::kMillisecond);

void BM_ReadFileBytes(benchmark::State& state) {
  PublicationFolder& f = Folder();
  if (!f.error().empty()) {
    state.SkipWithError(f.error().c_str());
    return;
  }
  std::vector<char> buffer(64 * 1024);
  for (auto _ : state) {
    size_t total = 0;
    for (const std::string& path : f.controlFiles()) {
      const int fd = ::open(path.c_str(), O_RDONLY);
      // A file that cannot be opened is skipped, not counted as an error.
      if (fd < 0) continue;
      // Reads until read returns 0 at end of file or -1 on error; the 64 KiB buffer is reused for
      // every file.
      for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<size_t>(n);
      ::close(fd);
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["per_file"] = benchmark::Counter(static_cast<double>(kFileCount),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Records the adjusted real time of each successful per-iteration run, in the benchmark's own
  // unit (ms here), keyed by function name. Aggregate rows are skipped, and with repetitions the
  // last one stored wins.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio() const {
    const auto list = times_.find("BM_BuildPublicationList");
    const auto read = times_.find("BM_ReadFileBytes");
    // The ratio is printed only when both times exist; the read <= 0 test guards the division.
    if (list == times_.end() || read == times_.end() || read->second <= 0) return;
    std::printf("\n%d control files, first build (no cache): publication list %.3f ms, reading "
                "the bytes %.3f ms, ratio %.2f (goal at most 2.0)\n",
                kFileCount, list->second, read->second, list->second / read->second);
    // Milliseconds times 1000 divided by 1000 files gives microseconds per file.
    std::printf("per file: publication list %.1f us, reading the bytes %.1f us\n",
                list->second * 1000.0 / kFileCount, read->second * 1000.0 / kFileCount);
    const auto cached = times_.find("BM_RebuildFromCache");
    if (cached != times_.end()) {
      std::printf("rebuild with every summary cached: %.3f ms, ratio %.2f\n", cached->second,
                  cached->second / read->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

// A custom main rejects unknown arguments and prints the ratio after the table, using the times
// the reporter kept.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}
