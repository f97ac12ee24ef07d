// Voice names shown and spoken in Finnish, whatever the engine calls them.
#include <gtest/gtest.h>

#include "core/lang/voice_names.h"

namespace rv {
namespace {

// Engine names come in many spellings: codes, upper case, underscores for spaces, a trailing
// underscore, letters with marks. Each is expected to reach the same Finnish text. A name that is
// not recognised, including the empty one and "()", is expected back unchanged.
TEST(VoiceNames, LanguageCodesAndEnglishNamesBecomeFinnish) {
  const struct {
    const char* engine;
    const char* shown;
  } cases[] = {
      {"Finnish", "suomi"},
      {"fi", "suomi"},
      {"FINNISH", "suomi"},
      {"English (America)", "englanti (Amerikka)"},
      {"English_(Great_Britain)", "englanti (Iso-Britannia)"},
      {"en-us", "englanti (Amerikka)"},
      {"Chinese_(Mandarin,_latin_as_English)", "mandariinikiina"},
      {"Amharic", "amhara"},
      {"Gaelic_(Irish)", "iiri"},
      {"Cherokee_", "cherokee"},
      {"Norwegian_Bokmål", "norja"},
      {"Māori", "maori"},
      {"Klingon (Qo'noS)", "Klingon (Qo'noS)"},
      {"Spanish_(Latin_America)", "espanja (Latinalainen Amerikka)"},
      {"sv", "ruotsi"},
      {"Testiääni", "Testiääni"},
      {"Satu", "Satu"},
      {"", ""},
      {"()", "()"},
  };
  // Streaming the engine name tags a failure with the case that broke.
  for (const auto& c : cases) EXPECT_EQ(FinnishVoiceName(c.engine), c.shown) << c.engine;
}

}  // namespace
}  // namespace rv
