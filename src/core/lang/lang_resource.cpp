/*
 * Parses a line-based UTF-8 text file into a LangModule: a FileVersion line, then sections of
 * strings, menus, accelerator tables, tool bars and dialogs, each headed by "[strings]" or "[kind
 * id]". LangParser keeps the current section, pointers to the objects its lines fill and a stack
 * of open popups. Each line is split into bare words and quoted texts and handed to the handler
 * for its section. The first error stops the parse with a message naming the file and line, and
 * LangModule::Parse then clears the module, so it is either fully loaded or empty.
 */
#include "core/lang/lang_resource.h"

#include <array>
#include <cstdio>

#include "core/base/paths.h"
#include "core/base/text_convert.h"

namespace rv {

namespace {

// ParseId also refuses more than five digits, so the running value never passes 99999 and cannot
// overflow an int.
constexpr int kMaxId = 65535;

// Menus nest popups; a file deeper than this is damaged rather than meant.
constexpr size_t kMaxMenuDepth = 16;

// '\n' is missing here because Run splits lines on it. '\r' counts as space, so CR LF files parse
// the same as LF files.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// One token of a line: a quoted text (escapes resolved) or a bare word.
struct Token {
  std::string text;
  bool quoted = false;
};

// Only bare decimal digits pass. Examples: "00042" gives 42; "0" and "70000" fail the range; "+5"
// fails the digit test; a quoted "5" is refused.
bool ParseId(const Token& t, int& out) {
  if (t.quoted || t.text.empty() || t.text.size() > 5) return false;
  int value = 0;
  for (char c : t.text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaxId) return false;
  out = value;
  return true;
}

// "Ctrl+Shift+F5" -> modifiers and key name. The key "+" itself is written last ("Ctrl++").
bool ParseKeySequence(std::string_view seq, unsigned& modifiers, std::string& key) {
  modifiers = kLangModNone;
  // Each pass strips one "Mod+" prefix. Example: "Ctrl+Shift+F5" takes Ctrl, then Shift, and
  // leaves "F5", which has no '+'. The loop also stops at a leading '+' or at a '+' in last place,
  // so "Ctrl++" leaves the key "+".
  while (true) {
    size_t plus = seq.find('+');
    if (plus == std::string_view::npos || plus == 0 || plus + 1 == seq.size()) break;
    std::string_view mod = seq.substr(0, plus);
    unsigned bit = mod == "Ctrl" ? kLangModCtrl : mod == "Shift" ? kLangModShift
                 : mod == "Alt" ? kLangModAlt : 0u;
    // An unknown modifier, or a repeated one as in "Ctrl+Ctrl+A", fails.
    if (bit == 0 || (modifiers & bit)) return false;
    modifiers |= bit;
    seq.remove_prefix(plus + 1);
  }
  if (!IsLangKeyName(seq)) return false;
  key = std::string(seq);
  return true;
}

}  // namespace

bool IsLangKeyName(std::string_view name) {
  static constexpr std::array<std::string_view, 25> kNamed = {
      "Enter", "Esc",  "Space", "Tab",   "Backspace", "Del",   "Ins",  "Home", "End",
      "PgUp",  "PgDown", "Left", "Right", "Up",       "Down",  "+",    "-",    "*",
      "/",     ",",    ".",     "Pause", "Print",     "Menu",  "="};
  // Case matters: "A" and "7" pass, "a" does not. Because this check comes first, "F" alone is the
  // letter key.
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
    return true;
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int n = 0;
    for (char c : name.substr(1)) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    // "F05" fails on its leading zero, "F25" on the range, and "F1x" on the digit test.
    return name[1] != '0' && n >= 1 && n <= 24;
  }
  for (std::string_view k : kNamed)
    if (k == name) return true;
  return false;
}

std::string LangAccelerator::Sequence() const {
  std::string s;
  // Modifiers always come out as Ctrl, Alt, Shift, whatever order the file used. Example:
  // Shift|Ctrl with key "A" gives "Ctrl+Shift+A".
  if (modifiers & kLangModCtrl) s += "Ctrl+";
  if (modifiers & kLangModAlt) s += "Alt+";
  if (modifiers & kLangModShift) s += "Shift+";
  return s + key;
}

std::vector<std::string> LangAccelerator::Sequences() const {
  std::string seq = Sequence();
  if (key != "Enter") return {seq};
  // Enter yields two spellings, for example {"Ctrl+Return", "Ctrl+Enter"}. The prefix is found by
  // cutting the key's length off the end.
  return {seq.substr(0, seq.size() - key.size()) + "Return", seq};
}

// Reads the file line by line; every failure names the line.
class LangParser {
 public:
  LangParser(LangModule& m, const std::string& name) : m_(m), name_(name) {}

