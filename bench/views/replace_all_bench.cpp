// Replace All in the document window: the search for every match and the pass that builds the
// replaced document, for texts of 10 000 to 400 000 matches of "kissa" in three formats. The
// time per match must stay alike from row to row (the work grows with the text, not with its
// square).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/rtf/rtf_document.h"
#include "core/views/rtf_doc_find.h"

namespace rv {
namespace {

rtf::Document Cats(int matches) {
  rtf::Document doc;
  rtf::Paragraph para;
  for (int i = 0; i < matches; ++i) {
    rtf::CharFormat format;
    format.bold = i % 3 == 1;
    format.italic = i % 3 == 2;
    para.runs.push_back(rtf::Run{u"kissa ", format});
    if (i % 50 == 49) {
      doc.paragraphs.push_back(std::move(para));
      para = rtf::Paragraph();
    }
  }
  doc.paragraphs.push_back(std::move(para));
  return doc;
}

void ReplaceAll(benchmark::State& state) {
  const rtf::Document doc = Cats(static_cast<int>(state.range(0)));
  const std::u16string text = rtf::PlainText(doc);
  for (auto _ : state) {
    const std::vector<std::size_t> hits = FindAllInDocument(text, u"KISSA", {false, true, true}, 0);
    rtf::Document replaced = ReplaceAllInDocument(doc, hits, 5, u"koira");
    benchmark::DoNotOptimize(replaced);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ReplaceAll)->RangeMultiplier(2)->Range(10000, 400000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rv

BENCHMARK_MAIN();
