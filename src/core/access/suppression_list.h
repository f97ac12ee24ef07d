// Windows whose events the helper keeps quiet about, with a mask of what is kept quiet:
// 1 keyboard echo, 2 events, 4 value changes, 0x10000 until the next key, 0xFFFF everything.
// A window counts as suppressed when it or one of its ancestors has an entry sharing a flag.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace rv {

inline constexpr unsigned kSuppressKeyboardEcho = 1;
inline constexpr unsigned kSuppressWinEvents = 2;
inline constexpr unsigned kSuppressValueChanges = 4;
inline constexpr unsigned kSuppressUntilKey = 0x10000;
inline constexpr unsigned kSuppressAll = 0xFFFF;

// A window as the list sees it: an opaque id; 0 is no window.
using WindowId = std::uintptr_t;

class SuppressionList {
 public:
  // Adds `window` with `mask`, or replaces the mask of its entry.
  void Suppress(WindowId window, unsigned mask);
  void Unsuppress(WindowId window);
  // Removes every entry whose mask shares a flag with `mask`.
  void UnsuppressByMask(unsigned mask);
  // `parentOf` gives a window's parent (0 at the top).
  bool IsSuppressed(WindowId window, unsigned mask, const std::function<WindowId(WindowId)>& parentOf) const;
  bool Empty() const { return entries_.empty(); }

 private:
  struct Entry {
    WindowId window;
    unsigned mask;
  };
  std::vector<Entry> entries_;
};

}  // namespace rv