  bool Run(std::string_view text) {
    // A leading UTF-8 byte order mark is dropped. The loop runs while pos <= size, so a last line
    // without '\n' is still parsed; a final '\n' yields one empty line, which is skipped.
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (!IsValidUtf8(text)) return Fail(0, "the file is not UTF-8 text");
    size_t pos = 0;
    while (pos <= text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      ++line_;
      if (!Line(text.substr(pos, end - pos))) return false;
      pos = end + 1;
    }
    // At end of file, an open popup is reported at the line where its outermost popup began. A
    // missing FileVersion has no line to name.
    if (!stack_.empty()) return Fail(menuLine_, "popup without its \"end\"");
    if (m_.fileVersion_.empty()) return Fail(0, "the FileVersion line is missing");
    return true;
  }

  const std::string& Error() const { return error_; }

 private:
  enum class Section { None, Strings, Menu, Accelerators, ToolBar, Dialog };

  bool Fail(int line, const std::string& what) {
    error_ = line > 0 ? name_ + ", line " + std::to_string(line) + ": " + what : name_ + ": " + what;
    return false;
  }
  bool Fail(const std::string& what) { return Fail(line_, what); }

  // A quoted text ends at the first unescaped quote and must be followed by a space or the end of
  // the line. A bare word runs to the next space and may not hold a quote. Example: item 5 "Save
  // \"all\"" gives item, 5 and the quoted text Save "all".
  bool Tokenize(std::string_view s, std::vector<Token>& out) {
    size_t i = 0;
    while (true) {
      while (i < s.size() && IsSpace(s[i])) ++i;
      if (i >= s.size()) return true;
      Token t;
      if (s[i] == '"') {
        t.quoted = true;
        ++i;
        bool closed = false;
        while (i < s.size()) {
          char c = s[i++];
          if (c == '"') {
            closed = true;
            break;
          }
          if (c != '\\') {
            t.text += c;
            continue;
          }
          // A backslash in last place leaves `closed` false, which is reported as a missing
          // closing quote.
          if (i >= s.size()) break;
          char e = s[i++];
          switch (e) {
            case 'n': t.text += '\n'; break;
            case 'r': t.text += '\r'; break;
            case 't': t.text += '\t'; break;
            case '"': t.text += '"'; break;
            case '\\': t.text += '\\'; break;
            default: return Fail(std::string("unknown escape \\") + e);
          }
        }
        if (!closed) return Fail("text without its closing quote");
        if (i < s.size() && !IsSpace(s[i])) return Fail("text followed by other characters");
      } else {
        while (i < s.size() && !IsSpace(s[i])) {
          if (s[i] == '"') return Fail("quote inside a word");
          t.text += s[i++];
        }
      }
      out.push_back(std::move(t));
    }
  }

  bool Line(std::string_view raw) {
    size_t first = 0;
    while (first < raw.size() && IsSpace(raw[first])) ++first;
    std::string_view s = raw.substr(first);
    // Leading spaces are skipped before these tests, so indented comments and headers are
    // accepted. A '#' after other tokens is only a word.
    if (s.empty() || s[0] == '#') return true;
    if (s[0] == '[') return Header(s);
    std::vector<Token> t;
    // Here s is non-empty and starts with a non-space character, so a successful Tokenize yields
    // at least one token; the handlers rely on this when they read t[0].
    if (!Tokenize(s, t)) return false;
    switch (section_) {
      case Section::None: return TopLevel(t);
      case Section::Strings: return StringLine(t);
      case Section::Menu: return MenuLine(t);
      case Section::Accelerators: return AccelLine(t);
      case Section::ToolBar: return ToolBarLine(t);
      case Section::Dialog: return DialogLine(t);
    }
    return true;
  }

