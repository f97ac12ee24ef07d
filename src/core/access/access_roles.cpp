/*
 * Turns an accessibility role and state into the Finnish words the helper speaks. Most roles come
 * from a fixed table of words, and a few come from the string table, whose texts carry their own
 * blanks. A state yields a single word chosen by priority.
 */
#include "core/access/access_roles.h"

#include "core/access/access_strings.h"

namespace rv {
namespace {

// Our table standing where a system would give its own role text.
const char16_t* TableText(AccRole role) {
  // Item and client roles map to an empty text, so nothing is said for them.
  switch (role) {
    case AccRole::Unknown:
    case AccRole::None:
    case AccRole::Client:
    case AccRole::ListItem:
    case AccRole::TreeItem: return u"";
    case AccRole::Window: return u"ikkuna";
    case AccRole::Dialog: return u"valintaikkuna";
    case AccRole::PushButton: return u"painike";
    case AccRole::CheckBox: return u"valintaruutu";
    case AccRole::RadioButton: return u"valintanappi";
    case AccRole::ComboBox: return u"yhdistelmäruutu";
    case AccRole::EditableText: return u"syöttöruutu";
    case AccRole::StaticText: return u"teksti";
    case AccRole::List: return u"lista";
    case AccRole::Tree: return u"puunäkymä";
    case AccRole::Table: return u"taulukko";
    case AccRole::MenuBar: return u"valikkorivi";
    case AccRole::PopupMenu: return u"valikko";
    case AccRole::MenuItem: return u"valikon kohta";
    case AccRole::ScrollBar: return u"vierityspalkki";
    case AccRole::Slider: return u"liukusäädin";
    case AccRole::SpinBox: return u"pyörityskenttä";
    case AccRole::PageTabList: return u"välilehdet";
    case AccRole::PageTab: return u"välilehti";
    case AccRole::ToolBar: return u"työkalurivi";
    case AccRole::ProgressBar: return u"edistymispalkki";
    case AccRole::Grouping: return u"ryhmä";
  }
  // Reached only for a value outside the named enumerators.
  return u"";
}

}  // namespace

std::u16string RoleText(AccRole role, bool inTreeView) {
  switch (role) {
    case AccRole::MenuItem: return AccessString(kAccMenu);
    case AccRole::PushButton: return AccessString(kAccPushButton);
    // In a tree view the check box word comes from the role table rather than from the string
    // table.
    case AccRole::CheckBox: return inTreeView ? TableText(role) : AccessString(kAccCheckBox);
    default: return TableText(role);
  }
}

std::u16string StateText(const AccState& state) {
  // Only one word is returned. The checks run in priority order, so a control that is both
  // unavailable and checked says just " Ei käytettävissä".
  if (state.unavailable) return AccessString(kAccUnavailable);
  if (state.collapsed) return AccessString(kAccCollapsed);
  if (state.expanded) return AccessString(kAccExpanded);
  if (state.checked) return AccessString(kAccChecked);
  return {};
}

}  // namespace rv
