/*
 * Reads the screen reader setting and combines it with whether a desktop reader runs, to decide
 * who speaks the controls.
 */
#include "core/access/screen_reader_mode.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace rv {

ScreenReaderMode ParseScreenReaderMode(std::string_view text) {
  std::string lower(text);
  // Lowercasing makes "OWN" and "Own" match. An empty text falls through to Auto.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower == "own") return ScreenReaderMode::Own;
  if (lower == "desktop") return ScreenReaderMode::Desktop;
  return ScreenReaderMode::Auto;
}

bool DesktopReaderSpeaksControls(ScreenReaderMode mode, bool desktopReaderRunning) {
  switch (mode) {
    case ScreenReaderMode::Own: return false;
    case ScreenReaderMode::Desktop: return true;
    case ScreenReaderMode::Auto: return desktopReaderRunning;
  }
  return false;
}

}  // namespace rv
