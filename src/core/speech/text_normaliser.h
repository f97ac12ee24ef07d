// Finnish newspaper text made ready for a speech engine: abbreviations said in full, times and
// dates said as a reader says them, day numbers before month names and ordinals before a word
// inflected as words, numbers with thousands separators joined. Anything that does not clearly
// match a rule stays as written.
#pragma once

#include <string>
#include <string_view>

#include "core/speech/position_map.h"
#include "core/speech/speech_rules.h"
#include "core/speech/word_case.h"

namespace rv {

// Normalises one sentence. `cases` tells the case of the word after an ordinal (null: no
// analysis, such ordinals stay as written); `map`, when given, receives where each part of the
// result came from.
std::u16string NormaliseFinnishText(std::u16string_view text, const SpeechRules& rules,
                                    IWordCaseAnalyser* cases, PositionMap* map = nullptr);

}  // namespace rv
