// Speech priorities. A request cancels queued speech of its own priority or lower, so a larger
// number is heard over a smaller one; a negative priority waits behind speech of its own level.
#pragma once

namespace rv {

// Ordinary answers: tree items, positions, found text, the time; the next one cuts the last.
inline constexpr int kPriorityNormal = 100;
// A table of contents opening or searching; the library's own opening may still cut it.
inline constexpr int kPriorityTocOpening = 149;
// The library window opening, heard over a table of contents opening behind it.
inline constexpr int kPriorityLibraryOpening = 150;
// The helper's focus move inside a control that follows its previous utterance closely: the
// next quick move replaces it.
inline constexpr int kPriorityQuickMove = 189;
// Dialog texts and typed characters: ordinary answers wait behind them instead of cutting them.
inline constexpr int kPriorityAnnouncement = 190;
// Message boxes, the end of continuous reading and a restored reading place: heard over all
// of the above.
inline constexpr int kPriorityNotice = 191;
// The engine's greeting and the confirmation of a new engine: nothing the program says cuts it.
inline constexpr int kPriorityGreeting = 1000;

}  // namespace rv