  bool Header(std::string_view s) {
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    // s is not empty here because it starts with '['.
    if (s.back() != ']') return Fail("section header without its closing ']'");
    // A new header while a popup is still open fails at the line of that popup.
    if (!stack_.empty()) return Fail(menuLine_, "popup without its \"end\"");
    std::vector<Token> t;
    if (!Tokenize(s.substr(1, s.size() - 2), t)) return false;
    if (t.size() == 1 && !t[0].quoted && t[0].text == "strings") {
      section_ = Section::Strings;
      return true;
    }
    int id = 0;
    if (t.size() != 2 || t[0].quoted) return Fail("unknown section header");
    if (!ParseId(t[1], id)) return Fail("section id must be a number from 1 to 65535");
    const std::string& kind = t[0].text;
    bool fresh = true;
    if (kind == "menu") {
      section_ = Section::Menu;
      // emplace reports a repeated id. The pointer is taken from the map, whose nodes do not move
      // when other entries are added.
      fresh = m_.menus_.emplace(id, LangMenu{id, {}}).second;
      stack_.clear();
      current_menu_ = &m_.menus_[id];
    } else if (kind == "accelerators") {
      section_ = Section::Accelerators;
      fresh = m_.accels_.emplace(id, LangAcceleratorTable{id, {}}).second;
      current_accel_ = &m_.accels_[id];
    } else if (kind == "toolbar") {
      section_ = Section::ToolBar;
      fresh = m_.toolbars_.emplace(id, LangToolBar{id, {}}).second;
      current_toolbar_ = &m_.toolbars_[id];
    } else if (kind == "dialog") {
      section_ = Section::Dialog;
      fresh = m_.dialogs_.emplace(id, LangDialog{id, {}, {}}).second;
      current_dialog_ = &m_.dialogs_[id];
    } else {
      return Fail("unknown section \"" + kind + "\"");
    }
    // A repeated id fails only after the section has switched, but since the parse stops at the
    // first failure, that state is never used.
    if (!fresh) return Fail(kind + " " + std::to_string(id) + " appears twice");
    return true;
  }

  bool TopLevel(const std::vector<Token>& t) {
    // Outside any section, only FileVersion "text" is accepted, once and not empty. The section
    // never returns to None, so FileVersion must come before the first header.
    if (t.size() == 2 && !t[0].quoted && t[0].text == "FileVersion" && t[1].quoted) {
      if (!m_.fileVersion_.empty()) return Fail("FileVersion appears twice");
      if (t[1].text.empty()) return Fail("FileVersion is empty");
      m_.fileVersion_ = t[1].text;
      return true;
    }
    return Fail("expected FileVersion \"...\" or a section header");
  }

  bool StringLine(const std::vector<Token>& t) {
    int id = 0;
    if (t.size() != 2 || !t[1].quoted || !ParseId(t[0], id))
      return Fail("a string line is: id \"text\"");
    // A repeated id fails instead of replacing the earlier text.
    if (!m_.strings_.emplace(id, t[1].text).second)
      return Fail("string " + std::to_string(id) + " appears twice");
    return true;
  }

  std::vector<LangMenuItem>& MenuTarget() {
    // Items go to the innermost open popup, or to the menu's top level when no popup is open.
    return stack_.empty() ? current_menu_->items : *stack_.back();
  }

  bool MenuLine(const std::vector<Token>& t) {
    // A quoted first token counts as no keyword and falls through to the error.
    const std::string& word = t[0].quoted ? std::string() : t[0].text;
    LangMenuItem item;
    if (word == "item") {
      if (t.size() != 3 || !ParseId(t[1], item.commandId) || !t[2].quoted)
        return Fail("a menu item is: item command-id \"text\"");
      item.kind = LangMenuItem::Kind::Command;
      item.text = t[2].text;
      MenuTarget().push_back(std::move(item));
      return true;
    }
    if (word == "separator") {
      if (t.size() != 1) return Fail("a separator takes nothing after it");
      item.kind = LangMenuItem::Kind::Separator;
      MenuTarget().push_back(std::move(item));
      return true;
    }
    if (word == "popup") {
      if (t.size() != 2 || !t[1].quoted) return Fail("a popup is: popup \"text\"");
      if (stack_.size() >= kMaxMenuDepth) return Fail("popups nested too deep");
      // Only the outermost popup records its line; the unclosed-popup errors name that line.
      if (stack_.empty()) menuLine_ = line_;
      item.kind = LangMenuItem::Kind::Popup;
      item.text = t[1].text;
      std::vector<LangMenuItem>& target = MenuTarget();
      target.push_back(std::move(item));
      // The pointer is taken after the append, since the push_back may move the parent list's
      // elements.
      stack_.push_back(&target.back().items);
      return true;
    }
    if (word == "end") {
      if (t.size() != 1) return Fail("\"end\" takes nothing after it");
      if (stack_.empty()) return Fail("\"end\" without a popup");
      stack_.pop_back();
      return true;
    }
    return Fail("expected item, separator, popup or end");
  }

  bool AccelLine(const std::vector<Token>& t) {
    LangAccelerator a;
    if (t.size() != 2 || t[0].quoted || !ParseId(t[1], a.commandId))
      return Fail("an accelerator is: key command-id");
    if (!ParseKeySequence(t[0].text, a.modifiers, a.key))
      return Fail("unknown key \"" + t[0].text + "\"");
    // The repeated-key test covers only this table, so other tables may reuse a key. Example:
    // "Ctrl+S 5" followed by "Ctrl+S 7" in one table fails.
    for (const LangAccelerator& other : current_accel_->entries)
      if (other.key == a.key && other.modifiers == a.modifiers)
        return Fail("key " + a.Sequence() + " appears twice in the table");
    current_accel_->entries.push_back(std::move(a));
    return true;
  }

