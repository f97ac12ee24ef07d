// Whether the desktop's screen reader speaks the program's controls now (the setting
// [RVMSAA] ScreenReader and whether the desktop's reader runs). While it does, the program's
// helper, the trees' move speech, the dialogs' opening words and the message boxes leave the
// controls to it; reading keeps the program's own voice.
#pragma once

namespace rv {

bool DesktopReaderSpeaks();
// Set on the user-interface thread by the watch of the desktop's state.
void SetDesktopReaderSpeaks(bool speaks);

}  // namespace rv
