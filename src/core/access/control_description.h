// The helper's texts: what is said when a control gets the focus, when its value changes, when
// the user asks where the focus is (Ctrl+Shift+Space) and when the user asks for the window
// (Ctrl+F2). Each control comes as a plain description filled by the window layer.
#pragma once

#include <string>
#include <vector>

#include "core/access/access_roles.h"

namespace rv {

class ISettingHandler;

// The widget kinds the helper tells apart.
enum class ControlKind {
  Other,
  Silent,  // status bar, MDI area, tool tips, frames, views that speak for themselves
  TreeView,
  Edit,      // a single- or multi-line edit field
  RichEdit,  // a rich-text edit
  Button,
  ComboBox,
  ListBox,
  ListView,
  ScrollBar,
  StaticText,
  ToolbarButton,
  Menu,  // a popup menu or the menu bar
};

// The [TreeView] settings that arrange tree texts.
struct TreeTextOptions {
  bool speakLevel = true;
  bool levelAfter = false;
  bool speakChecked = true;
  bool checkedAfter = false;
  bool speakNotChecked = false;
  bool notCheckedAfter = false;
  static TreeTextOptions FromSettings(ISettingHandler* settings);
};

struct TreeItemInfo {
  bool present = false;   // false: the tree has no current item
  bool readable = true;   // false: the item's text could not be read
  std::u16string text;
  int level = 1;          // 1 for a top-level item
  bool hasChildren = false;
  bool expanded = false;
  int checkImage = 0;     // 0 no check box, 1 unticked, 2 ticked
};

struct EditInfo {
  std::u16string text;         // the whole text
  std::u16string currentLine;  // the line with the cursor
  std::u16string selectedText;
  bool multiLine = false;
  bool password = false;
  // A text to read, not to edit (help, information): Ctrl+F2 reads it whole.
  bool readOnly = false;
};

struct ControlInfo {
  ControlKind kind = ControlKind::Other;
  // The title of the window holding the control, said when nothing else describes it.
  std::u16string windowTitle;
  std::u16string name;       // accessible name
  std::u16string description;
  AccRole role = AccRole::Unknown;
  AccState state;
  // Buttons: the text (ampersands still in), whether a check box, ticked, partly ticked.
  std::u16string text;
  bool checkable = false;
  bool checked = false;
  bool indeterminate = false;
  bool exists = true;
  // Combo and list boxes, list views: the selected item or the item with the caret.
  bool hasSelection = false;
  bool selectionReadable = true;
  std::u16string selectionText;
  int selectionRow = -1;
  // Scroll bars, sliders.
  int position = 0;
  int maximum = 0;
  EditInfo edit;
  TreeItemInfo tree;
};

// The focused element: the control itself or an element inside it (an item of a list or tree,
// a menu item).
struct FocusEvent {
  ControlInfo control;
  bool childElement = false;
};

// Text of a button: its text without "&" and a blank, then "valintaruutu" and its tick state
// for a check box or "painike" and a blank; " Ei käytettävissä" when partly ticked.
std::u16string ButtonDescription(const ControlInfo& c);
// The selected item or " Ei valittua ", a blank, "yhdistelmäruutu" (when `withRole`).
std::u16string ComboDescription(const ControlInfo& c, bool withRole = true);
// "  N %" of the position against the maximum, and " vierityspalkki " when `withRole`.
std::u16string ScrollBarDescription(const ControlInfo& c, bool withRole);
// The text of an edit field as spoken: the selection's start of line, the current line or the
// whole single line; empty for a password field.
std::u16string EditText(const EditInfo& e, bool richEdit);
// The tree's current item with its level (when `level` > 0 and the settings say so), ticks and
// state; "Puussa ei ole valintaa." without a current item.
std::u16string TreeDescription(const TreeItemInfo& item, const TreeTextOptions& o, bool withLevel);

// The announcement of a focus change; `lastLevel` is the last tree level spoken, updated.
std::u16string FocusAnnouncement(const FocusEvent& e, const TreeTextOptions& o, int& lastLevel);
// The announcement of a changed value (buttons, scroll bars, rich edits, combo boxes).
std::u16string ValueChangeText(const ControlInfo& c);
// Ctrl+Shift+Space: the where-am-I text, or the window's title when there is none (never an
// internal class name).
std::u16string WhereAmIText(const ControlInfo& c, const TreeTextOptions& o);

// The open menu for Ctrl+F2: its title, the window's name and the menu bar item it hangs from.
struct MenuInfo {
  std::u16string menuText;
  std::u16string menuName;
  std::u16string ownerName;
  bool ownerHasMenuBar = false;
  std::u16string menuBarItemText;  // the menu bar item under the caret; empty: none
};
std::u16string MenuDescription(const MenuInfo& m);
// The text of one child control for Ctrl+F2; empty for controls it does not read.
std::u16string ReadWindowControlText(const ControlInfo& c, const TreeTextOptions& o);
// Ctrl+F2: a blank and the window's title, then the texts of its controls in sorted order,
// duplicates merged, ampersands removed; each followed by a blank.
std::u16string ReadWindowText(const std::u16string& title, const std::vector<ControlInfo>& controls,
                              const TreeTextOptions& o);

}  // namespace rv
