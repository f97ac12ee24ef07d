/*
 * Decides what a helper key does, limits how often keys are examined, and picks the priority of a
 * focus announcement.
 */
#include "core/access/helper_keys.h"

#include "core/speech/speech_priority.h"

namespace rv {

HelperKeyAction ClassifyHelperKey(const HelperKeyPress& p) {
  // Alt is tested first, so Ctrl+Alt+Shift+Space still passes on.
  if (p.alt) return HelperKeyAction::PassOn;
  if (p.key == HelperKey::Space && p.ctrl && p.shift) return HelperKeyAction::SpeakFocus;
  if (p.key == HelperKey::F2 && p.ctrl && !p.shift) return HelperKeyAction::ReadWindow;
  if (p.key == HelperKey::Control && !p.shift) return HelperKeyAction::StopSpeech;
  return HelperKeyAction::PassOn;
}

bool KeyThrottle::Examine(std::int64_t nowMs) {
  // The first key is always examined. Keys at 0, 30 and 60 ms give true, false and true, because
  // 30 is within 50 ms of 0 and 60 is not.
  if (any_ && nowMs - lastMs_ < kIntervalMs) return false;
  any_ = true;
  lastMs_ = nowMs;
  return true;
}

int FocusPriority(bool childElement, bool isMenu, std::int64_t nowMs, std::int64_t lastUtteranceMs) {
  const bool quick = lastUtteranceMs != 0 && nowMs - lastUtteranceMs < 101;
  return childElement && !isMenu && quick ? kPriorityQuickMove : kPriorityAnnouncement;
}

}  // namespace rv
