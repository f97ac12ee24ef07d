// Voice names as the user sees and hears them. Engines name voices by a language code ("fi",
// "en-us") or by an English language name ("Finnish", "English (America)"); the user is shown
// the Finnish name ("suomi", "englanti (Amerikka)"). Other names are kept as they are.
//
//     FinnishVoiceName("Finnish") == "suomi"
#pragma once

#include <string>

namespace rv {

// The Finnish name of the voice `name` (UTF-8); `name` itself when it names no known language.
std::string FinnishVoiceName(const std::string& name);

}  // namespace rv
