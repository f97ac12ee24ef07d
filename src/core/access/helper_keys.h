// The helper's keys and timing: which key does what, the 50 ms examination rate, and the
// lower priority of a quick move inside a control.
#pragma once

#include <cstdint>

namespace rv {

enum class HelperKey { Space, F2, Control, Other };

struct HelperKeyPress {
  HelperKey key = HelperKey::Other;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};

enum class HelperKeyAction {
  PassOn,      // not the helper's
  SpeakFocus,  // Ctrl+Shift+Space, swallowed
  ReadWindow,  // Ctrl+F2, swallowed
  StopSpeech,  // Ctrl alone, passed on
};

// What an examined key does; Alt combinations always pass on.
HelperKeyAction ClassifyHelperKey(const HelperKeyPress& press);
inline bool SwallowsKey(HelperKeyAction a) {
  return a == HelperKeyAction::SpeakFocus || a == HelperKeyAction::ReadWindow;
}

// At most one key every 50 ms is examined, so that a held key does not flood the speech queue.
class KeyThrottle {
 public:
  static constexpr std::int64_t kIntervalMs = 50;
  // True when the key at `nowMs` is examined (and becomes the last examined one).
  bool Examine(std::int64_t nowMs);

 private:
  bool any_ = false;
  std::int64_t lastMs_ = 0;
};

// 189 for a focus move inside a control (not the menu) that comes less than 101 ms after the
// previous utterance, so the next move replaces it; 190 otherwise. `lastUtteranceMs` 0 = none
// since the last key.
int FocusPriority(bool childElement, bool isMenu, std::int64_t nowMs, std::int64_t lastUtteranceMs);

}  // namespace rv
