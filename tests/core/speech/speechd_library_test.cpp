#include "core/speech/speechd_library.h"

#include <gtest/gtest.h>

#include <string>

namespace rv {
namespace {

// Every function the speech-service engine calls is found in the installed library, so a name
// written wrong shows here and not as a silent engine on the user's machine.
TEST(SpeechdLibrary, OpensOnFirstUseWithEveryFunction) {
  std::string error;
  const SpeechdLibrary* spd = LoadSpeechd(&error);
  ASSERT_NE(spd, nullptr) << error;
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_NE(spd->open2, nullptr);
  EXPECT_NE(spd->free_voices, nullptr);
  // A second call answers from the first.
  EXPECT_EQ(LoadSpeechd(), spd);
}

}  // namespace
}  // namespace rv
