#include "core/speech/spoken_text.h"

#include <mutex>

#include "core/settings/setting_access.h"
#include "core/speech/char_names.h"
#include "core/speech/speech_rules.h"
#include "core/speech/text_normaliser.h"
#include "core/speech/word_case.h"

namespace rv {

namespace {

bool NormalizeOn() { return GetSettingFlag(Settings(), setting::kNormalize); }

}  // namespace

std::u16string SpokenText(std::u16string_view text, PositionMap* map) {
  std::u16string spoken;
  PositionMap normalised;
  if (text.size() > 1 && NormalizeOn()) {
    std::string errors;
    {
      std::lock_guard<std::mutex> guard(SpeechRulesLock());
      spoken = NormaliseFinnishText(text, CurrentSpeechRules(&errors), &SharedWordCaseAnalyser(),
                                    map ? &normalised : nullptr);
    }
    if (!errors.empty()) ShowCharNameErrors(errors);
  } else {
    spoken.assign(text);
    if (map) normalised = PositionMap::Identity(text.size());
  }
  PositionMap named;
  SubstituteNames(spoken, map ? &named : nullptr);
  if (map) *map = normalised.Then(named);
  return spoken;
}

}  // namespace rv
