/*
 * Keeps one entry per window with its mask. A lookup walks from the window up through its
 * ancestors and stops at the first entry that shares a flag.
 */
#include "core/access/suppression_list.h"

#include <algorithm>

namespace rv {

void SuppressionList::Suppress(WindowId window, unsigned mask) {
  for (Entry& e : entries_) {
    if (e.window == window) {
      e.mask = mask;
      return;
    }
  }
  entries_.push_back({window, mask});
}

void SuppressionList::Unsuppress(WindowId window) {
  std::erase_if(entries_, [window](const Entry& e) { return e.window == window; });
}

void SuppressionList::UnsuppressByMask(unsigned mask) {
  std::erase_if(entries_, [mask](const Entry& e) { return (e.mask & mask) != 0; });
}

bool SuppressionList::IsSuppressed(WindowId window, unsigned mask,
                                   const std::function<WindowId(WindowId)>& parentOf) const {
  if (entries_.empty()) return false;
  // The walk stops only at id 0, so `parentOf` must end at 0. An entry for a dialog with mask 2
  // makes its child buttons count as suppressed for events.
  for (WindowId w = window; w != 0; w = parentOf(w)) {
    for (const Entry& e : entries_) {
      if (e.window == w && (e.mask & mask) != 0) return true;
    }
  }
  return false;
}

}  // namespace rv
