// The helper's own string table (50001 to 50030), compiled into the program. The texts keep
// their blanks: callers join them as they stand.
#pragma once

#include <string>

namespace rv {

inline constexpr int kAccCheckBox = 50001;
inline constexpr int kAccPushButton = 50002;
inline constexpr int kAccComboBox = 50003;
inline constexpr int kAccEdit = 50004;
inline constexpr int kAccTreeView = 50005;
inline constexpr int kAccCollapsed = 50006;
inline constexpr int kAccExpanded = 50008;
inline constexpr int kAccChecked = 50009;
inline constexpr int kAccUnavailable = 50010;
inline constexpr int kAccNoSelection = 50011;
inline constexpr int kAccScrollBar = 50013;
inline constexpr int kAccListBox = 50014;
inline constexpr int kAccMenuOpen = 50015;
inline constexpr int kAccTreeLevel = 50017;
inline constexpr int kAccNotChecked = 50018;
inline constexpr int kAccMenu = 50020;
inline constexpr int kAccTreeWithoutSelection = 50021;
inline constexpr int kAccEmpty = 50023;
inline constexpr int kAccLeavingMenus = 50024;
inline constexpr int kAccToolbarButton = 50026;
inline constexpr int kAccAtStart = 50029;
inline constexpr int kAccAtEnd = 50030;

// The text of `id`; empty for an id outside the table.
std::u16string AccessString(int id);
// The text of `id` with every "%1" replaced by `number` in decimal.
std::u16string AccessString(int id, int number);

}  // namespace rv
