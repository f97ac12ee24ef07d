// Who speaks the controls beside a desktop screen reader.
#include <gtest/gtest.h>

#include "core/access/screen_reader_mode.h"

namespace rv {
namespace {

// Parsing ignores case, and an empty setting counts as "auto". "auto" follows whether a desktop
// reader is running, "own" never lets it speak, and "desktop" always does. An unknown word such as
// "orca" acts like "auto".
TEST(ScreenReaderMode, TheSettingDecidesAndAutoFollowsTheDesktop) {
  const struct {
    const char* setting;
    bool running;
    bool desktopSpeaks;
  } cases[] = {
      {"auto", true, true},    {"auto", false, false},   {"", true, true},         {"AUTO", false, false},
      {"own", true, false},    {"Own", false, false},    {"desktop", false, true}, {"Desktop", true, true},
      {"orca", true, true},    {"orca", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DesktopReaderSpeaksControls(ParseScreenReaderMode(c.setting), c.running), c.desktopSpeaks)
        << c.setting << " " << c.running;
  }
}

}  // namespace
}  // namespace rv
