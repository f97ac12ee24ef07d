// Normalising a 50,000-character newspaper article for speech (goal: under 5 ms), beside the
// character-name substitution over the same text, measured in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/speech/char_names.h"
#include "core/speech/speech_rules.h"
#include "core/speech/text_normaliser.h"
#include "core/speech/word_case.h"

namespace rv {
namespace {

constexpr std::size_t kArticleLength = 50000;

// News text dense in what the normaliser rewrites: times, dates, day numbers before month names,
// ordinals before inflected words, abbreviations and grouped numbers; the numbers vary.
std::u16string Article() {
  const char* const sentences[] = {
      "Kaupunginvaltuusto kokoontuu klo %d.30 kaupungintalolla, ja kokous jatkuu tarvittaessa %d.45–19.",
      "Päätös tehtiin %d.5.2026, ja se tulee voimaan %d. joulukuuta.",
      "Joukkue sijoittui %d. sijalle, kun se edellisenä vuonna oli %d. kerran mukana.",
      "Hankkeen hinta on n. %d 200 000 euroa eli esim. %d milj. euroa enemmän kuin arvioitiin.",
      "Messut pidetään %d.–%d.12. Helsingissä, mm. kirjoja, levyjä jne. on myynnissä.",
      "Museo on avoinna ti–su kello %d–17, ja liput maksavat %d euroa.",
      "Tapahtuma järjestetään %d. kerroksessa, ja ns. aulaohjelma alkaa %d. päivänä.",
      "Helsingin kaupunginvaltuusto päätti keskiviikkona, että uusi kirjasto avataan syksyllä.",
  };
  std::string text;
  for (int i = 0; text.size() < kArticleLength; ++i) {
    char buf[256];
    std::snprintf(buf, sizeof buf, sentences[i % 8], 1 + i % 23, 2 + i % 27);
    text += buf;
    text += i % 5 == 4 ? "\r" : " ";
  }
  std::u16string wide = Utf8ToUtf16(text);
  wide.resize(kArticleLength);
  return wide;
}

SpeechRules ShippedRules() {
  std::string bytes;
  ReadWholeFile(ProgramFolder() + "Puhesaannot.txt", bytes);
  return ParseSpeechRules(bytes).rules;
}

// The whole article in one call, with the map back to the written text.
void BM_Normalise50k(benchmark::State& state) {
  const std::u16string article = Article();
  const SpeechRules rules = ShippedRules();
  VoikkoCaseAnalyser& voikko = SharedWordCaseAnalyser();
  if (!voikko.Available()) state.SkipWithError("libvoikko with voikko-fi is not installed");
  for (auto _ : state) {
    PositionMap map;
    benchmark::DoNotOptimize(NormaliseFinnishText(article, rules, &voikko, &map));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * article.size() * 2));
}
BENCHMARK(BM_Normalise50k)->Unit(benchmark::kMillisecond);

// The peer: the character names over the same text (the substitution every utterance gets).
void BM_SubstituteNames50k(benchmark::State& state) {
  const std::u16string article = Article();
  CharNameTable table;
  table.Load(ProgramFolder() + "NamesUtf8.txt");
  for (auto _ : state) {
    std::u16string text = article;
    PositionMap map;
    table.SubstituteNames(text, &map);
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * article.size() * 2));
}
BENCHMARK(BM_SubstituteNames50k)->Unit(benchmark::kMillisecond);

// The first sight of each word after an ordinal costs one morphological analysis: a fresh
// analyser per run (library and dictionary opened before the clock starts).
void BM_Normalise50kColdAnalyses(benchmark::State& state) {
  const std::u16string article = Article();
  const SpeechRules rules = ShippedRules();
  for (auto _ : state) {
    state.PauseTiming();
    VoikkoCaseAnalyser voikko;
    voikko.Available();
    state.ResumeTiming();
    benchmark::DoNotOptimize(NormaliseFinnishText(article, rules, &voikko, nullptr));
  }
}
BENCHMARK(BM_Normalise50kColdAnalyses)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace rv

BENCHMARK_MAIN();
