// The check items of the program settings dialog: which flag each one shows and where it is
// stored, in the order the dialog lists them.
#pragma once

namespace rv {

struct ProgramSettingItem {
  int groupString;  // language-module text of the group item
  int itemString;   // language-module text of the check item
  int number;       // the tree item's data
  const char* section;
  const char* key;
  int def;          // value shown when the key is absent
};

inline constexpr ProgramSettingItem kProgramSettingItems[] = {
    {60215, 60189, 3, "Synthesizer", "AutoLoad", 1},
    {60215, 60188, 2, "Synthesizer", "MSAA", 1},
    {60215, 60190, 5, "Sort", "Ascend", 1},
    {60215, 60191, 4, "Settings", "AdvancedTOC", 0},
    {60215, 60217, 9, "Settings", "MaximizeMotherWnd", 1},
    {60215, 60187, 1, "Settings", "MaximizeChildWnd", 1},
    {60215, 60192, 7, "Settings", "KeyboardEcho", 1},
    {60215, 60216, 8, "Settings", "MuteWhenNotActive", 1},
    {60247, 60133, 6, "Settings", "RVNavigation", 0},
    {60247, 60246, 10, "Article", "SpeakHeader", 1},
    {60247, 60248, 12, "Article", "SwitchInterrupts", 1},
};

}  // namespace rv
