// Unpacking speed on a 1 MB article: the one-table-step-per-bit walk, the production decoder
// and memcpy of the same output as the ceiling, measured in one run. After the runs the
// program prints the production decoder's speed beside the bitwise walk's.
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/pubfile/huffman_code.h"
#include "core/pubfile/huffman_table.h"

namespace {

constexpr size_t kArticleBytes = 1 << 20;
// 1048576 bytes give 18 parts: 17 of 60000 bytes and a last one of 28576.
constexpr size_t kPartBytes = 60000;  // a part's output is at most 65535 bytes

// Earlier words in this list are picked more often by the skewed choice in the fixture.
const char* const kWords[] = {
    "ja", "on", "että", "se", "ei", "hän", "kun", "mutta", "myös", "kaupungin", "vuonna",
    "prosenttia", "euroa", "sanoo", "kertoo", "mukaan", "joulukuuta", "valtuusto", "talousarvio",
    "yhteysalus", "saariston", "jäätä", "lukuohjelma", "näkövammainen", "puhesyntetisaattori",
    "esim.", "mm.", "jne.", "5.", "toukokuuta", "\"Tämä", "on", "hyvä\",", "päivä.", "Koulu",
    "Kajava", "lehti", "sanomalehteä", "ääneen", "lause", "pistekirjoitus", "äänikirja", "2,8",
    "1 240", "kello", "17.", "tiistaina", "asukasta", "Ravikan", "Kiekko", "voitti", "4-1.",
};

struct Fixture {
  ph::HuffmanTable table;
  std::vector<std::string> parts;  // stored bytes of each packed part
  std::string plain;               // the article as unpacked
  Fixture() {
    // The fixed seed makes every run build the same article.
    std::mt19937 rng(42);
    // Zipf-like word choice, paragraphs of a few sentences: close to newspaper text.
    std::string text;
    const size_t n = sizeof kWords / sizeof kWords[0];
    while (text.size() < kArticleBytes) {
      size_t pick = rng() % n;
      // Multiplying two uniform draws and dividing by n skews picks toward low indices. For
      // example, with 52 words, 26 × 10 / 52 = 5 selects "hän".
      pick = (pick * (rng() % n)) / n;
      text += kWords[pick];
      // One separator in twelve on average is ". ", which ends a sentence.
      text += (rng() % 12 == 0) ? ". " : " ";
    }
    // The resize cuts the last word so the article is exactly kArticleBytes long.
    text.resize(kArticleBytes);
    std::array<uint64_t, 256> counts{};
    for (unsigned char c : text) ++counts[c];
    ph::HuffmanCode code;
    code.Build(counts);
    // The code is built from the byte counts of the whole article, and the table is set up from
    // the code's serialized body, not from the code object.
    const std::string body = code.TableBody();
    table.Parse(reinterpret_cast<const unsigned char*>(body.data()), body.size());
    // Each part is encoded separately, so decoding runs part by part, as the timed loops do.
    for (size_t at = 0; at < text.size(); at += kPartBytes) {
      std::string stored;
      code.Encode(std::string_view(text).substr(at, kPartBytes), stored);
      parts.push_back(std::move(stored));
    }
    plain = text;
    std::string fast, slow;
    for (const std::string& p : parts) {
      const auto* b = reinterpret_cast<const unsigned char*>(p.data());
      // Both decoders append to their strings across parts, which is why the whole article can be
      // compared at the end.
      table.Unpack(b, p.size(), fast);
      table.UnpackBitwise(b, p.size(), slow);
    }
    // Both decoders must reproduce the article exactly; otherwise the program aborts before
    // anything is timed.
    if (fast != plain || slow != plain) {
      std::fprintf(stderr, "decoders disagree on the benchmark article\n");
      std::abort();
    }
  }
};

const Fixture& Article() {
  static const Fixture f;
  return f;
}

// kFast is a compile-time constant, so each instance keeps only one decoder call in its loop.
template <bool kFast>
void Unpack(benchmark::State& state) {
  const Fixture& f = Article();
  std::string out;
  // Reserving once and then clearing each iteration keeps the capacity, so the timed loop does not
  // reallocate the string.
  out.reserve(kArticleBytes);
  for (auto _ : state) {
    out.clear();
    for (const std::string& p : f.parts) {
      const auto* b = reinterpret_cast<const unsigned char*>(p.data());
      if (kFast) f.table.Unpack(b, p.size(), out);
      else f.table.UnpackBitwise(b, p.size(), out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  // Bytes are counted as output bytes, so the figures are MB/s of unpacked text.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kArticleBytes));
}

void BM_UnpackBitwise(benchmark::State& state) { Unpack<false>(state); }
void BM_UnpackProduction(benchmark::State& state) { Unpack<true>(state); }

void BM_MemcpyCeiling(benchmark::State& state) {
  const Fixture& f = Article();
  std::string out(kArticleBytes, '\0');
  for (auto _ : state) {
    // The copy uses the same part-sized chunks as the decoders.
    for (size_t at = 0; at < kArticleBytes; at += kPartBytes) {
      const size_t n = std::min(kPartBytes, kArticleBytes - at);
      std::memcpy(out.data() + at, f.plain.data() + at, n);
    }
    benchmark::DoNotOptimize(out.data());
    // ClobberMemory keeps the copies from being elided.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kArticleBytes));
}

BENCHMARK(BM_UnpackBitwise);
BENCHMARK(BM_UnpackProduction);
BENCHMARK(BM_MemcpyCeiling);

// Keeps each run's throughput so that the figures can be set side by side afterwards.
class ThroughputReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const auto it = r.counters.find("bytes_per_second");
      // The bytes_per_second counter is in bytes per second; dividing by 1e6 gives MB/s, stored
      // under the benchmark's name.
      if (it != r.counters.end()) mbps[r.benchmark_name()] = it->second.value / 1e6;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> mbps;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Builds and verifies the fixture before any benchmark runs, so a decoder mismatch aborts before
  // the table starts.
  Article();
  ThroughputReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // operator[] yields 0 for a benchmark that did not run (for example, one filtered out), and the
  // > 0 test then skips the summary.
  const double slow = reporter.mbps["BM_UnpackBitwise"];
  const double fast = reporter.mbps["BM_UnpackProduction"];
  const double ceiling = reporter.mbps["BM_MemcpyCeiling"];
  if (slow > 0 && fast > 0) {
    std::printf("\nUnpack of a 1 MB article (MB/s of output): bitwise walk %.1f, production %.1f "
                "(%.1fx the walk), memcpy ceiling %.1f\n", slow, fast, fast / slow, ceiling);
  }
  benchmark::Shutdown();
  return 0;
}
