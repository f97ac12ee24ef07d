/*
 * Builds the Finnish texts spoken for a control on focus, on a value change, for where-am-I, for a
 * menu and for reading a whole window. Each text is assembled from data already gathered in
 * ControlInfo and its tree, edit and menu parts, joining string-table words, role and state words
 * and the control's own texts. Per-kind builders for buttons, combo boxes, scroll bars, edits and
 * trees are shared by these entry points. The tree options read from settings decide whether level
 * and check marks are said, and on which side of the item text.
 */
#include "core/access/control_description.h"

#include <set>
#include <string>

#include "core/access/access_strings.h"
#include "core/settings/setting_access.h"
#include "core/settings/setting_keys.h"

namespace rv {
namespace {

// Cap on the item, selection and title texts taken from controls.
constexpr std::size_t kItemTextMax = 255;

std::u16string WithoutAmpersands(std::u16string text) {
  std::erase(text, u'&');
  return text;
}

std::u16string Decimal(int n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

// Parts are joined with two spaces and empty parts are skipped, so no separators are doubled; e.g.
// "Nimi", then "", then "lista" give "Nimi  lista".
void AddPart(std::u16string& out, const std::u16string& part) {
  if (part.empty()) return;
  if (!out.empty()) out += u"  ";
  out += part;
}

// The list box row's text as the where-am-I and window texts say it.
std::u16string ListSelection(const ControlInfo& c) {
  if (!c.hasSelection) return u"Listassa ei ole valintaa";
  if (!c.selectionReadable) return u"Tekstiä ei saatu!";
  return c.selectionText;
}

// Strips spaces at both ends only; e.g. " listaruutu " becomes "listaruutu", so AddPart's own
// separator is not doubled.
std::u16string Trimmed(std::u16string text) {
  while (!text.empty() && text.back() == u' ') text.pop_back();
  const std::size_t first = text.find_first_not_of(u' ');
  return first == std::u16string::npos ? std::u16string() : text.substr(first);
}

// A value read out with the control's name before it, so that the user knows what it is of.
std::u16string Labelled(const ControlInfo& c, const std::u16string& value) {
  std::u16string out = c.name;
  AddPart(out, value);
  return out;
}

}  // namespace

// A nonzero position setting puts that part after the item text, and zero puts it before.
TreeTextOptions TreeTextOptions::FromSettings(ISettingHandler* settings) {
  TreeTextOptions o;
  o.speakLevel = GetSettingFlag(settings, setting::kSpeakLevel);
  o.levelAfter = GetSetting(settings, setting::kLevelPosition) != 0;
  o.speakChecked = GetSettingFlag(settings, setting::kSpeakChecked);
  o.checkedAfter = GetSetting(settings, setting::kCheckedPosition) != 0;
  o.speakNotChecked = GetSettingFlag(settings, setting::kSpeakNotChecked);
  o.notCheckedAfter = GetSetting(settings, setting::kNotCheckedPosition) != 0;
  return o;
}

std::u16string ButtonDescription(const ControlInfo& c) {
  if (!c.exists) return u"Virheellinen ikkunan kahva!";
  // Ampersands are removed from the label, and the role word and state follow after blanks; e.g. a
  // push button "&OK" gives "OK painike ".
  std::u16string out = WithoutAmpersands(c.text) + u" ";
  if (c.checkable) {
    out += c.role == AccRole::RadioButton ? RoleText(AccRole::RadioButton) : AccessString(kAccCheckBox);
    out += u" ";
    out += AccessString(c.checked ? kAccChecked : kAccNotChecked);
  } else {
    out += AccessString(kAccPushButton) + u" ";
  }
  if (c.indeterminate) out += AccessString(kAccUnavailable);
  return out;
}

std::u16string ComboDescription(const ControlInfo& c, bool withRole) {
  std::u16string out;
  if (!c.hasSelection) {
    out = AccessString(kAccNoSelection);
  } else {
    out = c.selectionReadable ? c.selectionText : c.text;
  }
  if (withRole) out += u" " + AccessString(kAccComboBox);
  return out;
}

std::u16string ScrollBarDescription(const ControlInfo& c, bool withRole) {
  // Position and maximum are multiplied as long long before the division, and the result
  // truncates. Position 30 of maximum 120 gives "  25 %".
  const int percent = c.position == 0 || c.maximum == 0
                          ? 0
                          : static_cast<int>(static_cast<long long>(c.position) * 100 / c.maximum);
  std::u16string out = u"  " + Decimal(percent) + u" %";
  if (withRole) out += u" " + AccessString(kAccScrollBar);
  return out;
}

std::u16string EditText(const EditInfo& e, bool richEdit) {
  // A plain password field says nothing, while a rich edit is read even when it is flagged as a
  // password.
  if (e.password && !richEdit) return {};
  std::u16string out;
  const std::size_t selected = e.selectedText.size();
  // A selection of 2 to 254 characters is spoken instead of the text. A single selected character,
  // or a longer selection, falls back to the current line or the whole text.
  if (selected >= 2 && selected <= 254) {
    out = e.selectedText.substr(0, kItemTextMax);
  } else if (richEdit || e.multiLine) {
    out = e.currentLine;
  } else {
    out = e.text;
  }
  return out.empty() ? AccessString(kAccEmpty) : out;
}

std::u16string TreeDescription(const TreeItemInfo& item, const TreeTextOptions& o, bool withLevel) {
  if (!item.present) return AccessString(kAccTreeWithoutSelection);
  if (!item.readable) return u"Virhe puussa!";
  // Check image 2 means ticked and 1 means unticked; any other value says neither.
  const bool ticked = item.checkImage == 2;
  const bool unticked = item.checkImage == 1;
  // Example: level 3 spoken before the text, a ticked item with its check said before, and an
  // expanded item "Kansio" give " taso 3  Valittu Kansio Avattu ".
  const std::u16string level = withLevel && o.speakLevel ? AccessString(kAccTreeLevel, item.level) : u"";
  std::u16string out;
  if (!o.levelAfter) out += level;
  if (ticked && o.speakChecked && !o.checkedAfter) out += AccessString(kAccChecked);
  if (unticked && o.speakNotChecked && !o.notCheckedAfter) out += AccessString(kAccNotChecked);
  out += item.text.substr(0, kItemTextMax);
  if (item.hasChildren) out += AccessString(item.expanded ? kAccExpanded : kAccCollapsed);
  if (ticked && o.speakChecked && o.checkedAfter) out += AccessString(kAccChecked);
  if (unticked && o.speakNotChecked && o.notCheckedAfter) out += AccessString(kAccNotChecked);
  if (o.levelAfter) out += level;
  return out;
}

std::u16string FocusAnnouncement(const FocusEvent& e, const TreeTextOptions& o, int& lastLevel) {
  const ControlInfo& c = e.control;
  switch (c.kind) {
    case ControlKind::Silent: return {};
    case ControlKind::ListView: {
      std::u16string out = c.name;
      AddPart(out, c.description);
      return out;
    }
    case ControlKind::Button: return ButtonDescription(c);
    case ControlKind::ToolbarButton: return c.name + AccessString(kAccToolbarButton);
    default: break;
  }
  if (c.kind == ControlKind::ListBox) {
    // The list's label, its item, its role: each once.
    std::u16string out = c.name;
    AddPart(out, ListSelection(c));
    AddPart(out, Trimmed(AccessString(kAccListBox)));
    AddPart(out, StateText(c.state));
    return out;
  }
  std::u16string name = c.name;
  // A combo box without a label still says its selection.
  if (c.kind == ControlKind::ComboBox) name += (name.empty() ? u"" : u" ") + ComboDescription(c, false);
  if (name.empty()) return {};
  std::u16string level;
  // The level is said only when it differs from lastLevel, which the caller keeps between focus
  // events. Moving among items of one level therefore does not repeat it.
  if (c.kind == ControlKind::TreeView && o.speakLevel && c.tree.present && c.tree.level != lastLevel) {
    lastLevel = c.tree.level;
    level = AccessString(kAccTreeLevel, c.tree.level);
  }
  std::u16string out;
  if (!o.levelAfter) AddPart(out, level);
  AddPart(out, name);
  // Menus get no role word.
  if (c.kind != ControlKind::Menu) AddPart(out, RoleText(c.role, c.kind == ControlKind::TreeView));
  AddPart(out, StateText(c.state));
  // A scroll bar's or slider's place is what the user came for.
  if (c.kind == ControlKind::ScrollBar) AddPart(out, ScrollBarDescription(c, false));
  if (o.levelAfter) AddPart(out, level);
  if (c.kind == ControlKind::Edit || c.kind == ControlKind::RichEdit) {
    AddPart(out, EditText(c.edit, c.kind == ControlKind::RichEdit));
  }
  return out;
}

std::u16string ValueChangeText(const ControlInfo& c) {
  switch (c.kind) {
    case ControlKind::ScrollBar: return ScrollBarDescription(c, false);
    case ControlKind::Button: return ButtonDescription(c);
    case ControlKind::RichEdit: return EditText(c.edit, true);
    // Without a selection, a combo box change says nothing; the selection is capped at 511
    // characters.
    case ControlKind::ComboBox: return c.hasSelection ? c.selectionText.substr(0, 511) : std::u16string();
    default: return {};
  }
}

std::u16string WhereAmIText(const ControlInfo& c, const TreeTextOptions& o) {
  switch (c.kind) {
    case ControlKind::TreeView: return TreeDescription(c.tree, o, true) + u" " + AccessString(kAccTreeView);
    case ControlKind::Button: return ButtonDescription(c);
    case ControlKind::Edit:
    case ControlKind::RichEdit:
      return EditText(c.edit, c.kind == ControlKind::RichEdit) + u" " + AccessString(kAccEdit);
    case ControlKind::ComboBox: return ComboDescription(c);
    case ControlKind::ListBox: return ListSelection(c) + u" " + AccessString(kAccListBox);
    case ControlKind::ListView:
      if (!c.hasSelection) return u"Ei valintaa";
      // Example: row 4 with the text "Tiedosto" gives "rivejä 4 Tiedosto".
      return u"rivejä " + Decimal(c.selectionRow) + u" " + c.selectionText;
    case ControlKind::ScrollBar: return ScrollBarDescription(c, true);
    default: break;
  }
  // Controls of no kind above are named as the focus would name them, before falling back on
  // the widget type.
  int noLevel = -1;
  // The level counter is local and then discarded, so where-am-I keeps no state between calls.
  if (std::u16string text = FocusAnnouncement({c, false}, o, noLevel); !text.empty()) return text;
  return c.windowTitle;
}

std::u16string MenuDescription(const MenuInfo& m) {
  std::u16string out = m.menuText + m.menuName + u" " + m.ownerName;
  // When the owner has no menu bar, the words for an invalid menu handle end the text instead of
  // the bar item.
  if (!m.ownerHasMenuBar) return out + u" virheellinen valikkokahva";
  return out + (m.menuBarItemText.empty() ? m.menuText : m.menuBarItemText);
}

std::u16string ReadWindowControlText(const ControlInfo& c, const TreeTextOptions& o) {
  switch (c.kind) {
    case ControlKind::StaticText: return c.text.substr(0, 4079);
    case ControlKind::ComboBox: return Labelled(c, ComboDescription(c));
    // A named bar says what its value is of; its role adds nothing then.
    case ControlKind::ScrollBar: return c.name.empty() ? ScrollBarDescription(c, true) : Labelled(c, ScrollBarDescription(c, false));
    case ControlKind::ListBox: return Labelled(c, ListSelection(c) + u" " + AccessString(kAccListBox));
    case ControlKind::Edit:
    case ControlKind::RichEdit:
      // A read-only multi-line edit with text is read whole, without label or role, like a static
      // text.
      if (c.edit.readOnly && c.edit.multiLine && !c.edit.text.empty()) return c.edit.text;
      return Labelled(c, EditText(c.edit, c.kind == ControlKind::RichEdit) + u" " + AccessString(kAccEdit));
    case ControlKind::Button: return ButtonDescription(c) + u" ";
    case ControlKind::TreeView: return AccessString(kAccTreeView) + u" " + TreeDescription(c.tree, o, true);
    // A tab list says "lista". Every other kind not handled above gives an empty text, which
    // ReadWindowText drops.
    default: return c.role == AccRole::PageTabList ? u"lista" : u"";
  }
}

std::u16string ReadWindowText(const std::u16string& title, const std::vector<ControlInfo>& controls,
                              const TreeTextOptions& o) {
  // The set drops repeated texts and sorts the rest by UTF-16 code units, so texts come out in
  // that order rather than in control order.
  std::set<std::u16string> texts;
  for (const ControlInfo& c : controls) {
    std::u16string text = WithoutAmpersands(ReadWindowControlText(c, o));
    if (!text.empty()) texts.insert(std::move(text));
  }
  // The title is capped and padded with blanks, and each text is followed by one blank.
  std::u16string out = u" " + title.substr(0, kItemTextMax) + u" ";
  for (const std::u16string& t : texts) out += t + u" ";
  return out;
}

}  // namespace rv