  bool ToolBarLine(const std::vector<Token>& t) {
    LangToolBarButton b;
    if (t.size() == 1 && !t[0].quoted && t[0].text == "separator") {
      // A separator is stored as a default-constructed button.
      current_toolbar_->buttons.push_back(b);
      return true;
    }
    if (t.size() == 2 && !t[0].quoted && t[0].text == "button" && ParseId(t[1], b.commandId)) {
      current_toolbar_->buttons.push_back(b);
      return true;
    }
    return Fail("a tool bar line is: button command-id, or separator");
  }

  bool DialogLine(const std::vector<Token>& t) {
    if (!t[0].quoted && t[0].text == "caption") {
      if (t.size() != 2 || !t[1].quoted) return Fail("a caption is: caption \"text\"");
      // The caption is tracked by dialog id instead of by its text, because an empty caption is
      // allowed and could not show whether one was already given.
      if (captionSeen_.count(current_dialog_->id)) return Fail("caption appears twice");
      captionSeen_.emplace(current_dialog_->id, true);
      current_dialog_->caption = t[1].text;
      return true;
    }
    int id = 0;
    if (t.size() != 3 || t[0].quoted || t[0].text != "control" || !ParseId(t[1], id) ||
        !t[2].quoted)
      return Fail("a dialog line is: caption \"text\", or control id \"text\"");
    // Control ids must be unique within one dialog.
    if (!current_dialog_->controls.emplace(id, t[2].text).second)
      return Fail("control " + std::to_string(id) + " appears twice");
    return true;
  }

  LangModule& m_;
  std::string name_;
  std::string error_;
  int line_ = 0;
  int menuLine_ = 0;  // where the open top-level popup began
  Section section_ = Section::None;
  LangMenu* current_menu_ = nullptr;
  LangAcceleratorTable* current_accel_ = nullptr;
  LangToolBar* current_toolbar_ = nullptr;
  LangDialog* current_dialog_ = nullptr;
  // Open popups, innermost last. Each points into its parent's item list, which does not grow
  // while the child is open, so the pointers stay valid.
  std::vector<std::vector<LangMenuItem>*> stack_;
  std::map<int, bool> captionSeen_;
};

// lastError_ is left alone here; Parse and Load set it after clearing.
void LangModule::Clear() {
  path_.clear();
  fileVersion_.clear();
  strings_.clear();
  menus_.clear();
  accels_.clear();
  toolbars_.clear();
  dialogs_.clear();
}

bool LangModule::Parse(std::string_view text, const std::string& name) {
  // The module is cleared before parsing and again on failure, so a failed parse never leaves it
  // partly filled. Its earlier contents are lost either way.
  Clear();
  lastError_.clear();
  LangParser parser(*this, name);
  if (!parser.Run(text)) {
    Clear();
    lastError_ = parser.Error();
    return false;
  }
  return true;
}

bool LangModule::Load(const std::string& path) {
  std::string text;
  if (!FileExists(path) || !ReadWholeFile(path, text)) {
    Clear();
    lastError_ = path + ": the file cannot be read";
    return false;
  }
  if (!Parse(text, path)) return false;
  // Set only after a successful parse, because Parse's Clear would erase it.
  path_ = path;
  return true;
}

std::string LangModule::String(int id) const {
  auto it = strings_.find(id);
  // A missing id and an empty text both give empty; callers that must tell them apart use
  // HasString.
  return it == strings_.end() ? std::string() : it->second;
}

const LangMenu* LangModule::Menu(int id) const {
  auto it = menus_.find(id);
  // The pointer stays valid until the module is cleared or parsed again.
  return it == menus_.end() ? nullptr : &it->second;
}

const LangAcceleratorTable* LangModule::Accelerators(int id) const {
  auto it = accels_.find(id);
  return it == accels_.end() ? nullptr : &it->second;
}

const LangToolBar* LangModule::ToolBar(int id) const {
  auto it = toolbars_.find(id);
  return it == toolbars_.end() ? nullptr : &it->second;
}

const LangDialog* LangModule::Dialog(int id) const {
  auto it = dialogs_.find(id);
  return it == dialogs_.end() ? nullptr : &it->second;
}

std::string LangModule::DialogText(int dialogId, int controlId) const {
  const LangDialog* d = Dialog(dialogId);
  // Empty when either the dialog or the control is missing.
  if (!d) return {};
  auto it = d->controls.find(controlId);
  return it == d->controls.end() ? std::string() : it->second;
}

}  // namespace rv
