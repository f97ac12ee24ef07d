// The speech settings dialog's scales: how a scroll action moves a value within an engine's
// range, and the limit that keeps held arrow keys from flooding speech with announcements.
#pragma once

#include <cstdint>

namespace rv {

enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, Top, Bottom };

// Line steps move by 1, page steps by a tenth of the range (at least 1); the ends count as a
// line step. The result stays within [min, max].
int ScrollValue(int value, int min, int max, ScrollAction action);

// Announcements of one scale come at most every 100 ms; the value itself follows every step.
class AnnounceLimiter {
 public:
  bool ShouldAnnounce(int64_t nowMs);

 private:
  bool any_ = false;
  int64_t last_ = 0;
};

}  // namespace rv
