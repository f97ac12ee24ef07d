// What the speaking trees say: the level, the item and its state, arranged by the [TreeView]
// settings, and the status-pane text. Shared by the table of contents and the library tree.
#pragma once

#include <string>

namespace rv {

// Message 60012 with the level number, a blank on each side.
std::u16string LevelText(int level);
// The item text and a blank; for a branch also message 60083 (expanded) or 60082 (collapsed).
std::u16string ItemStateText(std::u16string_view itemText, bool isBranch, bool expanded);

// The [TreeView] settings that arrange what is spoken: SpeakLevel (default 1) and
// LevelPosition (default 0: the level first).
struct TreeSpeechOptions {
  bool speakLevel = true;
  int levelPosition = 0;
  static TreeSpeechOptions FromSettings();
};

// The text spoken when the selection moves to an item of `level`. The level is said only when
// it differs from `lastSpokenLevel`, which is then updated.
std::u16string SelectionSpeech(std::u16string_view itemText, int level, bool isBranch, bool expanded,
                               int& lastSpokenLevel, const TreeSpeechOptions& options);
// After Home or End: message 60131 (Home) or 60130 (End), then the level (always, unless the
// settings switch levels off), the item and its state; the level is remembered.
std::u16string HomeEndSpeech(bool home, std::u16string_view itemText, int level, bool isBranch,
                             bool expanded, int& lastSpokenLevel, const TreeSpeechOptions& options);
// Speak current item: the item and, for a branch, its state.
std::u16string CurrentItemSpeech(std::u16string_view itemText, bool isBranch, bool expanded);
// What the desktop's screen reader is given beside the item's name while it speaks in the
// program's stead: the level and, for a branch, the state ("taso 2 suljettu"), as the program
// says them with the item.
std::u16string ItemDescription(int level, bool isBranch, bool expanded);

// "%d/%d  [%d]" and ten blanks: place among the siblings (from 1), the sibling count, the level.
std::string TreeStatusText(int position, int siblingCount, int level);

}  // namespace rv
