// Loading a control file of 5000 articles in 200 menus: time per load and the peak memory a
// load allocates, beside reading the same file's bytes once (the floor any load pays).
#include <malloc.h>
#include <stdlib.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "core/base/paths.h"
#include "core/pubfile/packer.h"
#include "core/pubfile/val_reader.h"

namespace {

// Counts bytes live through the replaced operator new, measured with malloc_usable_size so
// allocator rounding is included; g_peak is the highest value reached since it was last reset.
std::atomic<size_t> g_current{0};
std::atomic<size_t> g_peak{0};

// Adds the block's usable size, then raises g_peak only while now is higher. A failed
// compare_exchange_weak reloads peak, so the loop retries until it either stores now or sees a
// peak at least as high.
void Note(void* p) {
  if (p == nullptr) return;
  const size_t now = g_current += malloc_usable_size(p);
  size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

void* operator new(size_t size) {
  // A zero-byte request is turned into 1 byte so that malloc still returns a distinct, non-null
  // pointer. The default array forms of new allocate through this function.
  void* p = std::malloc(size ? size : 1);
  if (p == nullptr) throw std::bad_alloc();
  Note(p);
  return p;
}
// The replaced operator new allocates with malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  // Subtracts the same usable size that Note added, so g_current goes back to its value before the
  // allocation.
  if (p != nullptr) g_current -= malloc_usable_size(p);
  std::free(p);
}
#pragma GCC diagnostic pop
// The sized form forwards to the unsized one, so both kinds of delete stop tracking a block in the
// same way.
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

constexpr int kMenus = 200;
constexpr int kArticles = 5000;

struct Publication {
  std::string folder;
  std::string path;
  Publication() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rvbench_XXXXXX").string();
    folder = mkdtemp(pattern.data()) ? pattern + "/" : "/tmp/";
    path = folder + "suuri.rvf";
    ph::PackSource s;
    s.identity = {1, "Suuri lehti", "Suuri lehti 13.12.2026", 1, 2026, 12, 13, 0};
    s.menus.push_back(ph::PackMenu{"Suuri lehti", {}});
    // Menu 0 is the root; each of menus 1 to 199 is listed in the root as a submenu item.
    for (int m = 1; m < kMenus; ++m) {
      s.menus.push_back(ph::PackMenu{"Osasto " + std::to_string(m), {}});
      s.menus[0].items.push_back(ph::PackItem{ph::PackItem::kSubmenu, m, ""});
    }
    for (int a = 0; a < kArticles; ++a) {
      ph::PackArticle article;
      article.title = "Artikkeli numero " + std::to_string(a + 1) + ": kaupunginvaltuusto päätti";
      article.parts = {"Otsikko", "Lyhyt kappale."};
      // All articles are placed in data file 1.
      article.dataFile = 1;
      s.articles.push_back(article);
      // Article a goes to menu 1 + a % 199: a=0 goes to menu 1, a=198 to menu 199, and a=199 back
      // to menu 1, which gives about 25 articles per menu.
      s.menus[static_cast<size_t>(1 + a % (kMenus - 1))].items.push_back(
          ph::PackItem{ph::PackItem::kArticle, a, ""});
    }
    std::string error;
    if (!ph::PackPublication(s, path, error)) {
      std::fprintf(stderr, "packing the benchmark publication failed: %s\n", error.c_str());
      std::abort();
    }
  }
  ~Publication() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

const Publication& Big() {
  static const Publication p;
  return p;
}

void BM_Load5000Articles(benchmark::State& state) {
  const std::string& path = Big().path;
  size_t peak = 0;
  for (auto _ : state) {
    // g_peak is reset to the live bytes before the reader exists, so g_peak - base is the growth
    // this one load causes.
    const size_t base = g_current.load();
    g_peak = base;
    ph::CVsaValReader reader;
    if (!reader.Load(path) || reader.ArticleCount() != kArticles) {
      state.SkipWithError("load failed");
      break;
    }
    // The largest growth over all iterations is reported.
    peak = std::max(peak, g_peak.load() - base);
  }
  state.counters["peak_bytes"] = static_cast<double>(peak);
  state.counters["file_bytes"] = static_cast<double>(rv::FileSize(path));
}

void BM_ReadFileBytes(benchmark::State& state) {
  const std::string& path = Big().path;
  for (auto _ : state) {
    std::string bytes;
    // Reading the file's bytes once is the floor against which the load is compared.
    rv::ReadWholeFile(path, bytes);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["file_bytes"] = static_cast<double>(rv::FileSize(path));
}

BENCHMARK(BM_Load5000Articles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
