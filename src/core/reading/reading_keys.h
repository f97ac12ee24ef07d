// Key codes and modifier states the reading keys are given in (the virtual-key numbers of
// the keyboard layer, shared with the command tables).
#pragma once

namespace rv {

enum ReadingKey : int {
  kKeySpace = 32,
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyEnd = 35,
  kKeyHome = 36,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
};

// How the modifiers were held: no modifier; Ctrl alone; Shift together with Ctrl; Shift alone.
enum class KeyModifiers { None, Ctrl, ShiftCtrl, Shift };

}  // namespace rv
