// Where the voice chooser takes its voice names from. The program leaves both empty and gets
// the engines' own lists; a test hands lists of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rv {

struct VoiceListers {
  using Lister = std::function<std::vector<std::string>()>;
  Lister sapi4;  // the desktop speech service
  Lister sapi5;  // espeak-ng
};

}  // namespace rv
