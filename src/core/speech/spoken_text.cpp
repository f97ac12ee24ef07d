/*
 * Builds what the engine is given for a plain text. The Finnish normaliser runs under the rules
 * lock, then character names are substituted, and the two position maps are chained so that engine
 * positions lead back to the original text.
 */
#include "core/speech/spoken_text.h"

#include <mutex>

#include "core/settings/setting_handler.h"
#include "core/speech/char_names.h"
#include "core/speech/speech_rules.h"
#include "core/speech/text_normaliser.h"
#include "core/speech/word_case.h"

namespace rv {

namespace {

// With no settings handler normalising stays on, and a missing Normalize value counts as 1.
bool NormalizeOn() {
  ISettingHandler* settings = Settings();
  return !settings || settings->GetInt("Settings", "Normalize", 1) != 0;
}

}  // namespace

std::u16string SpokenText(std::u16string_view text, PositionMap* map) {
  std::u16string spoken;
  PositionMap normalised;
  if (text.size() > 1 && NormalizeOn()) {
    std::lock_guard<std::mutex> guard(SpeechRulesLock());
    spoken = NormaliseFinnishText(text, CurrentSpeechRules(), &SharedWordCaseAnalyser(),
                                  map ? &normalised : nullptr);
  } else {
    // A text of one character, or any text with normalising off, passes through unchanged with an
    // identity map.
    spoken.assign(text);
    if (map) normalised = PositionMap::Identity(text.size());
  }
  PositionMap named;
  SubstituteNames(spoken, map ? &named : nullptr);
  if (map) *map = normalised.Then(named);
  return spoken;
}

}  // namespace rv
