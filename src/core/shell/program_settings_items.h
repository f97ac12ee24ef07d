// The check items of the program settings dialog: which flag each one shows and where it is
// stored, in the order the dialog lists them.
#pragma once

#include "core/settings/setting_keys.h"
#include "core/lang/lang_ids.h"

namespace rv {

struct ProgramSettingItem {
  int groupString;  // language-module text of the group item
  int itemString;   // language-module text of the check item
  int number;       // the tree item's data
  const SettingKey* key;  // read with the settings dialog's default
};

inline constexpr ProgramSettingItem kProgramSettingItems[] = {
    {kStrSettingsGeneral, kStrSettingAutoLoad, 3, &setting::kAutoLoad},
    {kStrSettingsGeneral, kStrSettingMSAA, 2, &setting::kMSAA},
    {kStrSettingsGeneral, kStrSettingSortAscend, 5, &setting::kSortAscend},
    {kStrSettingsGeneral, kStrSettingAdvancedTOC, 4, &setting::kAdvancedTOC},
    {kStrSettingsGeneral, kStrSettingMaximizeMotherWnd, 9, &setting::kMaximizeMotherWnd},
    {kStrSettingsGeneral, kStrSettingMaximizeChildWnd, 1, &setting::kMaximizeChildWnd},
    {kStrSettingsGeneral, kStrSettingKeyboardEcho, 7, &setting::kKeyboardEcho},
    {kStrSettingsGeneral, kStrSettingMuteWhenNotActive, 8, &setting::kMuteWhenNotActive},
    {kStrSettingsArticle, kStrSettingRVNavigation, 6, &setting::kRVNavigation},
    {kStrSettingsArticle, kStrSettingSpeakHeader, 10, &setting::kSpeakHeader},
    {kStrSettingsArticle, kStrSettingSwitchInterrupts, 12, &setting::kSwitchInterrupts},
};

}  // namespace rv
