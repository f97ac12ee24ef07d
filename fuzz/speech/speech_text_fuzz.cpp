// Fuzzes the speech rule file parser and the Finnish normaliser over any text: the input's
// first line picks where the rule file ends and the text to be spoken begins. The maps back to
// the written text must always cover both texts exactly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/text_convert.h"
#include "core/speech/position_map.h"
#include "core/speech/speech_rules.h"
#include "core/speech/text_normaliser.h"

namespace {

// A stand-in for the morphology library: a case from the word's length, none for some words.
class LengthCases : public rv::IWordCaseAnalyser {
 public:
  std::optional<rv::CaseAndNumber> CaseOf(std::u16string_view word) override {
    if (word.size() % 13 == 12) return std::nullopt;
    return rv::CaseAndNumber{static_cast<rv::FinnishCase>(word.size() % 11), word.size() % 2 == 0};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find("\n===\n");
  const std::string_view rulesBytes = split == std::string_view::npos ? std::string_view() : bytes.substr(0, split);
  const std::string_view textBytes = split == std::string_view::npos ? bytes : bytes.substr(split + 5);
  const rv::SpeechRulesParseResult parsed = rv::ParseSpeechRules(rulesBytes);
  const std::u16string text = rv::Utf8ToUtf16(textBytes.substr(0, 4096));
  LengthCases cases;
  rv::PositionMap map;
  const std::u16string spoken = rv::NormaliseFinnishText(text, parsed.rules, &cases, &map);
  if (map.SourceLength() != text.size() || map.SpokenLength() != spoken.size()) __builtin_trap();
  for (std::size_t p = 0; p <= spoken.size(); p += 7) {
    const rv::SourceRange r = map.ToSourceRange(p, 3);
    if (r.start + r.length > text.size()) __builtin_trap();
  }
  const rv::PositionMap twice = map.Then(rv::PositionMap::Identity(spoken.size()));
  if (twice.SourceLength() != text.size() || twice.SpokenLength() != spoken.size()) __builtin_trap();
  return 0;
}
