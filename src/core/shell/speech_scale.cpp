/*
 * Steps a speech-scale value by line or page within its range, and rate-limits how often the scale
 * is announced.
 */
#include "core/shell/speech_scale.h"

#include <algorithm>

namespace rv {

int ScrollValue(int value, int min, int max, ScrollAction action) {
  // For example, 0..100 gives a page of 10, and 0..5 gives a page of 1.
  const int page = std::max(1, (max - min) / 10);
  switch (action) {
    case ScrollAction::LineUp:
    case ScrollAction::Top: value -= 1; break;
    case ScrollAction::LineDown:
    case ScrollAction::Bottom: value += 1; break;
    case ScrollAction::PageUp: value -= page; break;
    case ScrollAction::PageDown: value += page; break;
  }
  // With `max(min, max)` as the upper bound, clamp gets a valid range even when max is below min.
  return std::clamp(value, min, std::max(min, max));
}

bool AnnounceLimiter::ShouldAnnounce(int64_t nowMs) {
  // Only announced calls move `last_`, so steps held down still come through about every 100 ms.
  if (any_ && nowMs - last_ <= 100) return false;
  any_ = true;
  last_ = nowMs;
  return true;
}

}  // namespace rv
