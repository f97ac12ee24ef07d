// The check items of the program settings dialog: which flag each one shows and where it is
// stored, in the order the dialog lists them.
#pragma once

#include "core/settings/setting_keys.h"

namespace rv {

struct ProgramSettingItem {
  int groupString;  // language-module text of the group item
  int itemString;   // language-module text of the check item
  int number;       // the tree item's data
  const SettingKey* key;  // read with the settings dialog's default
};

inline constexpr ProgramSettingItem kProgramSettingItems[] = {
    {60215, 60189, 3, &setting::kAutoLoad},
    {60215, 60188, 2, &setting::kMSAA},
    {60215, 60190, 5, &setting::kSortAscend},
    {60215, 60191, 4, &setting::kAdvancedTOC},
    {60215, 60217, 9, &setting::kMaximizeMotherWnd},
    {60215, 60187, 1, &setting::kMaximizeChildWnd},
    {60215, 60192, 7, &setting::kKeyboardEcho},
    {60215, 60216, 8, &setting::kMuteWhenNotActive},
    {60247, 60133, 6, &setting::kRVNavigation},
    {60247, 60246, 10, &setting::kSpeakHeader},
    {60247, 60248, 12, &setting::kSwitchInterrupts},
};

}  // namespace rv
