// What the engine is given for a plain (not raw) utterance: the Finnish normalising of
// numbers, dates and abbreviations (on unless [Settings] Normalize=0, and only for texts longer
// than one character), then the character names.
#pragma once

#include <string>
#include <string_view>

#include "core/speech/position_map.h"

namespace rv {

// The spoken form of `text`; `map`, when given, receives where each part of it came from.
std::u16string SpokenText(std::u16string_view text, PositionMap* map = nullptr);

}  // namespace rv
