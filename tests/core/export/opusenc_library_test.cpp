#include "core/export/opusenc_library.h"

#include <gtest/gtest.h>

#include <string>

namespace rv {
namespace {

// Every function the Ogg Opus render calls is found in the installed library, so a name written
// wrong shows here and not as a failed export on the user's machine.
TEST(OpusencLibrary, OpensOnFirstUseWithEveryFunction) {
  std::string error;
  const OpusencLibrary* ope = LoadOpusenc(&error);
  ASSERT_NE(ope, nullptr) << error;
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_STREQ(ope->strerror(OPE_OK), "success");
  EXPECT_EQ(LoadOpusenc(), ope);
}

}  // namespace
}  // namespace rv
