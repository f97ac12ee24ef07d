/*
 * Composes the strings spoken for tree items from language messages: the level text, the item with
 * a trailing blank, and for a branch the expanded or collapsed message. Arrange orders these parts
 * by TreeSpeechOptions. The selection and Home/End calls share a lastSpokenLevel held by the
 * caller, so the selection speech says a level again only after it changes.
 */
#include "core/views/tree_speech.h"

#include "core/base/format.h"
#include "core/base/text_convert.h"
#include "core/lang/lang_text.h"
#include "core/settings/ravika_reg.h"
#include "core/lang/lang_ids.h"

namespace rv {
namespace {

std::u16string Lang(int id) { return Utf8ToUtf16(LangText(id)); }

// Joins non-empty parts with single blanks.
std::u16string Join(std::initializer_list<std::u16string_view> parts) {
  std::u16string out;
  for (std::u16string_view p : parts) {
    // Empty parts are dropped, so an unchanged level or the missing state of a leaf adds no blank.
    if (p.empty()) continue;
    if (!out.empty()) out += u' ';
    out += p;
  }
  return out;
}

std::u16string StateText(bool isBranch, bool expanded) {
  return isBranch ? Lang(expanded ? kStrExpanded : kStrCollapsed) : std::u16string();
}

std::u16string Arrange(std::u16string_view levelText, std::u16string_view itemText, bool isBranch,
                       bool expanded, const TreeSpeechOptions& options) {
  const std::u16string item = std::u16string(itemText) + u' ';
  const std::u16string state = StateText(isBranch, expanded);
  if (!options.speakLevel) return Join({item, state});
  // Level position 0 puts the level first; any other value puts it between the item and its state.
  if (options.levelPosition == 0) return Join({levelText, item, state});
  return Join({item, levelText, state});
}

}  // namespace

std::u16string LevelText(int level) {
  return u" " + Utf8ToUtf16(LangText(kStrLevel, {std::to_string(level)})) + u" ";
}

std::u16string ItemStateText(std::u16string_view itemText, bool isBranch, bool expanded) {
  return Join({std::u16string(itemText) + u' ', StateText(isBranch, expanded)});
}

TreeSpeechOptions TreeSpeechOptions::FromSettings() {
  CRavikaReg reg;
  TreeSpeechOptions o;
  o.speakLevel = reg.GetSpeakLevel();
  o.levelPosition = reg.GetLevelPosition();
  return o;
}

std::u16string SelectionSpeech(std::u16string_view itemText, int level, bool isBranch, bool expanded,
                               int& lastSpokenLevel, const TreeSpeechOptions& options) {
  std::u16string levelText;
  // Moving between items of level 2 says the level once; reaching an item of level 3 says that
  // level and stores 3.
  if (level != lastSpokenLevel) {
    lastSpokenLevel = level;
    levelText = LevelText(level);
  }
  return Arrange(levelText, itemText, isBranch, expanded, options);
}

std::u16string HomeEndSpeech(bool home, std::u16string_view itemText, int level, bool isBranch,
                             bool expanded, int& lastSpokenLevel, const TreeSpeechOptions& options) {
  // Home and End always pass the level text and store the level, even when it equals the level
  // said last.
  lastSpokenLevel = level;
  return Join({Lang(home ? kStrFirstItem : kStrLastItem), Arrange(LevelText(level), itemText, isBranch, expanded, options)});
}

std::u16string CurrentItemSpeech(std::u16string_view itemText, bool isBranch, bool expanded) {
  return ItemStateText(itemText, isBranch, expanded);
}

std::u16string ItemDescription(int level, bool isBranch, bool expanded) {
  return Join({Utf8ToUtf16(LangText(kStrLevel, {std::to_string(level)})), StateText(isBranch, expanded)});
}

std::string TreeStatusText(int position, int siblingCount, int level) {
  // Position 3 of 7 siblings at level 2 gives "3/7  [2]" followed by ten blanks.
  return Format("%d/%d  [%d]", position, siblingCount, level) + std::string(10, ' ');
}

}  // namespace rv
