// Role and state words of the controls the helper describes. Roles are the toolkit's roles
// mapped onto our own list; every word is Finnish.
#pragma once

#include <string>

namespace rv {

enum class AccRole {
  Unknown,  // the role could not be had
  None,     // a role that needs no word
  Client,
  Window,
  Dialog,
  PushButton,
  CheckBox,
  RadioButton,
  ComboBox,
  EditableText,
  StaticText,
  List,
  ListItem,
  Tree,
  TreeItem,
  Table,
  MenuBar,
  PopupMenu,
  MenuItem,
  ScrollBar,
  Slider,
  SpinBox,
  PageTabList,
  PageTab,
  ToolBar,
  ProgressBar,
  Grouping,
};

struct AccState {
  bool checked = false;
  bool expanded = false;
  bool collapsed = false;
  bool unavailable = false;
};

// The word for `role`: item roles say nothing, a menu item " valikko ", a check box
// "valintaruutu" (our table's word where the control is a tree view).
std::u16string RoleText(AccRole role, bool inTreeView = false);
// One text of the state: the last that is set of checked, expanded, collapsed, unavailable.
std::u16string StateText(const AccState& state);

}  // namespace rv
