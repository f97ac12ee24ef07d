// The texts the helper builds for controls, as tables of controls and what is said of them.
#include <gtest/gtest.h>

#include "core/access/control_description.h"
#include "core/access/edit_echo.h"

namespace rv {
namespace {

// The accessible name copies the text, and the role follows checkable: check box or push button.
ControlInfo Button(std::u16string text, bool checkable = false, bool checked = false) {
  ControlInfo c;
  c.kind = ControlKind::Button;
  c.text = std::move(text);
  c.name = c.text;
  c.checkable = checkable;
  c.checked = checked;
  c.role = checkable ? AccRole::CheckBox : AccRole::PushButton;
  return c;
}

// The tree fields are given in order; expanded and collapsed are set only for items with children,
// so a leaf is neither.
ControlInfo Tree(std::u16string item, int level, bool children = false, bool expanded = false, int check = 0) {
  ControlInfo c;
  c.kind = ControlKind::TreeView;
  c.role = AccRole::TreeItem;
  c.name = item;
  c.tree = {true, true, std::move(item), level, children, expanded, check};
  c.state.expanded = children && expanded;
  c.state.collapsed = children && !expanded;
  return c;
}

TEST(ControlDescription, Buttons) {
  ControlInfo partly = Button(u"Osa", true);
  // An indeterminate check box adds the unavailable words after its unchecked state.
  partly.indeterminate = true;
  ControlInfo gone = Button(u"OK");
  // A control that no longer exists gets an error text instead of a description.
  gone.exists = false;
  ControlInfo radio = Button(u"&Yksi", true, true);
  // The radio role changes the kind word even though the button is built as a check box.
  radio.role = AccRole::RadioButton;
  struct Case {
    ControlInfo c;
    std::u16string text;
  } cases[] = {
      {Button(u"&OK"), u"OK painike "},
      {Button(u"&Muista", true, true), u"Muista valintaruutu  Valittu "},
      {Button(u"Muista", true, false), u"Muista valintaruutu  ei valittu "},
      {partly, u"Osa valintaruutu  ei valittu  Ei käytettävissä"},
      {radio, u"Yksi valintanappi  Valittu "},
      {gone, u"Virheellinen ikkunan kahva!"},
  };
  // The accelerator ampersand is dropped from every spoken text, as in the first case.
  for (const Case& c : cases) EXPECT_EQ(ButtonDescription(c.c), c.text);
}

TEST(ControlDescription, CombosScrollBarsAndEdits) {
  ControlInfo combo;
  combo.kind = ControlKind::ComboBox;
  // Without a selection the text opens with a blank before the no-selection words.
  EXPECT_EQ(ComboDescription(combo), u" Ei valittua  yhdistelmäruutu");
  combo.hasSelection = true;
  combo.selectionText = u"Suomi";
  EXPECT_EQ(ComboDescription(combo), u"Suomi yhdistelmäruutu");
  // With an unreadable selection and the second argument false, the window text is said without
  // the role word.
  combo.selectionReadable = false;
  combo.text = u"Ikkunan teksti";
  EXPECT_EQ(ComboDescription(combo, false), u"Ikkunan teksti");

  ControlInfo bar;
  bar.kind = ControlKind::ScrollBar;
  bar.position = 25;
  bar.maximum = 100;
  // Position 25 of maximum 100 gives 25 %; passing true adds the role word.
  EXPECT_EQ(ScrollBarDescription(bar, false), u"  25 %");
  EXPECT_EQ(ScrollBarDescription(bar, true), u"  25 %  vierityspalkki ");
  bar.maximum = 0;
  // A zero maximum gives 0 %.
  EXPECT_EQ(ScrollBarDescription(bar, false), u"  0 %");

  // Going by the cases, the fields are the full text, the current line, the selection and two
  // flags; a set last flag gives an empty text.
  struct EditCase {
    EditInfo e;
    bool rich;
    std::u16string text;
  } edits[] = {
      {{u"yksi rivi", u"yksi rivi", u"", false, false}, false, u"yksi rivi"},
      {{u"eka\rtoka", u"toka", u"", true, false}, false, u"toka"},
      {{u"eka\rtoka", u"toka", u"ka", true, false}, false, u"ka"},
      {{u"eka\rtoka", u"toka", u"k", true, false}, false, u"toka"},  // one character is no selection
      {{u"", u"", u"", false, false}, false, u"Tyhjä"},
      {{u"salainen", u"salainen", u"sala", false, true}, false, u""},
      {{u"rikas\rteksti", u"teksti", u"", true, false}, true, u"teksti"},
      {{u"rikas\rteksti", u"teksti", u"rikas", true, false}, true, u"rikas"},
  };
  // A multi-line edit without a selection says its current line; a selection of two or more
  // characters is said instead; an empty edit says its empty word.
  for (const EditCase& c : edits) EXPECT_EQ(EditText(c.e, c.rich), c.text);
}

TEST(ControlDescription, TreeTextFollowsTheSettings) {
  // Default options give the level before the name and say only a checked state; levelAfter and
  // checkedAfter move them after the name.
  TreeTextOptions defaults;
  TreeTextOptions after;
  after.levelAfter = after.checkedAfter = true;
  TreeTextOptions notChecked;
  notChecked.speakNotChecked = true;
  TreeTextOptions noLevel;
  noLevel.speakLevel = false;
  struct Case {
    TreeItemInfo item;
    TreeTextOptions o;
    std::u16string text;
  } cases[] = {
      {{true, true, u"Urheilu", 2, true, false, 0}, defaults, u" taso 2 Urheilu suljettu "},
      {{true, true, u"Urheilu", 2, true, true, 2}, defaults, u" taso 2  Valittu Urheilu Avattu "},
      {{true, true, u"Urheilu", 2, false, false, 2}, after, u"Urheilu Valittu  taso 2 "},
      {{true, true, u"Urheilu", 1, false, false, 1}, defaults, u" taso 1 Urheilu"},
      {{true, true, u"Urheilu", 1, false, false, 1}, notChecked, u" taso 1  ei valittu Urheilu"},
      {{true, true, u"Urheilu", 3, false, false, 0}, noLevel, u"Urheilu"},
      {{false, true, u"", 1, false, false, 0}, defaults, u"Puussa ei ole valintaa."},
      {{true, false, u"", 1, false, false, 0}, defaults, u"Virhe puussa!"},
  };
  // A check value of 2 is said as checked and 1 as unchecked only with speakNotChecked; a false
  // first flag gives the no-selection text and a false second flag the error text.
  for (const Case& c : cases) EXPECT_EQ(TreeDescription(c.item, c.o, true), c.text);
}

TEST(ControlDescription, FocusSaysTheTreeLevelOnlyWhenItChanges) {
  TreeTextOptions o;
  // last holds the level said most recently; -1 makes the next tree item say its level.
  int last = -1;
  EXPECT_EQ(FocusAnnouncement({Tree(u"Uutiset", 1, true), true}, o, last), u" taso 1   Uutiset   suljettu ");
  EXPECT_EQ(FocusAnnouncement({Tree(u"Urheilu", 1, true, true), true}, o, last), u"Urheilu   Avattu ");
  // The second item stays at level 1, so its level is left out; moving to level 2 says it and
  // stores 2 in last.
  EXPECT_EQ(FocusAnnouncement({Tree(u"Jalkapallo", 2), true}, o, last), u" taso 2   Jalkapallo");
  EXPECT_EQ(last, 2);
  o.levelAfter = true;
  // last is reset so the level is said again, now after the name.
  last = -1;
  EXPECT_EQ(FocusAnnouncement({Tree(u"Jalkapallo", 2), true}, o, last), u"Jalkapallo   taso 2 ");
}

TEST(ControlDescription, FocusOfOtherControls) {
  TreeTextOptions o;
  int last = -1;
  ControlInfo edit;
  edit.kind = ControlKind::Edit;
  edit.name = u"Nimi:";
  edit.role = AccRole::EditableText;
  edit.edit = {u"Aamu", u"Aamu", u"", false, false};
  ControlInfo password = edit;
  password.name = u"Salasana:";
  password.edit.password = true;
  ControlInfo emptyEdit = edit;
  emptyEdit.edit = {};
  ControlInfo combo;
  combo.kind = ControlKind::ComboBox;
  combo.name = u"Kieli";
  combo.role = AccRole::ComboBox;
  combo.hasSelection = true;
  combo.selectionText = u"Suomi";
  ControlInfo menuItem;
  menuItem.kind = ControlKind::Menu;
  menuItem.name = u"Avaa";
  menuItem.role = AccRole::MenuItem;
  ControlInfo barItem = menuItem;
  barItem.kind = ControlKind::Other;
  barItem.name = u"Tiedosto";
  ControlInfo tool;
  tool.kind = ControlKind::ToolbarButton;
  tool.name = u"Avaa ";
  ControlInfo silent;
  silent.kind = ControlKind::Silent;
  silent.name = u"Tila";
  ControlInfo bar;
  bar.kind = ControlKind::ScrollBar;
  bar.name = u"Nopeus:";
  bar.role = AccRole::ScrollBar;
  bar.position = 30;
  bar.maximum = 120;
  ControlInfo disabled = Button(u"Poista");
  disabled.kind = ControlKind::Other;
  disabled.state.unavailable = true;
  struct Case {
    ControlInfo c;
    std::u16string text;
  } cases[] = {
      {edit, u"Nimi:  syöttöruutu  Aamu"},
      {password, u"Salasana:  syöttöruutu"},
      {emptyEdit, u"Nimi:  syöttöruutu  Tyhjä"},
      {combo, u"Kieli Suomi  yhdistelmäruutu"},
      {menuItem, u"Avaa"},
      {barItem, u"Tiedosto   valikko "},
      {tool, u"Avaa Työkalurivi painike"},
      {Button(u"&Muista", true, true), u"Muista valintaruutu  Valittu "},
      {silent, u""},
      {bar, u"Nopeus:  vierityspalkki    25 %"},
      {disabled, u"Poista  painike   Ei käytettävissä"},
  };
  // None of these is a tree item, so last stays at -1; 30 of 120 on the scroll bar is said as 25
  // %, a password edit says no text and a silent control says nothing.
  for (const Case& c : cases) EXPECT_EQ(FocusAnnouncement({c.c, false}, o, last), c.text);
  EXPECT_EQ(last, -1);
}

TEST(ControlDescription, ValueChangesAndWhereAmI) {
  TreeTextOptions o;
  ControlInfo bar;
  bar.kind = ControlKind::ScrollBar;
  bar.position = 50;
  bar.maximum = 200;
  ControlInfo combo;
  combo.kind = ControlKind::ComboBox;
  combo.hasSelection = true;
  combo.selectionText = u"Suomi";
  ControlInfo plain;
  plain.kind = ControlKind::Edit;
  plain.edit.text = u"teksti";
  // 50 of 200 is said as 25 %; a plain edit's value change says nothing, while a check box repeats
  // its whole description.
  EXPECT_EQ(ValueChangeText(bar), u"  25 %");
  EXPECT_EQ(ValueChangeText(combo), u"Suomi");
  EXPECT_EQ(ValueChangeText(plain), u"");
  EXPECT_EQ(ValueChangeText(Button(u"Ok", true, true)), u"Ok valintaruutu  Valittu ");

  // A list box without a selection, a list view without one and a list view row are each described
  // differently.
  ControlInfo list;
  list.kind = ControlKind::ListBox;
  ControlInfo listView;
  listView.kind = ControlKind::ListView;
  ControlInfo listViewRow = listView;
  listViewRow.hasSelection = true;
  listViewRow.selectionRow = 3;
  listViewRow.selectionText = u"Aamulehti";
  ControlInfo nameless;
  nameless.windowTitle = u"Ravika";
  ControlInfo named = nameless;
  named.name = u"Edistyminen";
  named.role = AccRole::ProgressBar;
  struct Case {
    ControlInfo c;
    std::u16string text;
  } cases[] = {
      {Tree(u"Urheilu", 2, true, true), u" taso 2 Urheilu Avattu  puunäkymä"},
      {plain, u"teksti syöttöruutu"},
      {combo, u"Suomi yhdistelmäruutu"},
      {list, u"Listassa ei ole valintaa  listaruutu "},
      {listView, u"Ei valintaa"},
      {listViewRow, u"rivejä 3 Aamulehti"},
      {bar, u"  25 %  vierityspalkki "},
      {nameless, u"Ravika"},
      {named, u"Edistyminen  edistymispalkki"},
  };
  // A control with no name falls back to the window title; a tree item ends with the tree role
  // word.
  for (const Case& c : cases) EXPECT_EQ(WhereAmIText(c.c, o), c.text);
}

TEST(ControlDescription, MenuAndWindowTexts) {
  EXPECT_EQ(MenuDescription({u"", u"Tiedosto", u"Ravika", true, u""}), u"Tiedosto Ravika");
  EXPECT_EQ(MenuDescription({u"Muokkaa", u"Muokkaa", u"Ravika", true, u"Muokkaa"}), u"MuokkaaMuokkaa RavikaMuokkaa");
  // With the fourth field false, an error phrase is added after the menu's texts.
  EXPECT_EQ(MenuDescription({u"", u"Hiiri", u"Puu", false, u""}), u"Hiiri Puu virheellinen valikkokahva");

  TreeTextOptions o;
  ControlInfo label;
  label.kind = ControlKind::StaticText;
  label.text = u"&Nopeus:";
  ControlInfo field;
  field.kind = ControlKind::Edit;
  field.edit = {u"Aamu", u"Aamu", u"", false, false};
  ControlInfo other;
  other.kind = ControlKind::Other;
  other.name = u"Ei luettava";
  // Two buttons of the same text are said once; texts come in sorted order.
  EXPECT_EQ(ReadWindowText(u"Puheen asetukset", {label, Button(u"&OK"), field, Button(u"OK"), other}, o),
            u" Puheen asetukset Aamu syöttöruutu Nopeus: OK painike   ");
}

// The fields of each state are read here as the text, the caret, the current line and its line
// number; the spoken text comes from comparing the states before and after the key.
TEST(EditEcho, TypedDeletedAndReachedText) {
  const EchoState abc{u"abc", 1, u"abc", 0};
  struct Case {
    EchoKey key;
    EchoState before, after;
    std::u16string text;
  } cases[] = {
      {EchoKey::Typed, abc, {u"axbc", 2, u"axbc", 0}, u"x"},
      {EchoKey::Typed, abc, abc, u""},
      {EchoKey::Backspace, abc, {u"bc", 0, u"bc", 0}, u"a"},
      {EchoKey::Backspace, {u"abc", 0, u"abc", 0}, {u"abc", 0, u"abc", 0}, u"Alussa."},
      {EchoKey::Delete, abc, {u"ac", 1, u"ac", 0}, u"b"},
      {EchoKey::Delete, {u"abc", 3, u"abc", 0}, {u"abc", 3, u"abc", 0}, u"Lopussa."},
      {EchoKey::Left, abc, {u"abc", 0, u"abc", 0}, u"a"},
      {EchoKey::Left, {u"abc", 0, u"abc", 0}, {u"abc", 0, u"abc", 0}, u"Alussa."},
      {EchoKey::Right, abc, {u"abc", 2, u"abc", 0}, u"c"},
      {EchoKey::Right, {u"abc", 2, u"abc", 0}, {u"abc", 3, u"abc", 0}, u"Lopussa."},
      {EchoKey::Down, {u"a\rb", 0, u"a", 0}, {u"a\rb", 2, u"b", 1}, u"b"},
      {EchoKey::Down, {u"a\rb", 2, u"b", 1}, {u"a\rb", 2, u"b", 1}, u"Lopussa."},
      {EchoKey::Up, {u"a\r", 2, u"", 1}, {u"a\r", 0, u"a", 0}, u"a"},
      {EchoKey::Up, abc, abc, u"Alussa."},
      {EchoKey::Down, {u"a\r", 0, u"a", 0}, {u"a\r", 2, u"", 1}, u"Tyhjä"},
  };
  // The key is printed as a number so a failing case can be told apart.
  for (const Case& c : cases) EXPECT_EQ(EditEchoText(c.key, c.before, c.after), c.text) << int(c.key);
}

}  // namespace
}  // namespace rv

