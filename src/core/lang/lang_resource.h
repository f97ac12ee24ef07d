// The contents of a language module: the string table, menus, accelerator tables, tool bars and
// dialog texts, as plain data the window layer turns into its own menus, shortcuts and labels.
// The module is a UTF-8 text file; ParseLangModule reads it and names the line of any damage.
//
// File layout (one item a line; '#' starts a comment line; texts are double-quoted with the
// escapes \" \\ \n \r \t):
//
//   FileVersion "1.0.0.1"
//
//   [strings]
//   60001 "RV1.01"
//   60229 "Suomi"
//
//   [menu 128]
//   popup "&Tiedosto"
//     item 57601 "&Avaa...\tCtrl+O"        the key shown after the tab is only a text
//     separator
//     popup "&Viimeksi avatut"
//       item 57616 "Viimeisin tiedosto"
//     end
//   end
//
//   [accelerators 128]
//   Ctrl+O 57601
//   Shift+F5 3053
//
//   [toolbar 129]
//   button 57601
//   separator
//
//   [dialog 101]
//   caption "Asetukset"
//   control 1 "OK"
//   control 216 "&Puhu valikot"
//
// Ids are 1..65535. A command's tool tip and status-bar prompt are the string with the command's
// id, "prompt\ntool tip", as menus and tool bars expect.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rv {

struct LangMenuItem {
  enum class Kind { Command, Popup, Separator };
  Kind kind = Kind::Command;
  // With its '&' mnemonic and, after a tab, the shortcut the item shows.
  std::string text;
  int commandId = 0;                  // Command only
  std::vector<LangMenuItem> items;    // Popup only
};

struct LangMenu {
  int id = 0;
  std::vector<LangMenuItem> items;    // the menu bar (or a context menu's popups)
};

// Modifier bits of an accelerator.
enum LangKeyModifier : unsigned {
  kLangModNone = 0,
  kLangModShift = 1,
  kLangModCtrl = 2,
  kLangModAlt = 4,
};

struct LangAccelerator {
  // The key's name as a key sequence names it: "A".."Z", "0".."9", "F1".."F24", "Enter" (the
  // main and the keypad Enter alike), "Esc", "Space", "Tab", "Backspace", "Del", "Ins", "Home",
  // "End", "PgUp", "PgDown", "Left", "Right", "Up", "Down", "Pause", "Print", "Menu", "+", "-",
  // "*", "/", ",", ".", "=".
  std::string key;
  unsigned modifiers = kLangModNone;  // LangKeyModifier bits
  int commandId = 0;
  // "Ctrl+Shift+F5": modifiers in the order Ctrl, Alt, Shift, then the key.
  std::string Sequence() const;
  // Every key sequence, in a toolkit's portable names, that gives this accelerator: one, except
  // that "Enter" gives both the main key ("Ctrl+Return") and the keypad one ("Ctrl+Enter").
  std::vector<std::string> Sequences() const;
};

struct LangAcceleratorTable {
  int id = 0;
  std::vector<LangAccelerator> entries;
};

struct LangToolBarButton {
  int commandId = 0;  // 0 for a separator
};

struct LangToolBar {
  int id = 0;
  std::vector<LangToolBarButton> buttons;
};

struct LangDialog {
  int id = 0;
  std::string caption;
  std::map<int, std::string> controls;  // control id -> label or button text
};

class LangModule {
 public:
  // Reads and checks the file at `path`. On failure the module is left empty, false is returned
  // and LastError() says what was wrong ("RVLang.Fin, line 12: ...").
  bool Load(const std::string& path);
  // The same over text already in memory; `name` is used in error texts.
  bool Parse(std::string_view text, const std::string& name);

  const std::string& LastError() const { return lastError_; }
  const std::string& Path() const { return path_; }
  const std::string& FileVersion() const { return fileVersion_; }

  bool HasString(int id) const { return strings_.count(id) != 0; }
  // Empty when the module has no such string.
  std::string String(int id) const;
  const std::map<int, std::string>& Strings() const { return strings_; }

  const LangMenu* Menu(int id) const;
  const LangAcceleratorTable* Accelerators(int id) const;
  const LangToolBar* ToolBar(int id) const;
  const LangDialog* Dialog(int id) const;
  // Empty when the dialog or the control is not there.
  std::string DialogText(int dialogId, int controlId) const;

  const std::map<int, LangMenu>& Menus() const { return menus_; }
  const std::map<int, LangAcceleratorTable>& AcceleratorTables() const { return accels_; }
  const std::map<int, LangToolBar>& ToolBars() const { return toolbars_; }
  const std::map<int, LangDialog>& Dialogs() const { return dialogs_; }

 private:
  friend class LangParser;
  void Clear();

  std::string path_;
  std::string lastError_;
  std::string fileVersion_;
  std::map<int, std::string> strings_;
  std::map<int, LangMenu> menus_;
  std::map<int, LangAcceleratorTable> accels_;
  std::map<int, LangToolBar> toolbars_;
  std::map<int, LangDialog> dialogs_;
};

// True when `name` is one of the key names listed at LangAccelerator::key.
bool IsLangKeyName(std::string_view name);

}  // namespace rv
