// The string table, role and state words, the suppression list, the keys and the timing.
#include <gtest/gtest.h>

#include <map>

#include "core/access/access_roles.h"
#include "core/access/access_strings.h"
#include "core/access/helper_keys.h"
#include "core/access/suppression_list.h"
#include "core/speech/speech_priority.h"

namespace rv {
namespace {

// Each text is returned exactly as stored, leading and trailing blanks included. A second argument
// fills "%1", so id 50017 with 2 gives " taso 2 " and with 12 gives " taso 12 ".
TEST(AccessStrings, TableTextsKeepTheirBlanksAndNumbersFillEveryPlaceholder) {
  EXPECT_EQ(AccessString(50001), u"valintaruutu");
  EXPECT_EQ(AccessString(50006), u" suljettu ");
  EXPECT_EQ(AccessString(50010), u" Ei käytettävissä");
  EXPECT_EQ(AccessString(50024), u"Poistutaan valikoista");
  EXPECT_EQ(AccessString(50030), u"Lopussa.");
  EXPECT_EQ(AccessString(50017, 2), u" taso 2 ");
  EXPECT_EQ(AccessString(50017, 12), u" taso 12 ");
  // A number for a text without "%1" changes nothing; ids outside the table are empty.
  EXPECT_EQ(AccessString(50020, 3), u" valikko ");
  EXPECT_EQ(AccessString(50000), u"");
  EXPECT_EQ(AccessString(50031), u"");
  // This loop fixes the table's range: every id from 50001 to 50030 has some text, while 50000 and
  // 50031, just outside the range, come back empty.
  for (int id = 50001; id <= 50030; ++id) EXPECT_FALSE(AccessString(id).empty()) << id;
}

TEST(AccessRoles, RoleWordsAreFinnishAndItemsSayNone) {
  // Client, list item, tree item, None and Unknown all map to the empty string. A menu item reuses
  // " valikko " with its blanks, the same text as string 50020.
  const std::map<AccRole, std::u16string> cases = {
      {AccRole::Client, u""},           {AccRole::ListItem, u""},
      {AccRole::TreeItem, u""},         {AccRole::MenuItem, u" valikko "},
      {AccRole::PushButton, u"painike"}, {AccRole::CheckBox, u"valintaruutu"},
      {AccRole::Dialog, u"valintaikkuna"}, {AccRole::RadioButton, u"valintanappi"},
      {AccRole::PageTab, u"välilehti"}, {AccRole::Slider, u"liukusäädin"},
      {AccRole::SpinBox, u"pyörityskenttä"}, {AccRole::List, u"lista"},
      {AccRole::ToolBar, u"työkalurivi"}, {AccRole::ProgressBar, u"edistymispalkki"},
      {AccRole::None, u""},             {AccRole::Unknown, u""},
  };
  for (const auto& [role, text] : cases) EXPECT_EQ(RoleText(role), text) << int(role);
  // With the second argument set to true, the check box still gives "valintaruutu", so that
  // argument does not change this role's word.
  EXPECT_EQ(RoleText(AccRole::CheckBox, true), u"valintaruutu");
}

TEST(AccessRoles, OnlyTheLastSetStateIsSaid) {
  // AccState is built from four flags in order. When several are set, the later flag wins: the
  // first three set together say only " suljettu ", and the first with the fourth says " Ei
  // käytettävissä".
  struct Case {
    AccState state;
    std::u16string text;
  } cases[] = {
      {{}, u""},
      {{true, false, false, false}, u" Valittu "},
      {{false, true, false, false}, u" Avattu "},
      {{true, true, false, false}, u" Avattu "},
      {{true, true, true, false}, u" suljettu "},
      {{true, false, false, true}, u" Ei käytettävissä"},
  };
  for (const Case& c : cases) EXPECT_EQ(StateText(c.state), c.text);
}

// Each lookup walks up through parentOf until it reaches 0. An entry on the window or on any of
// its ancestors counts, provided the entry's mask holds the flag asked about.
TEST(SuppressionList, AncestorsCountAndMasksAreMatchedByFlag) {
  // 1 is the dialog, 2 its group box, 3 a field in the group, 9 another window.
  const auto parentOf = [](WindowId w) -> WindowId {
    switch (w) {
      case 3: return 2;
      case 2: return 1;
      default: return 0;
    }
  };
  SuppressionList list;
  EXPECT_FALSE(list.IsSuppressed(3, kSuppressAll, parentOf));
  // The entry on dialog 1 reaches field 3 through group box 2. It does not reach window 9, whose
  // chain of parents never meets 1.
  list.Suppress(1, kSuppressValueChanges);
  EXPECT_TRUE(list.IsSuppressed(3, kSuppressValueChanges, parentOf));
  EXPECT_FALSE(list.IsSuppressed(3, kSuppressWinEvents, parentOf));
  EXPECT_FALSE(list.IsSuppressed(9, kSuppressValueChanges, parentOf));
  // A second entry for the same window replaces its mask.
  list.Suppress(1, kSuppressWinEvents);
  // Value changes are no longer suppressed after the second Suppress, so the mask was overwritten
  // rather than combined with the old one.
  EXPECT_FALSE(list.IsSuppressed(3, kSuppressValueChanges, parentOf));
  EXPECT_TRUE(list.IsSuppressed(2, kSuppressWinEvents, parentOf));
  // Unsuppress drops the window's entry entirely, which leaves the list empty.
  list.Unsuppress(1);
  EXPECT_TRUE(list.Empty());

  // 0xFFFF holds every ordinary flag but not the until-the-next-key one.
  list.Suppress(2, kSuppressAll);
  list.Suppress(3, kSuppressUntilKey | kSuppressWinEvents);
  // Window 3's own mask has no keyboard-echo flag. The check still passes because 2, the parent of
  // 3, carries kSuppressAll.
  EXPECT_TRUE(list.IsSuppressed(3, kSuppressKeyboardEcho, parentOf));
  // After clearing by the until-key flag, 3 still counts as suppressed for window events, at least
  // through 2's kSuppressAll entry, which lacks that flag. Dialog 1 has no entry of its own.
  list.UnsuppressByMask(kSuppressUntilKey);
  EXPECT_TRUE(list.IsSuppressed(3, kSuppressWinEvents, parentOf));
  EXPECT_FALSE(list.IsSuppressed(1, kSuppressWinEvents, parentOf));
  // Clearing by kSuppressAll removes every entry that is left, so the list ends empty.
  list.UnsuppressByMask(kSuppressAll);
  EXPECT_TRUE(list.Empty());
}

TEST(HelperKeys, KeysAreClassifiedAndAltPassesOn) {
  // The table fixes these combinations. Space speaks the focus with the first two flags set and
  // the third clear. F2 reads the window and Control stops speech only with the first flag set and
  // the other two clear. Other always passes on, and the third flag, named Alt in the test name,
  // makes each key pass on.
  struct Case {
    HelperKeyPress press;
    HelperKeyAction action;
  } cases[] = {
      {{HelperKey::Space, true, true, false}, HelperKeyAction::SpeakFocus},
      {{HelperKey::Space, true, false, false}, HelperKeyAction::PassOn},
      {{HelperKey::Space, true, true, true}, HelperKeyAction::PassOn},
      {{HelperKey::F2, true, false, false}, HelperKeyAction::ReadWindow},
      {{HelperKey::F2, false, false, false}, HelperKeyAction::PassOn},
      {{HelperKey::F2, true, true, false}, HelperKeyAction::PassOn},
      {{HelperKey::Control, true, false, false}, HelperKeyAction::StopSpeech},
      {{HelperKey::Control, true, true, false}, HelperKeyAction::PassOn},
      {{HelperKey::Control, true, false, true}, HelperKeyAction::PassOn},
      {{HelperKey::Other, true, true, false}, HelperKeyAction::PassOn},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyHelperKey(c.press), c.action);
  // SpeakFocus and ReadWindow consume the key. StopSpeech stops speaking but lets the Control
  // press go on.
  EXPECT_TRUE(SwallowsKey(HelperKeyAction::SpeakFocus));
  EXPECT_TRUE(SwallowsKey(HelperKeyAction::ReadWindow));
  EXPECT_FALSE(SwallowsKey(HelperKeyAction::StopSpeech));
}

TEST(HelperKeys, AKeyIsExaminedAtMostEveryFiftyMilliseconds) {
  // Examine takes a time in milliseconds, and the interval restarts only when it answers true. At
  // 1000 it is true; 1049 is false (49 ms later); 1050 is true; 1080 is false; 1100 is true, 50 ms
  // after 1050.
  KeyThrottle t;
  EXPECT_TRUE(t.Examine(1000));
  EXPECT_FALSE(t.Examine(1049));
  EXPECT_TRUE(t.Examine(1050));
  // A key that was passed on untouched does not restart the interval.
  EXPECT_FALSE(t.Examine(1080));
  EXPECT_TRUE(t.Examine(1100));
}

TEST(HelperKeys, AQuickMoveInsideAControlGetsTheLowerPriority) {
  // The quick-move priority needs a child of the control, no menu, a nonzero last time, and at
  // most 100 ms since then. A last time of 0 means nothing has been spoken since the last key.
  struct Case {
    bool child, menu;
    std::int64_t now, last;
    int priority;
  } cases[] = {
      {true, false, 1100, 1000, kPriorityQuickMove},     // 100 ms is still quick...
      {true, false, 1100, 999, kPriorityAnnouncement},   // ...101 ms is not
      {false, false, 1100, 1050, kPriorityAnnouncement},  // the control itself
      {true, true, 1100, 1050, kPriorityAnnouncement},    // the menu
      {true, false, 50, 0, kPriorityAnnouncement},        // nothing spoken since the last key
  };
  for (const Case& c : cases) EXPECT_EQ(FocusPriority(c.child, c.menu, c.now, c.last), c.priority);
  // The constant's value is pinned, so changing it breaks this test on purpose.
  EXPECT_EQ(kPriorityQuickMove, 189);
}

}  // namespace
}  // namespace rv