namespace rv {
namespace {

// A list says its label, its item and its role, each once; a window read with Ctrl+F2 says what
// each value is of.
TEST(ControlDescription, ListsAndValuesAreSaidWithTheirLabels) {
  TreeTextOptions o;
  int last = -1;
  ControlInfo list;
  list.kind = ControlKind::ListBox;
  list.role = AccRole::List;
  list.name = u"Kieli:";
  list.hasSelection = true;
  list.selectionText = u"Suomi";
  // The label, the selected item and the role are each said once.
  EXPECT_EQ(FocusAnnouncement({list, true}, o, last), u"Kieli:  Suomi  listaruutu");
  ControlInfo unnamed = list;
  unnamed.name.clear();
  unnamed.hasSelection = false;
  // Without a name or a selection, the no-selection words come before the role.
  EXPECT_EQ(FocusAnnouncement({unnamed, false}, o, last), u"Listassa ei ole valintaa  listaruutu");

  ControlInfo bar;
  bar.kind = ControlKind::ScrollBar;
  bar.name = u"Nopeus";
  bar.position = 60;
  bar.maximum = 100;
  // With a name the role word is left out and the value follows the name; without one the value
  // comes first and the role word follows it.
  EXPECT_EQ(ReadWindowControlText(bar, o), u"Nopeus    60 %");
  bar.name.clear();
  EXPECT_EQ(ReadWindowControlText(bar, o), u"  60 %  vierityspalkki ");
  ControlInfo edit;
  edit.kind = ControlKind::Edit;
  edit.name = u"Etsittävä";
  edit.edit.text = u"sää";
  // An edit says its label, its text and then its role word.
  EXPECT_EQ(ReadWindowControlText(edit, o), u"Etsittävä  sää syöttöruutu");
}

}  // namespace
}  // namespace rv
