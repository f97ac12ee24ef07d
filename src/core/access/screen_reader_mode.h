// Who speaks the program's controls beside a desktop screen reader ([RVMSAA] ScreenReader).
// While the desktop's reader speaks them, the program's helper and the trees' move speech
// step back; reading (articles, documents, continuous reading, find hits) keeps the program's
// own voice.
#pragma once

#include <string_view>

namespace rv {

enum class ScreenReaderMode {
  Auto,     // the desktop's reader speaks the controls while it runs
  Own,      // the program's helper always speaks them
  Desktop,  // the desktop's reader always speaks them
};

// The setting's text, without regard to case; anything unknown is Auto.
ScreenReaderMode ParseScreenReaderMode(std::string_view text);
// Whether the program leaves the controls to the desktop's reader.
bool DesktopReaderSpeaksControls(ScreenReaderMode mode, bool desktopReaderRunning);

}  // namespace rv
